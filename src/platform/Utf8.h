#pragma once

#include <QStringEncoder>
#include <QStringView>

// Writes the UTF-8 of a text at out, which has room for three bytes a UTF-16
// unit, and returns the end. Most texts of the database and the log are ASCII
// (codes, statements, names): those are copied unit by unit, the rest goes
// through the UTF-8 encoder.
inline char* writeUtf8(char* out, QStringView text) {
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && in[i] < 0x80)
        *out++ = char(in[i++]);
    if (i < size) {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        out = encoder.appendToBuffer(out, text.mid(i));
    }
    return out;
}
