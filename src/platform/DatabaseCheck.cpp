#include "platform/DatabaseCheck.h"

#include "platform/SqlConnection.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <sqlite3.h>

namespace {
DatabaseCheck::Problem problemOf(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return DatabaseCheck::Problem::Damaged;
    case SQLITE_FULL:
        return DatabaseCheck::Problem::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return DatabaseCheck::Problem::ReadOnly;
    default:
        return DatabaseCheck::Problem::CannotOpen;
    }
}

bool folderWritable(const QString& path) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir() && folder.isWritable();
}
} // namespace

DatabaseCheck DatabaseCheck::open(SqlEngine& engine, const QString& path, qint64 minimumFreeBytes) {
    DatabaseCheck check;
    check.path = path;
    const auto fail = [&](Problem problem, const QString& detail) {
        engine.close();
        // What SQLite cannot create beside the file (its log, its lock) a
        // folder closed to writing explains.
        if (problem == Problem::CannotOpen && !folderWritable(path))
            problem = Problem::ReadOnly;
        check.problem = problem;
        check.detail = detail;
        return check;
    };

    const QStorageInfo volume(QFileInfo(path).absolutePath());
    if (volume.isValid() && volume.bytesAvailable() < minimumFreeBytes)
        return fail(Problem::DiskFull, QStringLiteral("%1 octets libres").arg(volume.bytesAvailable()));

    SqlError error;
    if (!engine.open(path, false, &error))
        return fail(problemOf(error.code), error.message);
    // Until the file is known sound, closing must not copy a waiting
    // write-ahead log into it.
    sqlite3* db = engine.handle();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1)
        return fail(Problem::ReadOnly, QStringLiteral("fichier en lecture seule"));

    // Read first: setting the journal mode of a sound file writes its header.
    SqlResult rows;
    if (!engine.run(QStringLiteral("PRAGMA quick_check"), {}, &rows, &error))
        return fail(problemOf(error.code), error.message);
    const QString verdict = rows.isEmpty() ? QString() : rows.data.first().text(0);
    if (verdict != QLatin1String("ok"))
        return fail(Problem::Damaged, verdict);

    if (!engine.run(QStringLiteral("PRAGMA journal_mode=WAL"), {}, &rows, &error))
        return fail(problemOf(error.code), error.message);
    // SQLite keeps the former mode, without an error, when it cannot make the log.
    const QString mode = rows.isEmpty() ? QString() : rows.data.first().text(0).toLower();
    if (mode != QLatin1String("wal"))
        return fail(Problem::CannotOpen, QStringLiteral("journal_mode=") + mode);

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return check;
}
