#include "handler/FileTraceTarget.h"

#include "platform/Directories.h"
#include "platform/PrivateFiles.h"
#include "platform/Utf8.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// At most "\uXXXX" for one UTF-16 unit of a message.
constexpr qsizetype kMaxBytesPerUnit = 6;

// A unit that a reader of the log may take for the end of a line or for a
// control of its terminal: the C0 and C1 controls, DEL, and the line and
// paragraph separators. Such a unit is written escaped, so that no value
// logged (a search typed or pasted, an address, a server's text) can forge
// a line of its own.
constexpr bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

bool hasControl(QStringView text) {
    bool found = false;
    for (const QChar c : text)
        found |= isControl(c.unicode());
    return found;
}

// The bytes that start a control in UTF-8, or may (C1 controls and the
// separators share their lead bytes with other characters).
bool mayHoldControl(QByteArrayView utf8) {
    const char* bytes = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i c0 = _mm_set1_epi8(0x1F);
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i leadC1 = _mm_set1_epi8(char(0xC2));
    const __m128i leadSeparators = _mm_set1_epi8(char(0xE2));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_subs_epu8(b, c0), zero), _mm_cmpeq_epi8(b, del)),
                         _mm_or_si128(_mm_cmpeq_epi8(b, leadC1), _mm_cmpeq_epi8(b, leadSeparators)));
        if (_mm_movemask_epi8(hit) != 0)
            return true;
    }
#endif
    bool found = false;
    for (; i < size; ++i) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        found |= u < 0x20 || u == 0x7F || u == 0xC2 || u == 0xE2;
    }
    return found;
}

Q_NEVER_INLINE char* writeEscape(char* out, char16_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *out++ = '\\';
    switch (c) {
    case u'\n':
        *out++ = 'n';
        return out;
    case u'\r':
        *out++ = 'r';
        return out;
    case u'\t':
        *out++ = 't';
        return out;
    default:
        break;
    }
    if (c < 0x100) {
        *out++ = 'x';
    } else {
        *out++ = 'u';
        *out++ = kHex[(c >> 12) & 0xF];
        *out++ = kHex[(c >> 8) & 0xF];
    }
    *out++ = kHex[(c >> 4) & 0xF];
    *out++ = kHex[c & 0xF];
    return out;
}

// The same, the text split at its controls and each run written through
// writeUtf8.
Q_NEVER_INLINE char* writeLogTextRuns(char* out, QStringView text) {
    if (!hasControl(text))
        return writeUtf8(out, text);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isControl(text[i].unicode()))
            continue;
        // A control is never half of a surrogate pair: the runs between
        // them are whole texts.
        out = writeUtf8(out, text.sliced(run, i - run));
        out = writeEscape(out, text[i].unicode());
        run = i + 1;
    }
    return writeUtf8(out, text.sliced(run));
}

#if defined(__SSE2__)
// Whether the units of u (its first n bytes, two a unit) are all printable
// ASCII, 0x20 to 0x7E.
Q_ALWAYS_INLINE bool printable(__m128i u, int bytes) {
    // 0x20 <= u <= 0x7E: u - 0x20 (wrapping below) at most 0x5E, unsigned.
    const __m128i over = _mm_subs_epu16(_mm_sub_epi16(u, _mm_set1_epi16(0x20)), _mm_set1_epi16(0x7E - 0x20));
    const int mask = (1 << bytes) - 1;
    return (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) & mask) == mask;
}

// The bytes of printable ASCII units packed: eight of them, or the first four.
Q_ALWAYS_INLINE void store8(char* out, __m128i u) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(u, u));
}
Q_ALWAYS_INLINE void store4(char* out, __m128i u) {
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(u, u));
    std::memcpy(out, &bytes, 4);
}

