/*
 * Runs the load of the day list from the button press to its end: the chosen days' records are
 * deleted, people are fetched page by page, then their additional information, and the home screen
 * opens or, in security mode, a message gives the duration. Tests call open() for a new server and
 * screen, then charger() to start the load and record the wait texts. The clock, the persisted
 * mode and the settings are global, so init() and cleanup() put the common state back around each
 * test. Replies arrive through the event loop, which is why results are awaited with waitUntil.
 */
#include "ScreenFixture.h"
#include "SimulatorFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "comps/BottomBar.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/handler.h"
#include "handler/infosCompHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/securityHandler.h"
#include "handler/sqlHandler.h"
#include "handler/structInfosCompHandler.h"
#include "platform/Clock.h"
#include "platform/PersistedStore.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/listeFichiersView.h"

#include <QLabel>
#include <QPushButton>

// The load of the chosen days from the day list, against the simulated server.
namespace {
using Fault = SimulatedServer::Fault;

// A Monday and a Tuesday, which the refusal messages spell out. START is the Sunday before, so
// both days lie ahead of the test clock.
const QDate DAY1(2027, 1, 4);
const QDate DAY2(2027, 1, 5);
const QDateTime START(QDate(2027, 1, 3), QTime(10, 0));

// The day list with its load stores opened up, so that a test hears what
// the wait indicator said at each step.
class Probe : public listeFichiersView {
public:
    using listeFichiersView::infosHandler;
    using listeFichiersView::listeFichiersView;
    using listeFichiersView::persHandler;
};

// Reads the first column of the first row. An empty result falls back to default values and so
// reads as 0.
int count(const QString& sql) {
    return unloadQuery(sql).data.value(0).value(0).toInt();
}

// Searches the whole popup list rather than one message, so another popup open at the same time
// does not hide the connection error.
bool connectionErrorShown() {
    for (PopUp* p : PopUpUtils::getAllPopups(nullptr, true))
        if (auto* info = qobject_cast<popupInfo*>(p); info && info->lab() == handler::kConnectionErrorMessage)
            return true;
    return false;
}
} // namespace

class TestChargementRun : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    // Null until open() succeeds, replaced by each open() and destroyed in cleanup(), so call
    // counts start afresh with each screen.
    std::unique_ptr<SimulatedServer> server;
    // One entry for each progress event since the last charger(), in order of arrival.
    QStringList waitTexts;

    ViewNavigator* navigator() { return window->navigator(); }

    // Returns null when the server does not start or the day list does not settle, so callers
    // check the result before using it. The server has to start first, because PA_URL is taken
    // from its address.
    Probe* open(int children) {
        handler::removeWsl();
        server = startSimulator(peopleScenario(children));
        if (!server)
            return nullptr;
        parametreHandler settings;
        settings.setParametre("PA_URL", server->baseUrl().toString());
        settings.setParametre("PA_CODE", "TAB1");
        settings.setParametre("PA_AUTH", "false");
        // With pages of 50, 120 children come as 50, 50 and 20, hence three requests, while 2 or 3
        // children fit in one.
        settings.setParametre("PA_TAILLEPAGE", "50");
        ScreenParams params;
        params.contxt = "chargement";
        params.debut = QDateTime(DAY1, QTime(0, 0));
        params.fin = QDateTime(DAY2, QTime(0, 0));
        params.listParents = std::make_shared<CritereList>();
        navigator()->pushView(ViewFactory::of<Probe>(), params);
        // Probe has no Q_OBJECT, so qobject_cast can only check for listeFichiersView. The
        // static_cast down to Probe holds because the view just pushed was made as a Probe, and a
        // null stays null.
        auto* view = static_cast<Probe*>(qobject_cast<listeFichiersView*>(navigator()->activeView()));
        // The days are not ready to be tapped while the wait indicator exists.
        if (!view || !waitUntil([view] { return view->waitIndicator.isNull(); }))
            return nullptr;
        return view;
    }

    // "Charger", then the texts of the wait indicator heard after each progress.
    void charger(Probe* view) {
        waitTexts.clear();
        // The click comes before the listener because the load is what sets persHandler. No page
        // is missed, since replies are delivered later by the event loop. A load refused at the
        // deletion may leave no handler to listen to.
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        if (!view->persHandler)
            return;
        // Runs after the view's own listener, so it reads the text that the view has just set. A
        // missing indicator is kept as an empty string, so that the list still has one entry per
        // event.
        view->persHandler->addEventListener(ProgressEvent::PROGRESS, [this, view](Event&) {
            waitTexts << (view->waitIndicator ? view->waitIndicator->msg->text() : QString());
        });
    }

    // A tap on a part of the message shown, which closes it.
    static void tap(QWidget* on) {
        // A failed QVERIFY here returns from this helper only: the test is marked as failed, but
        // the caller goes on with its next line.
        QTest::mouseClick(on, Qt::LeftButton);
        QVERIFY(waitUntil([] { return openMessage() == nullptr; }));
    }

