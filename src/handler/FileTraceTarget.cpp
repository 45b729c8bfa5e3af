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

// The UTF-8 of a message piece at out, which has room for kMaxBytesPerUnit
// bytes a unit, its controls escaped. Every line of a load's log comes here
// (bench/load): one pass that copies printable ASCII eight units at a time
// and encodes the other characters of the first plane itself; from a
// surrogate on, where the text may be ill-formed, the rest goes through
// Qt's encoder (a cut before a whole character changes nothing of it).
// In the line of its two callers: most pieces are a few units long.
Q_ALWAYS_INLINE char* writeLogText(char* out, QStringView text) {
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i printable = _mm_set1_epi16(0x7E - 0x20);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // 0x20 <= u <= 0x7E: u - 0x20 (wrapping below) at most 0x5E, unsigned.
        const __m128i over = _mm_subs_epu16(_mm_sub_epi16(u, space), printable);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, zero)) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(u, u));
        out += 8;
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
    : m_target(target), m_lock(&target.m_mutex) {
    ++target.m_held;
    m_start = target.lineStart(QDateTime::currentMSecsSinceEpoch(), level, category);
}

FileTraceTarget::Lines::~Lines() {
    // As release(), under the lock the writer holds.
    if (--m_target.m_held == 0 || m_target.m_used >= kFlushBytes) {
        if (m_target.m_file.isOpen())
            m_target.writePending();
    }
}

void FileTraceTarget::Lines::add(std::initializer_list<QStringView> message) {
    if (!m_target.m_file.isOpen())
        return;
    // Room for the whole line at once, then its pieces one after the other
    // and its end.
    qsizetype need = m_start.size() + 1;
    for (QStringView piece : message)
        need += piece.size() * kMaxBytesPerUnit;
    char* out = m_target.room(need);
    std::memcpy(out, m_start.constData(), size_t(m_start.size()));
    out += m_start.size();
    for (QStringView piece : message)
        out = writeLogText(out, piece);
    *out++ = '\n';
    m_target.m_used = out - m_target.m_pending.get();
}

bool FileTraceTarget::isPlainUtf8(QByteArrayView message) {
    return !mayHoldControl(message);
}

void FileTraceTarget::Lines::addUtf8(QByteArrayView message, bool plain) {
    if (!m_target.m_file.isOpen())
        return;
    if (!plain && mayHoldControl(message)) {
        add({QString::fromUtf8(message)});
        return;
    }
    m_target.appendBytes(m_start);
    m_target.appendBytes(message);
    m_target.endLine();
}

char* FileTraceTarget::room(qsizetype n) {
    if (m_used + n > m_room) {
        const qsizetype room = std::max(m_used + n, 2 * m_room + 4096);
        auto grown = std::make_unique_for_overwrite<char[]>(size_t(room));
        if (m_used > 0)
            std::memcpy(grown.get(), m_pending.get(), size_t(m_used));
        m_pending = std::move(grown);
        m_room = room;
    }
    return m_pending.get() + m_used;
}

void FileTraceTarget::appendBytes(QByteArrayView bytes) {
    std::memcpy(room(bytes.size()), bytes.constData(), size_t(bytes.size()));
    m_used += bytes.size();
}

const QByteArray& FileTraceTarget::lineStart(qint64 now, const QString& level, const QString& category) {
    if (now != m_prefixMs || level != m_prefixLevel || category != m_prefixCategory) {
        const qint64 second = now / 1000;
        if (second != m_second) {
            m_second = second;
            m_stamp = QDateTime::fromMSecsSinceEpoch(second * 1000)
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          .toUtf8();
        }
        const int ms = int(now % 1000);
        m_prefix = m_stamp;
        m_prefix.append('.')
            .append(char('0' + ms / 100))
            .append(char('0' + ms / 10 % 10))
            .append(char('0' + ms % 10))
            .append(" [")
            .append(level.toUtf8())
            .append("] ")
            .append(category.toUtf8())
            .append(' ');
        m_prefixMs = now;
        m_prefixLevel = level;
        m_prefixCategory = category;
    }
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
