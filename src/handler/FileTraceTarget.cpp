#include "handler/FileTraceTarget.h"

#include "platform/Directories.h"
#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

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
    beginLine(level, category);
    for (QStringView piece : message)
        appendUtf8(piece);
    endLine();
}

void FileTraceTarget::beginLine(const QString& level, const QString& category) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != m_second) {
        m_second = second;
        m_stamp = QDateTime::fromMSecsSinceEpoch(second * 1000)
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                      .toUtf8();
    }
    QByteArray& line = m_pending;
    line.append(m_stamp).append('.');
    const int ms = int(now % 1000);
    line.append(char('0' + ms / 100)).append(char('0' + ms / 10 % 10)).append(char('0' + ms % 10));
    line.append(" [");
    appendUtf8(level);
    line.append("] ");
    appendUtf8(category);
    line.append(' ');
}

void FileTraceTarget::endLine() {
    m_pending.append('\n');
    if (m_held == 0)
        writePending();
}

void FileTraceTarget::appendUtf8(QStringView text) {
    const qsizetype start = m_pending.size();
    m_pending.resize(start + m_encoder.requiredSpace(text.size()));
    char* end = m_encoder.appendToBuffer(m_pending.data() + start, text);
    m_pending.resize(end - m_pending.constData());
}

void FileTraceTarget::writePending() {
    // One system write for the lines gathered (a line, or a statement's
    // lines): once it returns they are the system's, and survive a crash of
    // the program.
    m_file.write(m_pending);
    // The buffer keeps its room for the next lines.
    m_pending.resize(0);
}

void FileTraceTarget::hold() {
    QMutexLocker lock(&m_mutex);
    ++m_held;
}

void FileTraceTarget::release() {
    QMutexLocker lock(&m_mutex);
    if (m_held > 0 && --m_held == 0 && m_file.isOpen())
        writePending();
}
