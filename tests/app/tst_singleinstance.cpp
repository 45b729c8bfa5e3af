#include "AppProcess.h"
#include "TestSupport.h"

#include "platform/Directories.h"
#include "platform/PersistedStore.h"
#include "platform/SecretStore.h"
#include "platform/widgets/SplashScreen.h"
#include "platform/widgets/StartupMessage.h"
#include "platform/widgets/ViewNavigator.h"
#include "pointage.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QTimer>

// One instance per storage: a second start while the application runs opens
// nothing and says so; the lock a crashed instance left is taken over.
class TestSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TestSingleInstance(pointage* app) : app(app) {}

private slots:
    void secondStartIsRefusedWhileTheFirstKeepsWorking() {
        QVERIFY(first.start());
        QCOMPARE(lockHolder(), first.pid());
        // A whole day's run: the lock's age gives it up to no one.
        QVERIFY(setLockAge(4 * 3600));
        // The first one's run state, which a second start must not clear.
        PersistedStore::setValue("connected", true);
        const int banners = startBannersInLog();

        app->start();
        StartupMessage* refusal = app->startupMessage();
        QVERIFY(refusal);
        QVERIFY(refusal->isVisible());
        QCOMPARE(refusal->message->text(), QString("L'application est déjà ouverte."));
        QCOMPARE(app->navigator()->length(), 0);
        QVERIFY(!app->splashScreen()->isVisible());
        QCOMPARE(PersistedStore::boolValue("connected"), true);
        QCOMPARE(startBannersInLog(), banners);

        // "Quitter" ends the run; the first instance goes on, still the holder.
        QTimer::singleShot(0, refusal->quitter,
                           [refusal] { QTest::mouseClick(refusal->quitter, Qt::LeftButton); });
        QCOMPARE(app->exec(), 1);
        QVERIFY(first.running());
        QCOMPARE(lockHolder(), first.pid());
    }

    void lockOfACrashedInstanceIsTakenOver() {
        first.kill();
        QVERIFY(QFile::exists(lockPath()));
        AppProcess next;
        QVERIFY(next.start());
        QCOMPARE(lockHolder(), next.pid());
    }

    // A lock file no process can be read from: cut short by a power
    // failure before its contents reached the disk, or written under a host
    // name the tablet no longer has. Once old, it locks no one out.
    void unreadableLockIsTakenOver_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another host name") << QByteArray("999999\npointage\nformer-name\n");
    }
    void unreadableLockIsTakenOver() {
        QFETCH(QByteArray, contents);
        QFile::remove(lockPath());
        QFile file(lockPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QVERIFY(setLockAge(3600));
        AppProcess next;
        QVERIFY(next.start());
        QCOMPARE(lockHolder(), next.pid());
    }

private:
    static QString lockPath() { return Directories::storageFile("pointage.lock"); }

    // Makes the lock file as old as a lock taken that many seconds ago.
    static bool setLockAge(int seconds) {
        QFile file(lockPath());
        return file.open(QIODevice::ReadOnly) &&
               file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                QFileDevice::FileModificationTime);
    }

    // The process holding the storage's lock, 0 when none does.
    static qint64 lockHolder() {
        QLockFile probe(lockPath());
        probe.setStaleLockTime(0);
        if (probe.tryLock(0)) {
            probe.unlock();
            return 0;
        }
        qint64 pid = 0;
        QString host, name;
        return probe.getLockInfo(&pid, &host, &name) ? pid : -1;
    }

    pointage* app;
    AppProcess first;
};

int main(int argc, char** argv) {
    pointage app(argc, argv);
    SecretStore::setBackend(SecretStore::Backend::KeyFile);
    TestSingleInstance tc(&app);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_singleinstance.moc"
