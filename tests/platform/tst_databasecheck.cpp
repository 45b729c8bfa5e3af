/*
 * Builds a database file in a chosen state inside a temporary folder, has DatabaseCheck::open
 * judge it, and compares the verdict, the engine and the bytes on disk with what the data row
 * expects. The row gives the state by name, and check turns that name into a file through the
 * helpers, so a new state needs both a row and a branch. The file and its log are read before the
 * opening, as the later comparison rests on that copy. A usable state must end with an open engine
 * in WAL mode, any other with a closed engine and unchanged files.
 */
#include "TestSupport.h"

#include "platform/DatabaseCheck.h"
#include "platform/SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <unistd.h>

// The opening of the database at start: a file the tablet cannot keep is
// reported with what is wrong, and left byte for byte as it was, its
// waiting write-ahead log included.
namespace {
using Problem = DatabaseCheck::Problem;

// A failed statement ends the whole run through qFatal, since a half-built database would make
// every later verdict meaningless.
void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", sql, message);
}

// A database of some hundred pages; in WAL mode with `waiting` rows left in
// its log, not yet copied into the file.
void writeDatabase(const QString& path, bool wal, int waiting = 0) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    exec(db, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    exec(db, "CREATE TABLE MB_POINTAGE (id INTEGER PRIMARY KEY, CodePers TEXT, Jour TEXT)");
    exec(db, "CREATE INDEX idx_ptg_jour ON MB_POINTAGE (Jour)");
    // Rows P1 to P5000 get days '2030-03-00' to '2030-03-04' (x % 5), so '2030-03-09' is found in
    // no row until the update below writes it.
    exec(db, "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5000) "
             "INSERT INTO MB_POINTAGE (CodePers, Jour) SELECT 'P' || x, '2030-03-0' || (x % 5) FROM n");
    if (waiting > 0) {
        // Empties the log into the file first, so that the log then holds the update and nothing
        // older.
        exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        // Closing the last connection normally copies the log into the file and deletes it; this
        // setting leaves it on disk, as a crash would.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        exec(db, "PRAGMA wal_autocheckpoint=0");
        // Any positive `waiting` changes the same 20 rows, ids 1 to 20; the callers pass 1.
        exec(db, "UPDATE MB_POINTAGE SET Jour = '2030-03-09' WHERE id <= 20");
    }
    sqlite3_close(db);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a log absent both before and after the check
// compares equal.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void cutShort(const QString& path, qint64 size) {
    QVERIFY(QFile::resize(path, size));
}
} // namespace

