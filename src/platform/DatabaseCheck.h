#pragma once

#include <QString>

class SqlEngine;

// Whether the database file can be used, found when it is opened at start:
// a tablet must not take attendance on a file it cannot keep. A file found
// unusable is left exactly as it was: nothing is written to it, and the
// write-ahead log it may have is not folded into it.
struct DatabaseCheck {
    enum class Problem { None, Damaged, ReadOnly, DiskFull, CannotOpen };

    // Under this much free room the disk counts as full: a load or a day of
    // attendance would fail part-way.
    static constexpr qint64 kMinimumFreeBytes = 1024 * 1024;

    Problem problem = Problem::None;
    QString path;
    // SQLite's or the system's own words, for the log.
    QString detail;

    bool usable() const { return problem == Problem::None; }

    // Opens the file read-write on the engine (created when missing), checks
    // the room left, the file's structure (a quick check) and that it can
    // keep a write-ahead log. The engine stays open only when the file is
    // usable.
    static DatabaseCheck open(SqlEngine& engine, const QString& path,
                              qint64 minimumFreeBytes = kMinimumFreeBytes);
};
