/*
 * Starts the application on an unusable database and checks the refusal that takes the place of
 * the home screen. initTestCase() writes the bad file and calls start() once; the later slots look
 * at the message, the log and the file. They run in declaration order on the same application, and
 * quitterEndsTheRun() has to stay last because it ends the run.
 */
#include "ScreenShots.h"
#include "TestSupport.h"

#include "platform/Directories.h"
#include "platform/SecretStore.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/SplashScreen.h"
#include "platform/widgets/StartupMessage.h"
#include "platform/widgets/ViewNavigator.h"
#include "pointage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// A start on a database that cannot be used (here zero-filled, as a failed
// disk leaves it) shows what is wrong and where the file is, opens no
// screen, and leaves the file as it was.
class TestStartupFailure : public QObject {
    Q_OBJECT
public:
    explicit TestStartupFailure(pointage* app) : app(app) {}

private slots:
    void initTestCase() {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 262144 zero bytes. The file must not be empty: SQLite takes an empty file for a new
        // database, but refuses a non-empty one that lacks its header. The bytes are kept for
        // theFileStaysAsItWas().
        bytes = QByteArray(256 * 1024, '\0');
        file.write(bytes);
        file.close();
        app->start();
    }

    void theReasonAndTheFileAreShown() {
        StartupMessage* refusal = app->startupMessage();
        QVERIFY(refusal);
        QVERIFY(refusal->isVisible());
        QCOMPARE(refusal->message->text(),
                 "La base de données est endommagée ou n'est pas une base de données :\n" +
                     QDir::toNativeSeparators(path()) +
                     "\nLe fichier a été laissé tel quel. L'application ne peut pas démarrer.");
        QCOMPARE(app->navigator()->length(), 0);
        QVERIFY(!app->splashScreen()->isVisible());
        QVERIFY(refusal->quitter->width() >= 40 && refusal->quitter->height() >= 40);
        // Landscape and portrait, the text kept inside the window.
        app->applicationWindow()->showNormal();
        for (const QSize size : {QSize(1280, 800), QSize(800, 1280)}) {
            app->applicationWindow()->resize(size);
            // The resize reaches the layout through events, so they are delivered before the
            // picture is taken and the geometry is read.
            QCoreApplication::processEvents();
            QCOMPARE(ScreenShots::shoot(
                         app->applicationWindow(), 2, 0,
                         QString("demarrage-impossible-%1x%2").arg(size.width()).arg(size.height())),
                     QStringList());
            QCOMPARE(app->applicationWindow()->size(), size);
            // right() is left plus width minus 1, so in the 800 wide window the last text column
            // may be 799 at most.
            QVERIFY(refusal->message->geometry().right() < size.width());
        }
    }

    // The three parts must stand on one line. The path is looked for as path() gives it, whereas
    // the message on screen shows it with native separators.
    void theFailureIsLoggedAsAnError() {
        bool found = false;
        for (const QString& line : applicationLogLines())
            found = found || (line.contains("[ERROR]") &&
                              line.contains("La base de données est endommagée") && line.contains(path()));
        QVERIFY(found);
    }

    void theFileStaysAsItWas() {
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == bytes);
    }

    void quitterEndsTheRun() {
        StartupMessage* refusal = app->startupMessage();
        // exec() blocks, so the click is queued beforehand; the zero timer fires once the event
        // loop runs. The run must then end with exit code 1, not 0.
        QTimer::singleShot(0, refusal->quitter,
                           [refusal] { QTest::mouseClick(refusal->quitter, Qt::LeftButton); });
        QCOMPARE(app->exec(), 1);
    }

private:
    static QString path() { return Directories::storageFile("pointage.db3"); }

    pointage* app;
    QByteArray bytes;
};

int main(int argc, char** argv) {
    pointage app(argc, argv);
    SecretStore::setBackend(SecretStore::Backend::KeyFile);
    TestStartupFailure tc(&app);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_startupfailure.moc"