class TestDatabaseCheck : public QObject {
    Q_OBJECT
private slots:
    void check_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<qint64>("minimumFree");
        QTest::addColumn<int>("problem");
        const qint64 usual = DatabaseCheck::kMinimumFreeBytes;
        // "absent" has no branch in check: no file is written, and the opening starts from an
        // empty folder.
        QTest::newRow("new device") << "absent" << usual << int(Problem::None);
        QTest::newRow("empty file") << "empty" << usual << int(Problem::None);
        QTest::newRow("sound, write-ahead log") << "wal" << usual << int(Problem::None);
        QTest::newRow("sound, log left by a crash") << "wal-waiting" << usual << int(Problem::None);
        QTest::newRow("sound, older journal") << "journal" << usual << int(Problem::None);
        QTest::newRow("zero-filled") << "zeros" << usual << int(Problem::Damaged);
        QTest::newRow("cut short") << "cut" << usual << int(Problem::Damaged);
        QTest::newRow("cut short, log waiting") << "cut-wal" << usual << int(Problem::Damaged);
        QTest::newRow("page inside zeroed") << "hole" << usual << int(Problem::Damaged);
        QTest::newRow("cut to a few bytes") << "stub" << usual << int(Problem::Damaged);
        QTest::newRow("not a database") << "text" << usual << int(Problem::Damaged);
        // No disk has this much room, so a sound database meets the disk-full case without a disk
        // being filled.
        QTest::newRow("disk full") << "wal" << std::numeric_limits<qint64>::max() << int(Problem::DiskFull);
        QTest::newRow("read-only folder") << "locked-folder" << usual << int(Problem::ReadOnly);
        QTest::newRow("read-only file") << "locked-file" << usual << int(Problem::ReadOnly);
    }

    void check() {
        QFETCH(QString, state);
        QFETCH(qint64, minimumFree);
        QFETCH(int, problem);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("pointage.db3");
        const bool locked = state.startsWith("locked");
        // Root writes regardless of permission bits, so the locked states would look writable and
        // the expected ReadOnly could not come.
        if (locked && ::geteuid() == 0)
            QSKIP("permissions do not bind the super-user");

        // In the cut states the comma operator completes the write before QFileInfo reads the size
        // that is halved.
        if (state == "empty")
            writeBytes(path, {});
        else if (state == "wal" || state == "locked-folder" || state == "locked-file")
            writeDatabase(path, true);
        else if (state == "wal-waiting")
            writeDatabase(path, true, 1);
        else if (state == "journal")
            writeDatabase(path, false);
        else if (state == "zeros")
            writeBytes(path, QByteArray(64 * 1024, '\0'));
        else if (state == "cut")
            writeDatabase(path, false), cutShort(path, QFileInfo(path).size() / 2);
        else if (state == "cut-wal")
            writeDatabase(path, true, 1), cutShort(path, QFileInfo(path).size() / 2);
        else if (state == "hole") {
            writeDatabase(path, false);
            QByteArray bytes = bytesOf(path);
            // Zeroes 8192 bytes from offset 12288, the fourth and fifth pages at 4096 bytes each.
            // The header and the file length stay as they were, so the damage shows only to a
            // check that reads further in.
            bytes.replace(4096 * 3, 4096 * 2, QByteArray(4096 * 2, '\0'));
            writeBytes(path, bytes);
        } else if (state == "stub")
            writeDatabase(path, false), cutShort(path, 10);
        else if (state == "text")
            writeBytes(path, "Ceci n'est pas une base de données.\n");
        // Permissions are taken away only once the database is written. In a folder without write
        // permission the file can still be read, but no log can be created beside it.
        if (state == "locked-folder")
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        if (state == "locked-file")
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));

        const QStringList files{path, path + "-wal"};
        QList<QByteArray> before;
        for (const QString& file : files)
            before << bytesOf(file);

        // The copies above must precede this opening, which may itself create, replay or remove a
        // log.
        SqlEngine engine;
        const DatabaseCheck check = DatabaseCheck::open(engine, path, minimumFree);
        const bool usable = problem == int(Problem::None);
        QCOMPARE(int(check.problem), problem);
        QCOMPARE(check.usable(), usable);
        QCOMPARE(check.path, path);
        // The engine stays open exactly when no problem is reported; a refused file must not leave
        // a usable engine behind.
        QCOMPARE(engine.isOpen(), usable);
        if (usable) {
            // Open, in WAL mode, and what the file held is there.
            SqlResult rows;
            // Holds for the "journal" state too, whose file was written in DELETE mode: a usable
            // opening ends in WAL mode.
            QVERIFY(engine.run("PRAGMA journal_mode", {}, &rows, nullptr));
            QCOMPARE(rows.data.first().text(0), QString("wal"));
            // New and empty files have no table yet, so this gives the count below something to
            // read; in a seeded file it changes nothing and the 5000 rows stay.
            QVERIFY(engine.run("CREATE TABLE IF NOT EXISTS MB_POINTAGE (id INTEGER PRIMARY KEY)", {}, nullptr,
                               nullptr));
            QVERIFY(engine.run("SELECT count(*) FROM MB_POINTAGE", {}, &rows, nullptr));
            const bool seeded = state == "wal" || state == "wal-waiting" || state == "journal";
            QCOMPARE(rows.data.first().integer(0), seeded ? 5000 : 0);
            // The rows the log held are kept, whatever closes the file next.
            if (state == "wal-waiting") {
                // Makes sure the log really held something before the opening, or the 20 rows
                // would prove nothing.
                QVERIFY(!before[1].isEmpty());
                // Closing may move the log into the file, so the count is taken after a reopening;
                // 20 rows on the ninth can only come from the log.
                engine.close();
                QVERIFY(engine.open(path, true, nullptr));
                QVERIFY(engine.run("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2030-03-09'", {}, &rows,
                                   nullptr));
                QCOMPARE(rows.data.first().integer(0), 20);
            }
        } else {
            QVERIFY(!check.detail.isEmpty());
            // Closed before the bytes are read again, so that whatever the closing writes is
            // compared as well.
            engine.close();
            for (int i = 0; i < files.size(); ++i)
                QVERIFY2(bytesOf(files[i]) == before[i], qPrintable(files[i]));
            // Without this, an empty log before and after would pass for a log left intact.
            if (state == "cut-wal")
                QVERIFY(!before[1].isEmpty());
        }
        // The folder gets its write permission back so that QTemporaryDir can delete what it
        // contains.
        if (locked) {
            QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
};

POINTAGE_TEST_MAIN(TestDatabaseCheck)
#include "tst_databasecheck.moc"