// A text of fewer than eight units, written at out when it is all printable
// ASCII (its first and last halves, which may overlap).
Q_ALWAYS_INLINE bool writeShortPrintable(char* out, const char16_t* in, qsizetype size) {
    if (size >= 4) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
        const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + size - 4));
        if (!printable(first, 8) || !printable(last, 8))
            return false;
        store4(out, first);
        store4(out + size - 4, last);
        return true;
    }
    if (size >= 2) {
        quint32 firstUnits, lastUnits;
        std::memcpy(&firstUnits, in, 4);
        std::memcpy(&lastUnits, in + size - 2, 4);
        const __m128i first = _mm_cvtsi32_si128(int(firstUnits));
        const __m128i last = _mm_cvtsi32_si128(int(lastUnits));
        if (!printable(first, 4) || !printable(last, 4))
            return false;
        out[0] = char(in[0]);
        out[1] = char(in[1]);
        out[size - 1] = char(in[size - 1]);
        return true;
    }
    if (size == 1 && (in[0] < 0x20 || in[0] >= 0x7F))
        return false;
    if (size == 1)
        *out = char(in[0]);
    return true;
}
#endif

// The UTF-8 of a message piece at out, which has room for kMaxBytesPerUnit
// bytes a unit, its controls escaped. Every line of a load's log comes here
// (bench/load): printable ASCII, nearly every piece, is copied eight units at
// a time (a short piece or the end of a long one in blocks that overlap
// what came before); the other characters of the first plane are encoded
// here; from a surrogate on, where the text may be ill-formed, the rest goes
// through Qt's encoder (a cut before a whole character changes nothing of it).
// In the line of its callers: most pieces are a few units long.
Q_ALWAYS_INLINE char* writeLogText(char* out, QStringView text) {
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    if (size < 8) {
        if (writeShortPrintable(out, in, size))
            return out + size;
    } else {
        for (; i + 8 <= size; i += 8) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            if (!printable(u, 16))
                break;
            store8(out, u);
            out += 8;
        }
        if (i == size)
            return out;
        if (i + 8 > size) {
            // The last eight units, the first of them written already.
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size - 8));
            if (printable(u, 16)) {
                store8(out - (i + 8 - size), u);
                return out + (size - i);
            }
        }
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = in[i];
        if (c >= 0x20 && c < 0x7F) {
            *out++ = char(c);
        } else if (isControl(c)) {
            out = writeEscape(out, c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c >= 0xE000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            return writeLogTextRuns(out, text.sliced(i));
        }
    }
    return out;
}
} // namespace

FileTraceTarget::FileTraceTarget(const QString& path) {
    m_file.setFileName(Directories::documentsFile(path));
    // The desktop has no storage permission to wait for and no media scan to ask.
    open();
}

