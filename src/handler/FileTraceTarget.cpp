#include "handler/FileTraceTarget.h"

#include "platform/Directories.h"
#include "platform/PrivateFiles.h"
#include "platform/Utf8.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstring>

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
        need += piece.size() * 3;
    char* out = m_target.room(need);
    std::memcpy(out, m_start.constData(), size_t(m_start.size()));
    out += m_start.size();
    for (QStringView piece : message)
        out = writeUtf8(out, piece);
    *out++ = '\n';
    m_target.m_used = out - m_target.m_pending.get();
}

void FileTraceTarget::Lines::addUtf8(QByteArrayView message) {
    if (!m_target.m_file.isOpen())
        return;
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
    char* out = room(text.size() * 3);
    m_used = writeUtf8(out, text) - m_pending.get();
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
