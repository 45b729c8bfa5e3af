#pragma once

#include <QStringEncoder>
#include <QStringView>
#include <cstring>

// Writes the UTF-8 of a text at out, which has room for three bytes a UTF-16
// unit, and returns the end. Most texts of the database and the log are ASCII
// (codes, statements, names): those are copied unit by unit, the rest goes
// through the UTF-8 encoder.
inline char* writeUtf8(char* out, QStringView text) {
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    // Four units at a time while all four are ASCII.
    for (; i + 4 <= size; i += 4) {
        quint64 units;
        std::memcpy(&units, in + i, sizeof units);
        if (units & 0xFF80FF80FF80FF80ULL)
            break;
        for (int k = 0; k < 4; ++k)
            out[k] = char(in[i + k]);
        out += 4;
    }
    while (i < size && in[i] < 0x80)
        *out++ = char(in[i++]);
    if (i < size) {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        out = encoder.appendToBuffer(out, text.mid(i));
    }
    return out;
}