void FileTraceTarget::open() {
    PrivateFiles::makeDirectory(QFileInfo(m_file.fileName()).absolutePath());
    // A new log is created private; one of an earlier run is made so.
    PrivateFiles::restrict(m_file.fileName());
    // Unbuffered: the lines, already gathered in m_pending, go to the system
    // in one write without a second copy through QFile's own buffer.
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void FileTraceTarget::write(const QString& level, const QString& category, const QString& message) {
    write(level, category, {QStringView(message)});
}

void FileTraceTarget::write(const QString& level, const QString& category,
                            std::initializer_list<QStringView> message) {
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    appendBytes(lineStart(QDateTime::currentMSecsSinceEpoch(), level, category));
    for (QStringView piece : message)
        appendUtf8(piece);
    endLine();
}

void FileTraceTarget::write(const QString& level, const QString& category, QStringView head,
                            const std::function<QByteArray()>& nextPiece) {
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    appendBytes(lineStart(QDateTime::currentMSecsSinceEpoch(), level, category));
    appendUtf8(head);
    // Each slice but the last ends before a byte that starts a character (or
    // after four bytes that continue one), where no character of the whole
    // text spans the cut: read one by one, the slices give the characters
    // of the whole.
    QByteArray carried;
    bool inside = false;
    auto slice = [&](QByteArrayView bytes, bool last) {
        qsizetype cut = bytes.size();
        if (!last)
            for (qsizetype at = cut - 1; at >= 0 && at >= cut - 4; --at)
                if ((static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) {
                    cut = at;
                    break;
                }
        appendChecked(bytes.first(cut), inside);
        inside = inside || cut > 0;
        carried = bytes.sliced(cut).toByteArray();
        if (m_held == 0 && m_used >= kFlushBytes)
            writePending();
    };
    for (QByteArray piece = nextPiece(); !piece.isEmpty(); piece = nextPiece()) {
        for (qsizetype at = 0; at < piece.size(); at += kSliceBytes) {
            const QByteArrayView bytes =
                QByteArrayView(piece).sliced(at, std::min(kSliceBytes, piece.size() - at));
            if (carried.isEmpty()) {
                slice(bytes, false);
            } else {
                QByteArray joined = carried;
                joined += bytes;
                slice(joined, false);
            }
        }
    }
    const QByteArray rest = std::move(carried);
    slice(rest, true);
    endLine();
}

void FileTraceTarget::appendChecked(QByteArrayView bytes, bool inside) {
    static constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
    // Inside the text a byte order mark is a character, which a reading
    // from here would drop.
    while (inside && bytes.startsWith(kByteOrderMark)) {
        appendBytes(kByteOrderMark);
        bytes = bytes.sliced(kByteOrderMark.size());
    }
    if (bytes.isEmpty())
        return;
    // Well-formed UTF-8 reads back as it is (but a byte order mark at the
    // start of the text, which a reading drops).
    if (bytes.isValidUtf8() && !bytes.startsWith(kByteOrderMark)) {
        appendBytes(bytes);
        return;
    }
    appendUtf8(QString::fromUtf8(bytes));
}

FileTraceTarget::Lines::Lines(FileTraceTarget& target, const QString& level, const QString& category)
    : m_target(target), m_lock(&target.m_mutex), m_open(target.m_file.isOpen()) {
    ++target.m_held;
    m_start = target.lineStart(QDateTime::currentMSecsSinceEpoch(), level, category);
}

FileTraceTarget::Lines::~Lines() {
    // As release(), under the lock the writer holds.
    if (--m_target.m_held == 0 || m_target.m_used >= kFlushBytes) {
        if (m_open)
            m_target.writePending();
    }
}

Q_ALWAYS_INLINE char* FileTraceTarget::Lines::putStart(char* out) const {
    // A block of fixed size is copied in a few moves, without a call.
    if (m_start.size() <= kStartCopy)
        std::memcpy(out, m_start.data(), size_t(kStartCopy));
    else
        std::memcpy(out, m_start.data(), size_t(m_start.size()));
    return out + m_start.size();
}

void FileTraceTarget::Lines::add(std::initializer_list<QStringView> message) {
    if (!m_open)
        return;
    // Room for the whole line at once, then its pieces one after the other
    // and its end.
    qsizetype need = std::max(m_start.size(), kStartCopy) + 1;
    for (QStringView piece : message)
        need += piece.size() * kMaxBytesPerUnit;
    char* out = putStart(m_target.room(need));
    for (QStringView piece : message)
        out = writeLogText(out, piece);
    *out++ = '\n';
    m_target.m_used = out - m_target.m_pending.get();
}

void FileTraceTarget::Lines::add(QByteArrayView head, QStringView text, QByteArrayView tail) {
    if (!m_open)
        return;
    const qsizetype need =
        std::max(m_start.size(), kStartCopy) + head.size() + text.size() * kMaxBytesPerUnit + tail.size() + 1;
    char* out = putStart(m_target.room(need));
    std::memcpy(out, head.data(), size_t(head.size()));
    out = writeLogText(out + head.size(), text);
    if (!tail.isEmpty()) {
        std::memcpy(out, tail.data(), size_t(tail.size()));
        out += tail.size();
    }
    *out++ = '\n';
    m_target.m_used = out - m_target.m_pending.get();
}

void FileTraceTarget::Lines::addNamed(QStringView name, QStringView value) {
    if (!m_open)
        return;
    const qsizetype need =
        std::max(m_start.size(), kStartCopy) + (name.size() + value.size()) * kMaxBytesPerUnit + 3;
    char* out = writeLogText(putStart(m_target.room(need)), name);
    *out++ = ':';
    *out++ = ' ';
    out = writeLogText(out, value);
    *out++ = '\n';
    m_target.m_used = out - m_target.m_pending.get();
}

bool FileTraceTarget::isPlainUtf8(QByteArrayView message) {
    return !mayHoldControl(message);
}

void FileTraceTarget::Lines::addUtf8(QByteArrayView message, bool plain) {
    if (!m_open)
        return;
    if (!plain && mayHoldControl(message)) {
        add({QString::fromUtf8(message)});
        return;
    }
    add(message, {});
}

char* FileTraceTarget::grow(qsizetype n) {
    const qsizetype room = std::max(m_used + n, 2 * m_room + 4096);
    auto grown = std::make_unique_for_overwrite<char[]>(size_t(room));
    if (m_used > 0)
        std::memcpy(grown.get(), m_pending.get(), size_t(m_used));
    m_pending = std::move(grown);
    m_room = room;
    return m_pending.get() + m_used;
}

void FileTraceTarget::appendBytes(QByteArrayView bytes) {
    std::memcpy(room(bytes.size()), bytes.constData(), size_t(bytes.size()));
    m_used += bytes.size();
}

namespace {
// Whether two texts are the same, first by their characters' address: the
// level and category of a line are nearly always the same literals.
bool sameText(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
} // namespace

QByteArrayView FileTraceTarget::lineStart(qint64 now, const QString& level, const QString& category) {
    if (now == m_prefixMs && sameText(level, m_prefixLevel) && sameText(category, m_prefixCategory))
        return m_prefix;
    const qint64 second = now / 1000;
    if (second != m_second || !sameText(level, m_prefixLevel) || !sameText(category, m_prefixCategory)) {
        if (second != m_second) {
            m_second = second;
            m_stamp = QDateTime::fromMSecsSinceEpoch(second * 1000)
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          .toUtf8();
        }
        const QByteArray levelBytes = level.toUtf8(), categoryBytes = category.toUtf8();
        QByteArray prefix;
        // Room to read kStartCopy bytes from its start, whatever its size.
        prefix.reserve(std::max(kStartCopy, m_stamp.size() + levelBytes.size() + categoryBytes.size() + 8));
        prefix.append(m_stamp)
            .append(".000 [")
            .append(levelBytes)
            .append("] ")
            .append(categoryBytes)
            .append(' ');
        m_prefix = std::move(prefix);
        m_prefixLevel = level;
        m_prefixCategory = category;
    }
    const int ms = int(now % 1000);
    char* digits = m_prefix.data() + m_stamp.size() + 1;
    digits[0] = char('0' + ms / 100);
    digits[1] = char('0' + ms / 10 % 10);
    digits[2] = char('0' + ms % 10);
    m_prefixMs = now;
    return m_prefix;
}

void FileTraceTarget::endLine() {
    *room(1) = '\n';
    ++m_used;
    if (m_held == 0)
        writePending();
}

void FileTraceTarget::appendUtf8(QStringView text) {
    char* out = room(text.size() * kMaxBytesPerUnit);
    m_used = writeLogText(out, text) - m_pending.get();
}

void FileTraceTarget::writePending() {
    // One system write for the lines gathered (a line, a statement's lines,
    // or a part of a long hold's): once it returns they are the system's, and
    // survive a crash of the program.
    if (m_used > 0)
        m_file.write(m_pending.get(), m_used);
    // The buffer keeps its room for the next lines.
    m_used = 0;
}

void FileTraceTarget::hold() {
    QMutexLocker lock(&m_mutex);
    ++m_held;
}

void FileTraceTarget::release() {
    QMutexLocker lock(&m_mutex);
    if (m_held == 0)
        return;
    --m_held;
    if (m_file.isOpen() && (m_held == 0 || m_used >= kFlushBytes))
        writePending();
}
