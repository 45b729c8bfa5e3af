#include "TestSupport.h"

#include "handler/logHandler.h"
#include "handler/sqlHandler.h"
#include "platform/Directories.h"
#include "platform/PrivateFiles.h"
#include "platform/SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <sys/stat.h>

// The files the tablet keeps are its owner's only, under the most
// permissive umask (this executable runs with umask 0): the database with
// its WAL and SHM files, the logs, the files of the storage folder, and
// what a save file writes (the description cache, the update package).
namespace {
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

void writeFile(const QString& path, int mode) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

#define QCOMPARE_MODE(path, mode)                                                                            \
    QVERIFY2(modeOf(path) == (mode), qPrintable(QString("%1: %2").arg(path).arg(modeOf(path), 0, 8)))
} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT
private slots:
    // What an earlier run left readable by others is tightened at the
    // first use of the storage folder and of the logs.
    void existingFilesAreTightenedAtStart() {
        const QString storage = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(storage));
        QVERIFY(::chmod(QFile::encodeName(storage).constData(), 0755) == 0);
        writeFile(storage + "/pointage.wsdl", 0644);
        const QString download =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Download";
        QVERIFY(QDir().mkpath(download));
        QVERIFY(::chmod(QFile::encodeName(download).constData(), 0777) == 0);
        writeFile(download + "/wbs.log", 0666);

        QCOMPARE(Directories::storageDirectory(), storage);
        QCOMPARE_MODE(storage, 0700);
        QCOMPARE_MODE(storage + "/pointage.wsdl", 0600);

        logHandler* log = logHandler::getInstance();
        log->info("première ligne");
        log->wbs("INFO", "première ligne");
        QCOMPARE_MODE(download, 0700);
        QCOMPARE_MODE(log->webServiceLogPath(), 0600);
        // A new log is created private.
        QVERIFY(QFile::exists(log->applicationLogPath()));
        QCOMPARE_MODE(log->applicationLogPath(), 0600);
    }

    void newDatabaseAndItsWalFilesArePrivate() {
        const QString path = Directories::storageFile("pointage.db3");
        QVERIFY(!QFile::exists(path));
        SqlConnection* db = sqlHandler::getInstance()->sqlConnection();
        QVERIFY(db && db->connected());
        QVERIFY(db->engine()->run("CREATE TABLE T (a)", {}, nullptr, nullptr));
        QVERIFY(db->engine()->run("INSERT INTO T VALUES (1)", {}, nullptr, nullptr));
        for (const QString& file : {path, path + "-wal", path + "-shm"}) {
            QVERIFY2(QFile::exists(file), qPrintable(file));
            QCOMPARE_MODE(file, 0600);
        }
    }

    // A save file (the description cache, the update package) is private
    // from its first byte, and so is its final file.
    void saveFilesArePrivate() {
        const QString path = Directories::documentsFile("paquet.deb");
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(PrivateFiles::restrict(file));
        file.write("paquet");
        QVERIFY(file.commit());
        QCOMPARE_MODE(path, 0600);
    }

    void foldersAreCreatedPrivate() {
        const QString base = Directories::storageFile("a");
        QVERIFY(PrivateFiles::makeDirectory(base + "/b/c"));
        for (const QString& dir : {base, base + "/b", base + "/b/c"})
            QCOMPARE_MODE(dir, 0700);
        QVERIFY(PrivateFiles::createFile(base + "/f"));
        QCOMPARE_MODE(base + "/f", 0600);
    }
};

int main(int argc, char** argv) {
    ::umask(0);
    TestApplication app(argc, argv);
    initTestApplication();
    TestPrivateFiles tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_privatefiles.moc"
