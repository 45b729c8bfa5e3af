/*
 * Runs the application through one real start and checks what that start leaves behind. main()
 * builds the application, initTestCase() plants the state of an earlier run in storage and calls
 * start(), and the later slots read the log, the stored settings, the database and the window. Qt
 * Test runs the slots in the order they are declared and they share that single start, so a slot
 * that changed the application's state would also change what the slots after it see.
 */
#include "TestSupport.h"
#include "Version.h"
#include "comps/BottomBar.h"
#include "handler/sqlHandler.h"
#include "model/tovakSkin.h"
#include "platform/Directories.h"
#include "platform/PersistedStore.h"
#include "platform/SecretStore.h"
#include "platform/System.h"
#include "platform/widgets/ActionBar.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/SplashScreen.h"
#include "platform/widgets/ViewNavigator.h"
#include "pointage.h"
#include "views/pointageAccueilView.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QWindow>

// The start of a run on a new device that an earlier run left connected, in
// security mode and with a cached service description.
class TestStartup : public QObject {
    Q_OBJECT
public:
    explicit TestStartup(pointage* app) : app(app) {}

private slots:
    void initTestCase() {
        // The database must be absent, or start() would meet existing tables instead of creating
        // them. A failed check here stops the run before any other slot.
        QVERIFY(!QFile::exists(Directories::storageFile("pointage.db3")));
        // The three flags are planted as true, the opposite of what onlyFreshRunStateIsKept()
        // expects, so a start that left them alone would fail there.
        PersistedStore::setValue("connected", true);
        PersistedStore::setValue("securite", true);
        PersistedStore::setValue("verifOldPtg", true);
        PersistedStore::setValue("ecranSauve", "listePersonnes");
        QFile wsdl(Directories::storageFile("pointage.wsdl"));
        QVERIFY(wsdl.open(QIODevice::WriteOnly));
        wsdl.write("<definitions/>");
        wsdl.close();

        app->start();
    }

    void applicationSettings() {
        QCOMPARE(QCoreApplication::applicationName(), QString("pointage"));
        QCOMPARE(QCoreApplication::applicationVersion(), QString(POINTAGE_VERSION));
        QCOMPARE(QLocale().name(), QString("fr_FR"));
        QCOMPARE(pointage::applicationDPI, 160);
    }

    void logStartsWithTheBannerThenTheSystemThenTheSettingsTable() {
        // Positions are fixed: 0 to 2 hold the banner, 3 the system name, 4 the query heading and
        // 5 a line naming MB_PARAM. A message logged any earlier shifts them.
        const QStringList log = applicationLogMessages();
        QVERIFY(log.size() > 5);
        const QString stars(34, '*');
        QCOMPARE(log.mid(0, 4),
                 (QStringList{stars, "*** Ouverture de l'application ***", stars, System::systemName()}));
        QVERIFY(!System::systemName().isEmpty());
        QCOMPARE(log.at(4), QString("Requête :"));
        QVERIFY(log.at(5).contains("MB_PARAM"));
    }

    void onlyFreshRunStateIsKept() {
        QStringList keys = PersistedStore::keys();
        keys.sort();
        // ecranSauve, planted with the others, must be gone. The keys are sorted first because the
        // comparison depends on order.
        QCOMPARE(keys, (QStringList{"connected", "securite", "verifOldPtg"}));
        for (const QString& key : keys) {
            QVERIFY(PersistedStore::contains(key));
            QCOMPARE(PersistedStore::boolValue(key), false);
        }
    }

    void keptAwake() { QCOMPARE(System::idleMode(), System::IdleMode::KeepAwake); }

    void databaseSettingsAndSizeClass() {
        QVERIFY(QFile::exists(Directories::storageFile("pointage.db3")));
        SqlResult rows;
        QVERIFY(sqlHandler::getInstance()->sqlConnection()->engine()->run(
            "SELECT count(*) AS n FROM MB_PARAM", {}, &rows, nullptr));
        // count(*) gives one row even for an empty table, so first() has something to read once
        // the query has succeeded.
        QCOMPARE(rows.data.first().value("n").toInt(), 17);
        // PA_SIZE is seeded "big".
        QCOMPARE(tovakSkin::getInstance()->loadedSheet(), QString("pointage_big"));
    }

    void homeScreenBuiltTheAttendanceTables() {
        SqlResult rows;
        QVERIFY(sqlHandler::getInstance()->sqlConnection()->engine()->run(
            "SELECT name FROM sqlite_master WHERE name IN ('MB_ELEMENT', 'MB_DISCIPLINE', 'mb_velemdisc') "
            "ORDER BY name",
            {}, &rows, nullptr));
        QStringList names;
        for (const SqlRow& row : rows.data)
            names << row.text("name");
        // SQLite compares text byte by byte by default, so upper case sorts before lower case and
        // mb_velemdisc comes last.
        QCOMPARE(names, (QStringList{"MB_DISCIPLINE", "MB_ELEMENT", "mb_velemdisc"}));
    }

    void staleServiceDescriptionIsGone() {
        QVERIFY(!QFile::exists(Directories::storageFile("pointage.wsdl")));
    }

    void fullScreenWithTheHomeScreen() {
        ApplicationWindow* window = app->applicationWindow();
        QVERIFY(window->isVisible());
        // What the window asked of the platform (the headless one keeps its size).
        QVERIFY(window->windowHandle()->windowStates() & Qt::WindowFullScreen);
        ViewNavigator* nav = app->navigator();
        QCOMPARE(nav->length(), 1);
        auto* home = qobject_cast<pointageAccueilView*>(nav->activeView());
        QVERIFY(home);
        QCOMPARE(home->titleBar->text(), QString("(" POINTAGE_VERSION ")   -   Accueil"));
        QVERIFY(home->titleBar->isVisible());
        // The title bar is a field of the view, but it has to sit inside the navigator's action
        // bar.
        QVERIFY(nav->actionBar()->isAncestorOf(home->titleBar));
        QCOMPARE(home->size(), 65);
        QCOMPARE(nav->actionBar()->height(), 65);
    }

    // Needs the splash still up on entry, so the slots before this one must finish within its
    // display time. It then has 5000 ms to end by itself.
    void splashStaysItsTimeThenGoes() {
        SplashScreen* splash = app->splashScreen();
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->geometry(), app->applicationWindow()->rect());
        QVERIFY(waitUntil([&] { return splash->isDone(); }, 5000));
        QVERIFY(!splash->isVisible());
    }

private:
    pointage* app;
};

int main(int argc, char** argv) {
    pointage app(argc, argv);
    // Set before qExec(), because start() runs inside it, from initTestCase().
    SecretStore::setBackend(SecretStore::Backend::KeyFile);
    TestStartup tc(&app);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_startup.moc"
