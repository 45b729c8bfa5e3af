#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringView>
#include <functional>
#include <initializer_list>
#include <memory>

// A log target writing formatted lines to a file of the documents directory,
// appended across runs. A file that cannot be opened or written drops its
// lines: logging never stops or fails its caller.
class FileTraceTarget {
public:
    explicit FileTraceTarget(const QString& path = QStringLiteral("Download/tovak.log"));

    // Date, time, level, category and message, in that order. Each line
    // reaches the file at once, unless the target is held. A control
    // character of the message (a line break, for one) is written escaped,
    // as "\n", "\r", "\t", "\xHH" or "\uHHHH": one call, one line.
    void write(const QString& level, const QString& category, const QString& message);
    // The same line, its message given in pieces that are written one after
    // the other (no message text is built for it).
    void write(const QString& level, const QString& category, std::initializer_list<QStringView> message);
    // One line whose message is `head` and then a text given as its UTF-8
    // bytes, a piece at each call of `nextPiece` until an empty one (an
    // answer as it came in): written a slice at a time, so that the line is
    // never whole in memory. Bytes that are not UTF-8 are written as U+FFFD,
    // as a text made from them would show them.
    void write(const QString& level, const QString& category, QStringView head,
               const std::function<QByteArray()>& nextPiece);
    // While held (calls nest), lines wait in the target and reach the file
    // together at the last release: the lines of one SQL statement cost one
    // write to the disk, not one each. A release at an inner depth writes what
    // waits once it passes kFlushBytes, so that a long hold costs a write per
    // few hundred statements and keeps little in memory.
    void hold();
    void release();
    QString filePath() const { return m_file.fileName(); }
    bool isOpen() const { return m_file.isOpen(); }

    static constexpr qsizetype kFlushBytes = 256 * 1024;
    // The slices of a long line's text.
    static constexpr qsizetype kSliceBytes = 64 * 1024;

    // Lines of one level and category written together, as while the target
    // is held: a statement's lines, once it has run. They carry the time at
    // which the writer was made, whose start of line is formatted once. The
    // target stays locked while the writer lives (one lock for all its
    // lines): nothing else may be logged to it from the same thread then.
    // Whether a text in UTF-8 holds nothing that a line escapes.
    static bool isPlainUtf8(QByteArrayView message);

    class Lines {
    public:
        Lines(FileTraceTarget& target, const QString& level, const QString& category);
        ~Lines();
        Lines(const Lines&) = delete;
        Lines& operator=(const Lines&) = delete;
        void add(std::initializer_list<QStringView> message);
        // A line of a text already in UTF-8; `plain` when isPlainUtf8 said
        // so of it before (a text logged again and again is looked at once).
        void addUtf8(QByteArrayView message, bool plain = false);
        // A line whose message is `head`, `text` and `tail`: head and tail
        // in UTF-8 that isPlainUtf8 accepts (a fixed text, a statement's
        // text looked at before), written as they are; text as in add().
        void add(QByteArrayView head, QStringView text, QByteArrayView tail = {});
        // A line "name: value", both texts as in add().
        void addNamed(QStringView name, QStringView value);

    private:
        // The start of the line at out, which has room for kStartCopy bytes
        // at least; returns where the message goes.
        char* putStart(char* out) const;

        FileTraceTarget& m_target;
        QMutexLocker<QMutex> m_lock;
        // The target's own start of line: it stays while the lock is held.
        QByteArrayView m_start;
        // Whether the file was open when the writer was made: nothing closes
        // it while the lock is held.
        bool m_open = false;
    };

private:
    void open();
    // Room for n more bytes at m_pending.get() + m_used.
    char* room(qsizetype n) { return m_used + n <= m_room ? m_pending.get() + m_used : grow(n); }
    char* grow(qsizetype n);
    void appendUtf8(QStringView text);
    void appendBytes(QByteArrayView bytes);
    // UTF-8 bytes as QString::fromUtf8 reads them, from a text's second slice
    // on when `inside` (a byte order mark is then a character).
    void appendChecked(QByteArrayView bytes, bool inside);
    // The start of a line at that time: "date time.ms [level] category ".
    // Valid until the next call; its bytes can be read kStartCopy at once.
    QByteArrayView lineStart(qint64 now, const QString& level, const QString& category);
    // A line start up to this size is copied as one block of this size.
    static constexpr qsizetype kStartCopy = 64;
    void endLine();
    void writePending();

    QFile m_file;
    QMutex m_mutex;
    int m_held = 0;
    // The start of the last line as written: the time zone is looked up once
    // a second, the start rebuilt when its second, level or category
    // changes, and its milliseconds rewritten in place.
    qint64 m_second = -1;
    QByteArray m_stamp;
    qint64 m_prefixMs = -1;
    QString m_prefixLevel, m_prefixCategory;
    QByteArray m_prefix;
    // Lines formatted and not yet written (all of them while held): the
    // first m_used bytes of m_pending, which has room for m_room.
    std::unique_ptr<char[]> m_pending;
    qsizetype m_room = 0;
    qsizetype m_used = 0;
};
