#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

// A log target writing formatted lines to a file of the documents directory,
// appended across runs. A file that cannot be opened or written drops its
// lines: logging never stops or fails its caller.
class FileTraceTarget {
public:
    explicit FileTraceTarget(const QString& path = QStringLiteral("Download/tovak.log"));

    // Date, time, level, category and message, in that order.
    void write(const QString& level, const QString& category, const QString& message);
    QString filePath() const { return m_file.fileName(); }
    bool isOpen() const { return m_file.isOpen(); }

private:
    void open();

    QFile m_file;
    QMutex m_mutex;
};
