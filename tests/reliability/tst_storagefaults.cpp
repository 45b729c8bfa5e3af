#include "TestSupport.h"

#include "platform/DatabaseCheck.h"
#include "platform/Directories.h"
#include "platform/SqlConnection.h"
#include "pointage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

// The application started on a storage folder that a volume of its own
// makes full or read-only (a private mount namespace, so nothing of it is
// seen outside the test): it says so, naming the file, and the file keeps
// its bytes.
namespace {
// The arguments that give a child a mount namespace of its own, or none
// when the system refuses it (no unshare, no right to mount).
QStringList privateMounts() {
    const QStringList args{::geteuid() == 0 ? "-m" : "-rm"};
    QProcess probe;
    probe.start("unshare", args + QStringList{"sh", "-c", "mount -t tmpfs -o size=64k tmpfs /mnt"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return {};
    return args;
}

// A sound database of some hundred pages, as a day of use leaves it.
bool writeSeed(const QString& path) {
    SqlEngine engine;
    if (!engine.open(path, false, nullptr))
        return false;
    return engine.run("CREATE TABLE MB_POINTAGE (id INTEGER PRIMARY KEY, CodePers TEXT)", {}, nullptr,
                      nullptr) &&
           engine.run("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                      "INSERT INTO MB_POINTAGE (CodePers) SELECT 'P' || x FROM n",
                      {}, nullptr, nullptr);
}
} // namespace

class TestStorageFaults : public QObject {
    Q_OBJECT
private slots:
    void unusableStorageIsSaid_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<int>("problem");
        QTest::newRow("disk full") << "dd if=/dev/zero of=\"$STORE/remplissage\" bs=4k 2>/dev/null; "
                                   << int(DatabaseCheck::Problem::DiskFull);
        QTest::newRow("read-only folder")
            << "mount -o remount,ro \"$STORE\" || exit 1; " << int(DatabaseCheck::Problem::ReadOnly);
    }

    void unusableStorageIsSaid() {
        QFETCH(QString, spoil);
        QFETCH(int, problem);
        const QStringList unshare = privateMounts();
        if (unshare.isEmpty())
            QSKIP("no private mount namespace on this system");
        QTemporaryDir folder;
        const QString seed = folder.filePath("seed.db3");
        QVERIFY(writeSeed(seed));
        const QString store = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(store));
        const QString path = QDir(store).filePath("pointage.db3");

        // The application runs under a time limit (it waits for a tap), as a
        // child of the shell, which tells the limit's process id, and after
        // it has been stopped whether the file is still the seed.
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("STORE", store);
        env.insert("SEED", seed);
        env.insert("APP", POINTAGE_APP);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::SeparateChannels);
        const QString script =
            "mount -t tmpfs -o size=4m tmpfs \"$STORE\" && cp \"$SEED\" \"$STORE/pointage.db3\" || exit 1; " +
            spoil + "timeout 60 \"$APP\" & app=$!; echo $app; wait $app; " +
            "cmp -s \"$SEED\" \"$STORE/pointage.db3\" && echo intact";
        run.start("unshare", unshare + QStringList{"sh", "-c", script});
        QVERIFY(run.waitForStarted(10000));
        QVERIFY(waitUntil([&] { return run.canReadLine() || run.state() != QProcess::Running; }, 20000));
        const qint64 pid = run.readLine().trimmed().toLongLong();
        QVERIFY(pid > 0);

        DatabaseCheck expected;
        expected.problem = DatabaseCheck::Problem(problem);
        expected.path = path;
        const QString line = pointage::startFailureMessage(expected).replace('\n', ' ');
        const auto said = [&] {
            for (const QString& l : applicationLogLines())
                if (l.contains("[ERROR]") && l.endsWith(line))
                    return true;
            return false;
        };
        const bool shown = waitUntil(said, 20000);
        // Stopped by its id (the limit passes the signal on); the volume
        // goes with the namespace.
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY(run.waitForFinished(10000));
        QVERIFY2(shown, qPrintable(applicationLogMessages().join('\n')));
        QCOMPARE(run.readAll().trimmed(), QByteArray("intact"));
        // Nothing was written to the real folder below the volume.
        QVERIFY(!QFile::exists(path));
    }
};

POINTAGE_TEST_MAIN(TestStorageFaults)
#include "tst_storagefaults.moc"
