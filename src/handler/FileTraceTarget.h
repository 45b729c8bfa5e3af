#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <initializer_list>

// A log target writing formatted lines to a file of the documents directory,
// appended across runs. A file that cannot be opened or written drops its
// lines: logging never stops or fails its caller.
class FileTraceTarget {
public:
    explicit FileTraceTarget(const QString& path = QStringLiteral("Download/tovak.log"));

    // Date, time, level, category and message, in that order. Each line
    // reaches the file at once, unless the target is held.
    void write(const QString& level, const QString& category, const QString& message);
    // The same line, its message given in pieces that are written one after
    // the other (no message text is built for it).
    void write(const QString& level, const QString& category, std::initializer_list<QStringView> message);
    // While held (calls nest), lines wait in the file's buffer and reach the
    // file together at the last release: the lines of one SQL statement cost
    // one write to the disk, not one each.
    void hold();
    void release();
    QString filePath() const { return m_file.fileName(); }
    bool isOpen() const { return m_file.isOpen(); }

private:
    void open();
    void appendUtf8(QStringView text);
    void beginLine(const QString& level, const QString& category);
    void endLine();
    void writePending();

    QFile m_file;
    QMutex m_mutex;
    int m_held = 0;
    // The local date and time to the second of the last line, formatted: the
    // time zone is looked up once a second, not once a line.
    qint64 m_second = -1;
    QByteArray m_stamp;
    // Lines formatted and not yet written (all of them while held).
    QByteArray m_pending;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};
