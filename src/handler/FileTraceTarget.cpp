#include "handler/FileTraceTarget.h"

#include "platform/Directories.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

FileTraceTarget::FileTraceTarget(const QString& path) {
    m_file.setFileName(Directories::documentsFile(path));
    // The desktop has no storage permission to wait for and no media scan to ask.
    open();
}

void FileTraceTarget::open() {
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void FileTraceTarget::write(const QString& level, const QString& category, const QString& message) {
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = QStringLiteral("%1 %2 [%3] %4 %5\n")
                             .arg(now.toString(QStringLiteral("yyyy-MM-dd")),
                                  now.toString(QStringLiteral("HH:mm:ss.zzz")), level, category, message);
    if (m_file.write(line.toUtf8()) >= 0)
        m_file.flush();
}