private slots:
    void initTestCase() {
        buildUnloadTables();
        infosCompHandler infos;
        structInfosCompHandler kinds;
        window = openWindow();
    }

    void init() {
        clearDays();
        unloadQuery("DELETE FROM MB_INFOS_COMP");
        // One kind of information, so that every new child is due.
        unloadQuery("DELETE FROM MB_STRUCT_INFOS_COMP");
        unloadQuery(
            "INSERT INTO MB_STRUCT_INFOS_COMP (Code, Libelle, OrderInfo) VALUES ('SANTE', 'Santé', 1)");
        // With security mode off a load ends on the home screen. Tests that want the duration
        // message turn it on after this point and before open().
        PersistedStore::setValue(securityHandler::SECURITY_MODE_PROPERTY, false);
        Clock::set(START);
    }

    // Popups and screens go before the server does, and pending events run in between, so the
    // screen of the finished test is off the stack when its server disappears. renders() also
    // calls this by hand.
    void cleanup() {
        PopUpUtils::closeAllPopups();
        navigator()->popToFirstView();
        QCoreApplication::processEvents();
        server.reset();
        Clock::reset();
    }

    void loadsThePagesThenTheInformationAndOpensHome() {
        // Three records in state 2 make DAY1 start unchosen, while the empty DAY2 starts chosen.
        // Choosing a day in this state needs a confirmation through btn2; in the tests below, days
        // in state 1 are chosen by the tap alone.
        addDayInState(DAY1, 2, 3);
        Probe* view = open(120);
        QVERIFY(view);
        QCOMPARE(chosenDays(view), QList<bool>({false, true}));
        tapRow(view->lstFichiers, 0);
        QVERIFY(openMessage());
        QTest::mouseClick(openMessage()->btn2, Qt::LeftButton);
        QCOMPARE(chosenDays(view), QList<bool>({true, true}));

        // The chosen days' records are gone before the first page is asked.
        int recordsAtFirstPage = -1;
        // The value -1 means that no page was asked yet, so only the first request for people
        // takes the count and later pages leave it alone.
        connect(server.get(), &SimulatedServer::requestHandled, this, [&](const QString& target) {
            if (target == "MobilePersonne" && recordsAtFirstPage < 0)
                recordsAtFirstPage = count("SELECT count(*) FROM MB_POINTAGE");
        });
        charger(view);
        QVERIFY(view->waitIndicator);
        QCOMPARE(view->waitIndicator->msg->text(), QString("En attente des données ..."));
        // The request carries shifted copies; the listed days keep their own dates.
        QCOMPARE(view->DateRef.size(), 2);
        // DateRef holds midnight UTC of the day, while the listed day keeps local midnight. One
        // hour east of UTC, local midnight of 4 January is 23:00 UTC on the 3rd, and the shifted
        // copy is 00:00 UTC on the 4th.
        QCOMPARE(view->DateRef.first().toUTC().date(), DAY1);
        QCOMPARE(view->DateRef.first().toUTC().time(), QTime(0, 0));
        QCOMPARE(view->_fichiers.first()->aDate(), QDateTime(DAY1, QTime(0, 0)));
        QVERIFY(waitUntil([this] { return navigator()->activeView()->objectName() == "pointageAccueilView"; },
                          10000));
        QCOMPARE(recordsAtFirstPage, 0);
        QCOMPARE(waitTexts,
                 QStringList({"Chargement des personnes à pointer : \n50 personne(s) chargée(s)",
                              "Chargement des personnes à pointer : \n100 personne(s) chargée(s)",
                              "Chargement des personnes à pointer : \n120 personne(s) chargée(s)"}));
        QCOMPARE(server->callCount("MobilePersonne"), 3);
        // Every child was due: their information in pages of 50.
        QCOMPARE(server->callCount("MobileInfoComplementaire"), 3);
        // Each of the 120 children gets a record on both chosen days. Codes starting with K come
        // from the server and those starting with C from addDayInState, so the next check shows
        // that the old records are gone.
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-04'"), 120);
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-05'"), 120);
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE CodePers LIKE 'C%'"), 0);
        // Each child got its empty line.
        QCOMPARE(count("SELECT count(DISTINCT CodePers) FROM MB_INFOS_COMP WHERE CodePers LIKE 'K%'"), 120);
        // The home screen over the day list, told it follows a load.
        const ScreenParams* params = navigator()->activeView()->data().params();
        QVERIFY(params);
        QCOMPARE(params->contxt, QString("chargement"));
    }

    // Follows the second exchange by chaining listeners: infosHandler is only used once the people
    // have arrived, so its listener is added inside the result event. The 120 children take three
    // information pages but give two progress texts, 50 and 100, because the list of expected
    // texts has none for the last page.
    void theInformationStepTellsItsProgress() {
        Probe* view = open(120);
        QVERIFY(view);
        QStringList texts;
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        view->persHandler->addEventListener(SoapResultEvent::RESULT, [&](Event&) {
            // The view's listener ran first: the information exchange is on.
            texts << view->waitIndicator->msg->text();
            view->infosHandler->addEventListener(ProgressEvent::PROGRESS,
                                                 [&](Event&) { texts << view->waitIndicator->msg->text(); });
        });
        QVERIFY(waitUntil([this] { return navigator()->activeView()->objectName() == "pointageAccueilView"; },
                          10000));
        QCOMPARE(texts, QStringList(
                            {"Chargement des informations complémentaires...",
                             "Chargement des informations complémentaires : \n50 personne(s) chargées(s)",
                             "Chargement des informations complémentaires : \n100 personne(s) chargées(s)"}));
    }

    void noChildDueStillSendsOneInformationRequest() {
        // In security mode the screen stays, its days chosen, for a second load.
        PersistedStore::setValue(securityHandler::SECURITY_MODE_PROPERTY, true);
        Probe* view = open(3);
        QVERIFY(view);
        charger(view);
        QVERIFY(waitUntil([] { return openMessage() != nullptr; }));
        QCOMPARE(server->callCount("MobileInfoComplementaire"), 1);
        // The three new children have no information lines yet, so their codes are in the request.
        QVERIFY(server->requests("MobileInfoComplementaire").last().body.contains("K001"));
        tap(openMessage()->labelPopup);
        // Now every child has fresh lines of every kind.
        charger(view);
        QVERIFY(waitUntil([] { return openMessage() != nullptr; }));
        QCOMPARE(server->callCount("MobileInfoComplementaire"), 2);
        // K00 is the common start of K001, K002 and K003: its absence shows that the request went
        // out without naming any child.
        QVERIFY(!server->requests("MobileInfoComplementaire").last().body.contains("K00"));
        QCOMPARE(count("SELECT count(DISTINCT CodePers) FROM MB_INFOS_COMP"), 3);
    }

    void aLaterPageFaultShowsTheTimeOutAndKeepsTheFirstPage() {
        Probe* view = open(120);
        QVERIFY(view);
        // The third argument lets one request through before the fault: the first page is served
        // and stored, the second fails, and the third is not reached. That is why 50 people
        // remain.
        server->injectFault("MobilePersonne", Fault::Http500, 1);
        charger(view);
        QVERIFY(waitUntil([] { return openMessage() != nullptr; }, 10000));
        QCOMPARE(openMessage()->labelPopup->text(), listeFichiersView::ERREUR_TIMEOUT);
        // The indicator may be gone or merely hidden; either will do.
        QVERIFY(!view->waitIndicator || !view->waitIndicator->isVisible());
        QCOMPARE(count("SELECT count(*) FROM MB_PERSONNE"), 50);
        // A tap anywhere on the message closes it.
        tap(openMessage()->labelPopup);
        QCOMPARE(navigator()->activeView(), view);
        QCOMPARE(chosenDays(view), QList<bool>({true, true}));
        QVERIFY(view->botBar->nextBtn->isEnabled());
        QCOMPARE(server->callCount("MobileInfoComplementaire"), 0);
    }

    void aFailingDeletionSendsNothing() {
        addDayInState(DAY1, 1);
        Probe* view = open(2);
        QVERIFY(view);
        tapRow(view->lstFichiers, 0);
        // The trigger makes the database itself refuse every deletion of a record. It can be
        // dropped as soon as charger() returns because the deletion happens during the click, and
        // it has to be dropped or it would refuse deletions in the following tests too.
        unloadQuery("CREATE TRIGGER refuse_delete BEFORE DELETE ON MB_POINTAGE BEGIN SELECT RAISE(ABORT, "
                    "'refused'); END");
        charger(view);
        unloadQuery("DROP TRIGGER refuse_delete");
        QVERIFY(openMessage());
        QCOMPARE(openMessage()->labelPopup->text(),
                 QString("Les pointages du Lundi 4 Janvier 2027 n'ont pas pu être supprimés : chargement "
                         "annulé."));
        QVERIFY(!view->waitIndicator);
        // Gives a request that was already queued the chance to go out before the count is read as
        // 0.
        QCoreApplication::processEvents();
        QCOMPARE(server->callCount("MobilePersonne"), 0);
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-04'"), 1);
    }

    void aRefusedSecondDayDeletesNeitherDay() {
        addDayInState(DAY1, 1);
        addDayInState(DAY2, 1);
        Probe* view = open(2);
        QVERIFY(view);
        tapRow(view->lstFichiers, 0);
        tapRow(view->lstFichiers, 1);
        QCOMPARE(chosenDays(view), QList<bool>({true, true}));
        // Only rows of 5 January are refused, so the deletion of 4 January can succeed by itself
        // and has to be undone with the other. Both days are removed together or not at all.
        unloadQuery("CREATE TRIGGER refuse_delete BEFORE DELETE ON MB_POINTAGE WHEN OLD.Jour = '2027-01-05' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        charger(view);
        unloadQuery("DROP TRIGGER refuse_delete");
        QVERIFY(openMessage());
        QCOMPARE(openMessage()->labelPopup->text(),
                 QString("Les pointages du Mardi 5 Janvier 2027 n'ont pas pu être supprimés : chargement "
                         "annulé."));
        QCoreApplication::processEvents();
        QCOMPARE(server->callCount("MobilePersonne"), 0);
        // The first day is not emptied either: it is still what the list says.
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-04'"), 1);
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-05'"), 1);
        // Rows kept beside the records must come back as well, not only MB_POINTAGE.
        QCOMPARE(count("SELECT count(*) FROM MB_ACTIVITE WHERE CodePers = 'C01'"), 1);
        QCOMPARE(chosenDays(view), QList<bool>({true, true}));
        // A transaction left open would take in the writes that follow, so the refusal must also
        // end it.
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
    }

    void onlyTheChosenDaysAreDeleted() {
        // A loaded day of the period left unchosen, and a day outside it.
        addDayInState(DAY1, 1);
        // 6 January is one day past the end of the period, so it is not listed and must keep its
        // records.
        addDayInState(DAY2.addDays(1), 2);
        Probe* view = open(2);
        QVERIFY(view);
        QCOMPARE(chosenDays(view), QList<bool>({false, true}));
        charger(view);
        QVERIFY(waitUntil([this] { return navigator()->activeView()->objectName() == "pointageAccueilView"; },
                          10000));
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-04' AND CodePers = 'C01'"), 1);
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-06' AND CodePers = 'C01'"), 1);
        // The server's child on the chosen day proves that the load ran, so the untouched days are
        // not just the result of a load that did nothing.
        QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-05' AND CodePers = 'K001'"),
                 1);
        QCOMPARE(count("SELECT count(*) FROM MB_ACTIVITE WHERE CodePers = 'C01'"), 1);
    }

    void securityModeTellsTheDuration_data() {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<QString>("text");
        // The duration is cut to whole seconds, not rounded: 90400 ms gives 90 s, or 1 min 30, and
        // 59900 ms gives 59 s, where rounding would give a full minute.
        QTest::newRow("90.4 s") << 90400 << "Chargement effectué en : 1 min 30 sec";
        QTest::newRow("59.9 s") << 59900 << "Chargement effectué en : 0 min 59 sec";
    }
    void securityModeTellsTheDuration() {
        QFETCH(int, elapsed);
        QFETCH(QString, text);
        PersistedStore::setValue(securityHandler::SECURITY_MODE_PROPERTY, true);
        Probe* view = open(3);
        QVERIFY(view);
        charger(view);
        // Moved after the load has noted its start and before the event loop delivers a reply, so
        // the load ends exactly the chosen time after START.
        Clock::set(START.addMSecs(elapsed));
        QVERIFY(waitUntil([] { return openMessage() != nullptr; }));
        QCOMPARE(openMessage()->labelPopup->text(), text);
        // The tap lands near the popup's corner instead of on its text, and must close it just the
        // same.
        QTest::mouseClick(openMessage(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(waitUntil([] { return openMessage() == nullptr; }));
        // The screen stays, its days listed and chosen.
        QCOMPARE(navigator()->activeView(), view);
        QCOMPARE(chosenDays(view), QList<bool>({true, true}));
        QVERIFY(view->botBar->nextBtn->isEnabled());
    }

    void aFirstFaultThenChargerRunsOneLoad() {
        PersistedStore::setValue(securityHandler::SECURITY_MODE_PROPERTY, true);
        Probe* view = open(3);
        QVERIFY(view);
        // The network layer tries a dropped request once more: both are dropped.
        server->injectFault("MobilePersonne", Fault::Drop, 0, 2);
        charger(view);
        QVERIFY(waitUntil([] { return connectionErrorShown(); }, 10000));
        PopUpUtils::closeAllPopups();
        // Compared as a difference, so the check does not depend on how many tries the failed load
        // made.
        const int before = server->callCount("MobilePersonne");
        int durations = 0;
        charger(view);
        QVERIFY(waitUntil([&] {
            popupInfo* shown = openMessage();
            if (shown && shown->lab().startsWith("Chargement effectué en"))
                ++durations;
            return durations > 0;
        }));
        QCOMPARE(durations, 1);
        // Three children fit in one page, so a single load adds one request for people and one for
        // information. A listener left over from the failed load would show up as extra requests
        // or a second popup.
        QCOMPARE(server->callCount("MobilePersonne"), before + 1);
        QCOMPARE(server->callCount("MobileInfoComplementaire"), 1);
        QCOMPARE(PopUpUtils::getAllPopups(nullptr, true).size(), 1);
    }

    // Pictures of the load's wait texts in the three size classes, when
    // POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = renderDir();
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        inEverySizeClass(window.get(), [&](int size) {
            Probe* view = open(120);
            QVERIFY(view);
            // The first page is served and the second never answers, which holds the screen on the
            // text of the first page while the picture is taken.
            server->injectFault("MobilePersonne", Fault::Hang, 1);
            charger(view);
            QVERIFY(waitUntil([&] { return !waitTexts.isEmpty(); }, 10000));
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/chargement_attente_%1.png").arg(size));
            // QtTest calls cleanup() and init() only around the whole test function, so each
            // picture has to restore the common state itself.
            cleanup();
            init();
            view = open(120);
            QVERIFY(view);
            server->injectFault("MobilePersonne", Fault::Http500, 1);
            charger(view);
            QVERIFY(waitUntil([] { return openMessage() != nullptr; }, 10000));
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/chargement_timeout_%1.png").arg(size));
            cleanup();
            init();
        });
    }
};

POINTAGE_TEST_MAIN(TestChargementRun)
#include "tst_chargementrun.moc"
