#pragma once

#include <QStringEncoder>
#include <QStringView>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The UTF-8 of a text through Qt's encoder, out of the line of the callers.
Q_NEVER_INLINE inline char* writeUtf8Encoded(char* out, QStringView text) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    return encoder.appendToBuffer(out, text);
}

// Writes the UTF-8 of a text at out, which has room for three bytes a UTF-16
// unit, and returns the end. Long texts go through Qt's encoder, fast on
// ASCII runs but with a cost per call; short ones (names, codes, most values
// of the log and of the statements) are copied here, in the caller's line,
// while they are ASCII.
Q_ALWAYS_INLINE char* writeUtf8(char* out, QStringView text) {
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    if (size < 32) {
#if defined(__SSE2__)
        // Eight units at a time while all eight are ASCII, packed into eight bytes.
        for (; i + 8 <= size; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            out += 8;
        }
#endif
        if constexpr (std::endian::native == std::endian::little) {
            // Four units at a time while all four are ASCII, packed into four bytes.
            for (; i + 4 <= size; i += 4) {
                quint64 units;
                std::memcpy(&units, in + i, sizeof units);
                if (units & 0xFF80FF80FF80FF80ULL)
                    break;
                units = (units | (units >> 8)) & 0x0000FFFF0000FFFFULL;
                units = (units | (units >> 16)) & 0x00000000FFFFFFFFULL;
                const auto bytes = quint32(units);
                std::memcpy(out, &bytes, sizeof bytes);
                out += 4;
            }
        }
        while (i < size && in[i] < 0x80)
            *out++ = char(in[i++]);
        if (i == size)
            return out;
    }
    return writeUtf8Encoded(out, text.mid(i));
}
