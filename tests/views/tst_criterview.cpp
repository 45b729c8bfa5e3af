/*
 * Drives criterView through its buttons, rows and swipes and compares what each step shows, passes
 * on and asks of the server. A test stores its criteria with setCriteria(), supplies data with
 * connectServer() or with rows written straight into the local tables, then pushes the first step
 * with startChain(). From there the views push one another, and the test waits for the next one by
 * type and by its index compt. A loading chain ends in listeFichiersView, an attendance chain in
 * StandInView, which keeps the parameters it received. The window is shared by all tests, so
 * cleanup() empties it after each one.
 */
#include "ScreenFixture.h"
#include "SimulatorFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "comps/BottomBar.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "comps/ptgPresenceButton.h"
#include "handler/critereHandler.h"
#include "handler/handler.h"
#include "handler/parametreHandler.h"
#include "handler/restrictionDateHandler.h"
#include "model/CriterePersistenceList.h"
#include "model/tovakSkin.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/IconItemRenderer.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "simulator/SimulatorScenario.h"
#include "utils/PopUpUtils.h"
#include "views/criterView.h"
#include "views/listeFichiersView.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>

// The chain of criterion steps, in its loading context against the
// simulated server and in its attendance context over local records.
namespace {
// Local midnight, not UTC: the views receive days this way while sentDays() expects midnight UTC,
// so a wrong conversion between the two becomes visible.
QDateTime localDay(int month, int d) {
    return QDateTime(QDate(2027, month, d), QTime(0, 0));
}

// Replaces the stored criteria; the position in the list becomes the order, starting at 1. The
// select names are built from the code, so "GRP" reads CodeGRP and LibelleGRP, the columns the
// attendance tests fill. A failing QVERIFY leaves only this helper: the test is marked failed but
// its body runs on.
void setCriteria(const QList<QPair<QString, QString>>& codes) {
    critereHandler store;
    store.deleteCritere();
    int ordre = 0;
    for (const auto& [code, label] : codes) {
        critere c;
        c.setCodeCritere(code);
        c.setLibelle(label);
        c.setSelectCode("Code" + code);
        c.setSelectLibelle("Libelle" + code);
        c.setordre(++ordre);
        QVERIFY(store.setCritere(c));
    }
}

// Two children on 4 to 6 January 2027: Léa at school A with four
// activities, Hugo at school B with the meal; one structure for all.
QJsonObject chainScenario() {
    // One activity with one record on each of the three days. The expected totals follow from
    // this: five activities over three days give 15 records, over 4 and 5 January 10.
    auto activity = [](const QString& code, const QString& label, const QString& ecole, int ordre) {
        return QJsonObject{
            {"CodeStr", "PERI"},
            {"LibelleStr", "Périscolaire"},
            {"CodeEcole", ecole},
            {"LibelleEcole", ecole == "ECA" ? "École \"A\" 100%" : "École B"},
            {"CodeGroupe", "PET"},
            {"LibelleGroupe", "Les Petits"},
            {"CodeActi", code},
            {"LibelleActi", label},
            {"DateDebut", "2027-01-04"},
            {"DateFin", "2027-01-06"},
            {"TypePtg", "P"},
            {"IsTap", 0},
            {"ordre", ordre},
            {"ListeElements",
             QJsonArray{QJsonObject{
                 {"CodeElement", "E"},
                 {"LibelleElem", label},
                 {"TypePtg", "N"},
                 {"ordre", 1},
                 {"ListePointages",
                  QJsonArray{QJsonObject{{"jours", QJsonArray{"2027-01-04", "2027-01-05", "2027-01-06"}},
                                         {"IndicateurPrevu", "P"}}}}}}}};
    };
    const QJsonArray lea{activity("CANT", "Cantine", "ECA", 1), activity("GARM", "Garderie matin", "ECA", 2),
                         activity("GARS", "Garderie soir", "ECA", 3), activity("ETUD", "Étude", "ECA", 4)};
    return QJsonObject{
        {"tablettes", QJsonArray{QJsonObject{{"CodeTab", "TAB1"}}}},
        {"enfants",
         QJsonArray{
             QJsonObject{{"CodePers", "E1"}, {"Nom", "MARTIN"}, {"TypeIns", "ENF"}, {"ListeActivites", lea}},
             QJsonObject{{"CodePers", "E2"},
                         {"Nom", "DUBOIS"},
                         {"TypeIns", "ENF"},
                         {"ListeActivites", QJsonArray{activity("CANT", "Cantine", "ECB", 1)}}}}},
    };
}

// The selection flags in the order of dp, which the tests compare with the order of the rows.
QList<bool> ticks(criterView* step) {
    QList<bool> out;
    for (const auto& value : step->dp)
        out << value->selected();
    return out;
}

// One text for each criterion, such as "ECOLE:ECA,ECB". A missing list gives "null" and an empty
// one gives nothing, so the two cannot be confused in a comparison; a criterion with no value
// chosen still appears, as "ECOLE:".
QStringList chosenCriteria(const std::shared_ptr<CritereList>& list) {
    QStringList out;
    if (!list)
        return {"null"};
    for (const auto& c : *list) {
        QStringList values;
        for (const auto& v : c->Restrictions())
            values << v->CodeRestri;
        out << c->CodeCritere() + ":" + values.join(",");
    }
    return out;
}

// The UTC days of every request of the operation, as the server read them;
// a request whose dates are not exactly midnight UTC is marked.
QStringList sentDays(const SimulatedServer& server, const QString& operation) {
    QStringList out;
    for (const auto& request : server.requests(operation)) {
        QStringList both;
        for (const char* field : {"DateDebut", "DateFin"}) {
            const QString text = request.arguments.value(QLatin1String(field)).toString();
            const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
            // Only the day remains when the moment is midnight UTC. Otherwise the raw text is
            // added, so that a date sent as 2027-01-03T23:00Z fails the comparison and displays
            // its hour in the failure message.
            both << SimulatorScenario::dayOf(text).toString(Qt::ISODate) +
                        (moment.toUTC().time() == QTime(0, 0) ? QString() : " at " + text);
        }
        out << both.join(" - ");
    }
    return out;
}
} // namespace

// The tests share one window for the whole run, while a simulated server exists only in those that
// call connectServer().
class TestCriterView : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    std::unique_ptr<SimulatedServer> server;

    ViewNavigator* navigator() { return window->navigator(); }

    template <class V> V* active() { return qobject_cast<V*>(navigator()->activeView()); }

    // Waits until a step or screen of that kind is on top with no wait indicator.
    template <class V> V* settled() {
        V* screen = nullptr;
        // The active view is read again at each try, because a step may replace itself while the
        // wait goes on. On a timeout screen may still point to a view covered by a popup, hence
        // the test of ok below instead of a test of the pointer.
        const bool ok = waitUntil([&] {
            screen = active<V>();
            return screen && !PopUpUtils::hasVisiblePopups();
        });
        return ok ? screen : nullptr;
    }

    // Pushes step 0 with no parent criteria set. The loading context uses debut and fin, the
    // attendance context date; callers pass an empty value for what their context does not use.
    void startChain(const QString& contxt, const QDateTime& debut, const QDateTime& fin,
                    const QDateTime& date) {
        ScreenParams params;
        params.contxt = contxt;
        params.compt = 0;
        params.debut = debut;
        params.fin = fin;
        params.date = date;
        navigator()->pushView(ViewFactory::of<criterView>(), params);
    }

    // The server has to run before PA_URL is written, since its address is read from it. PA_CODE
    // matches the only tablet of chainScenario(), TAB1.
    void connectServer(const QJsonObject& scenario) {
        handler::removeWsl();
        server = startSimulator(scenario);
        QVERIFY(server);
        parametreHandler settings;
        settings.setParametre("PA_URL", server->baseUrl().toString());
        settings.setParametre("PA_CODE", "TAB1");
    }

private slots:
    void initTestCase() {
        // Replaces the screen that follows the last attendance step, so the tests can read the
        // parameters handed over without building the real list of persons.
        criterView::listePersonnesFactory() = ViewFactory::of<StandInView>();
        window = openWindow();
        restrictionDateHandler build;
    }

    // Qt Test calls this after each test, a failed one included. Popups and views go first and
    // pending events are handled before the server is destroyed, so no view is left on the stack
    // when its server disappears. PA_AFFCRI returns to "L", display by label, because one test
    // switches it to "C", display by code.
    void cleanup() {
        PopUpUtils::closeAllPopups();
        navigator()->popToFirstView();
        QCoreApplication::processEvents();
        server.reset();
        parametreHandler().setParametre("PA_AFFCRI", "L");
    }

    void loadingChainKeepsTheChosenDays() {
        // Logged because the outcome can depend on the zone: east of Greenwich, local midnight of
        // 4 January is still 3 January in UTC, and a plain conversion would ask for the wrong day.
        qInfo("time zone: %s", QTimeZone::systemTimeZoneId().constData());
        setCriteria({{"ECOLE", "Ecole"}, {"STR", "Structure"}, {"ACTI", "Activité"}});
        connectServer(chainScenario());
        const QDateTime debut = localDay(1, 4);
        // One day short of the scenario's last, so that a period ignored or shifted alters the
        // counts.
        const QDateTime fin = localDay(1, 5);
        startChain("chargement", debut, fin, {});

        criterView* ecoles = settled<criterView>();
        QVERIFY(ecoles);
        QCOMPARE(ecoles->titleBar->text(), QString("Sélection du critère : Ecole"));
        // Labels as they stand, quotes and "%" included; ordered by label.
        QCOMPARE(rowLabels(ecoles->lstCritere), QStringList({"École \"A\" 100%", "École B"}));
        // The count is of records, not of children: Léa alone has four activities on two days, 4 x
        // 2 = 8. Hugo's meals add 2, which makes the 10 of the bottom bar.
        QCOMPARE(static_cast<IconItemRenderer*>(rowAt(ecoles->lstCritere, 0))->message(),
                 QString("8 enfants"));
        QCOMPARE(ticks(ecoles), QList<bool>({true, true}));
        QVERIFY(ecoles->selAll->selected());
        QCOMPARE(ecoles->botBar->bot->text(), QString("10 pointage(s)"));
        QTest::mouseClick(ecoles->botBar->nextBtn, Qt::LeftButton);

        // The structure has one value: its step passes by itself.
        criterView* activites = nullptr;
        // settled() would not do here: the step just left and the structure step are criterView
        // too. Only compt tells that the third criterion has been reached.
        QVERIFY(waitUntil([&] {
            activites = active<criterView>();
            return activites && activites->compt == 2 && !PopUpUtils::hasVisiblePopups();
        }));
        // Cantine exists in both schools but makes one row. "Étude" comes last because the
        // accented letter sorts after the plain ones.
        QCOMPARE(rowLabels(activites->lstCritere),
                 QStringList({"Cantine", "Garderie matin", "Garderie soir", "Étude"}));
        QCOMPARE(chosenCriteria(activites->listParents), QStringList({"ECOLE:ECA,ECB", "STR:PERI"}));
        // Two of four left chosen.
        tapRow(activites->lstCritere, 0);
        // All values start chosen, so these taps remove Cantine and Étude. The two Garderie
        // activities over two days leave 4 records, all of them Léa's.
        tapRow(activites->lstCritere, 3);
        QCOMPARE(ticks(activites), QList<bool>({false, true, true, false}));
        QCOMPARE(activites->botBar->bot->text(), QString("4 pointage(s)"));
        QTest::mouseClick(activites->botBar->nextBtn, Qt::LeftButton);

        listeFichiersView* days = settled<listeFichiersView>();
        QVERIFY(days);
        QCOMPARE(days->debut, debut);
        QCOMPARE(days->fin, fin);
        QCOMPARE(chosenCriteria(days->listParents),
                 QStringList({"ECOLE:ECA,ECB", "STR:PERI", "ACTI:GARM,GARS"}));
        // Every request asked for the chosen days, exactly.
        QCOMPARE(sentDays(*server, "MobileRestrictionDate"), QStringList(3, "2027-01-04 - 2027-01-05"));
        QCOMPARE(sentDays(*server, "TotalJour"), QStringList({"2027-01-04 - 2027-01-05"}));
        // One entry for each day of the period.
        QCOMPARE(days->_fichiers.size(), 2);

        // Back: the step shows what the user left, without a request.
        QTest::mouseClick(days->botBar->precBtn, Qt::LeftButton);
        activites = settled<criterView>();
        QVERIFY(activites);
        QCOMPARE(activites->compt, 2);
        // The choice is restored as it was left, not reset to everything chosen as on a first
        // display.
        QCOMPARE(ticks(activites), QList<bool>({false, true, true, false}));
        QVERIFY(activites->selAll->selected());
        QCOMPARE(activites->botBar->bot->text(), QString("4 pointage(s)"));
        // ACTI is gone from the parents: going back takes away the criterion that this step had
        // added when it was left.
        QCOMPARE(chosenCriteria(activites->listParents), QStringList({"ECOLE:ECA,ECB", "STR:PERI"}));
        QVERIFY(activites->botBar->nextBtn->isEnabled());

        // Back again: the step that passed by itself is passed.
        QTest::mouseClick(activites->botBar->precBtn, Qt::LeftButton);
        ecoles = settled<criterView>();
        QVERIFY(ecoles);
        QCOMPARE(ecoles->compt, 0);
        QCOMPARE(chosenCriteria(ecoles->listParents), QStringList());
        // Still the three requests of the way forward, so neither step back asked the server
        // again.
        QCOMPARE(server->requests("MobileRestrictionDate").size(), 3);

        // Forward again: the criterion is appended afresh, once.
        tapRow(ecoles->lstCritere, 1);
        // The tap removed École B, leaving Léa's 4 x 2 records.
        QCOMPARE(ecoles->botBar->bot->text(), QString("8 pointage(s)"));
        QTest::mouseClick(ecoles->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(waitUntil([&] {
            activites = active<criterView>();
            return activites && activites->compt == 2 && !PopUpUtils::hasVisiblePopups();
        }));
        // ECOLE appears once and with the new choice. Had the earlier entry stayed in the list, it
        // would stand here twice.
        QCOMPARE(chosenCriteria(activites->listParents), QStringList({"ECOLE:ECA", "STR:PERI"}));
        // The three earlier requests plus one each for STR and ACTI, which are loaded anew because
        // the choice above them changed.
        QCOMPARE(sentDays(*server, "MobileRestrictionDate"), QStringList(5, "2027-01-04 - 2027-01-05"));
    }

    void selectAllAndDisplayedCodes() {
        setCriteria({{"ECOLE", "Ecole"}, {"ACTI", "Activité"}});
        parametreHandler().setParametre("PA_AFFCRI", "C");
        connectServer(chainScenario());
        startChain("chargement", localDay(1, 4), localDay(1, 6), {});
        criterView* step = settled<criterView>();
        QVERIFY(step);
        QCOMPARE(rowLabels(step->lstCritere), QStringList({"ECA", "ECB"}));
        // Everything is chosen at first, so the first click on selAll clears the choice and the
        // second restores it.
        QTest::mouseClick(step->selAll, Qt::LeftButton);
        QCOMPARE(ticks(step), QList<bool>({false, false}));
        QCOMPARE(step->botBar->bot->text(), QString("0 pointage(s)"));
        QVERIFY(!step->botBar->nextBtn->isEnabled());
        QTest::mouseClick(step->selAll, Qt::LeftButton);
        QCOMPARE(ticks(step), QList<bool>({true, true}));
        // Over the full period: Léa 4 x 3 = 12 and Hugo 3.
        QCOMPARE(step->botBar->bot->text(), QString("15 pointage(s)"));
        QVERIFY(step->botBar->nextBtn->isEnabled());
        // A tap on the last value chosen disables the next button.
        QTest::mouseClick(step->selAll, Qt::LeftButton);
        // Starting from nothing chosen, the first tap chooses ECB and enables the button, the
        // second one removes it again.
        tapRow(step->lstCritere, 1);
        QVERIFY(step->botBar->nextBtn->isEnabled());
        tapRow(step->lstCritere, 1);
        QVERIFY(!step->botBar->nextBtn->isEnabled());
        // A swipe to the left goes on all the same, with no value chosen.
        swipe(step->lstCritere, -200);
        criterView* next = nullptr;
        // Arrival at the next step is all that is awaited; whether its values have come does not
        // matter, since the parents are set when it is pushed.
        QVERIFY(waitUntil([&] { return (next = active<criterView>()) && next->compt == 1; }));
        QCOMPARE(chosenCriteria(next->listParents), QStringList({"ECOLE:"}));
    }

    void noValueInThePeriodGoesBack() {
        setCriteria({{"ECOLE", "Ecole"}});
        connectServer(chainScenario());
        const int before = navigator()->length();
        // The scenario has records on 4 to 6 January only, so the server answers properly but with
        // no value.
        startChain("chargement", localDay(1, 10), localDay(1, 11), {});
        QVERIFY(waitUntil([] { return openMessage() != nullptr; }));
        popupInfo* message = openMessage();
        QCOMPARE(message->labelPopup->text(), criterView::AUCUN_POINTAGE);
        QTest::mouseClick(message->btnPopup, Qt::LeftButton);
        // Closing the message also removes the step, which would have nothing to display; the
        // depth returns to that before startChain().
        QVERIFY(waitUntil([&] { return navigator()->length() == before; }));
        QVERIFY(!PopUpUtils::hasVisiblePopups());
    }

    void aFaultLeavesTheStepUsable() {
        setCriteria({{"ECOLE", "Ecole"}});
        connectServer(chainScenario());
        server->injectFault("MobileRestrictionDate", SimulatedServer::Fault::Http500);
        startChain("chargement", localDay(1, 4), localDay(1, 5), {});
        QVERIFY(waitUntil([] { return openMessage() != nullptr; }));
        popupInfo* message = openMessage();
        QCOMPARE(message->labelPopup->text(), handler::kConnectionErrorMessage);
        criterView* step = active<criterView>();
        QVERIFY(step);
        // Both outcomes count as finished: the indicator may be destroyed already or merely
        // hidden.
        QVERIFY(step->waitIndicator.isNull() || !step->waitIndicator->isVisible());
        QCOMPARE(step->titleBar->text(), QString());
        QCOMPARE(step->botBar->bot->text(), QString("0 pointage(s)"));
        // The button stays enabled with 0 records after a fault, unlike in a loaded step whose
        // values have all been removed.
        QVERIFY(step->botBar->nextBtn->isEnabled());
    }

    void attendanceChain() {
        setCriteria({{"GRP", "Groupe"}, {"ECOLE", "Ecole"}});
        clearDays();
        // The same three children on two days: with a single day asked for, the total must be 3.
        // Without the filter on the date it would be 6.
        addDayInState(QDate(2027, 3, 10), 1, 3);
        addDayInState(QDate(2027, 3, 11), 1, 3);
        // C01 and C02 are "Les Petits" of two schools; C03 is a "Grand".
        for (const QString& table : {"MB_POINTAGE", "MB_ACTIVITE"}) {
            // Without a WHERE clause this sets every row to the group PET and the school ECA; the
            // two updates below then move C02 and C03. Both tables receive the same values.
            unloadQuery("UPDATE " + table +
                        " SET CodeGRP = 'PET', LibelleGRP = 'Les Petits', CodeEcole = "
                        "'ECA', LibelleEcole = 'École A'");
            unloadQuery("UPDATE " + table +
                        " SET CodeEcole = 'ECB', LibelleEcole = 'École B' WHERE CodePers = 'C02'");
            unloadQuery("UPDATE " + table +
                        " SET CodeGRP = 'GRA', LibelleGRP = 'Les Grands', CodeEcole = 'ECC', "
                        "LibelleEcole = 'École C' WHERE CodePers = 'C03'");
        }
        const QDateTime day = localDay(3, 11);
        startChain("pointage", {}, {}, day);
        criterView* groupes = settled<criterView>();
        QVERIFY(groupes);
        QCOMPARE(groupes->compt, 0);
        QCOMPARE(rowLabels(groupes->lstCritere), QStringList({"Les Grands", "Les Petits"}));
        QCOMPARE(groupes->botBar->bot->text(), QString("3 pointage(s)"));
        // Removes "Les Grands", and with it C03, the only child of École C; that school must
        // therefore be missing from the next step.
        tapRow(groupes->lstCritere, 0);
        QTest::mouseClick(groupes->botBar->nextBtn, Qt::LeftButton);

        criterView* ecoles = nullptr;
        QVERIFY(waitUntil([&] { return (ecoles = active<criterView>()) && ecoles->compt == 1; }));
        QCOMPARE(ecoles->titleBar->text(), QString("Sélection du critère : Ecole"));
        // Counted among the "Petits" only.
        QCOMPARE(rowLabels(ecoles->lstCritere), QStringList({"École A", "École B"}));
        tapRow(ecoles->lstCritere, 1);
        // Cleared before the click, so the parameters read below can only come from this hand-over
        // and not from an earlier test.
        StandInView::lastData = {};
        QTest::mouseClick(ecoles->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return navigator()->activeView()->objectName() == "StandInView"; }));
        const ScreenParams* params = StandInView::lastData.params();
        QVERIFY(params);
        QCOMPARE(params->contxt, QString("pointage"));
        // Two steps, 0 and 1, have been passed, so the index handed on is one beyond the last
        // criterion.
        QCOMPARE(params->compt, 2);
        QCOMPARE(params->date, day);
        // The attendance context carries a single date; the period stays invalid from start to
        // end.
        QVERIFY(!params->debut.isValid());
        QCOMPARE(chosenCriteria(params->listParents), QStringList({"GRP:PET", "ECOLE:ECA"}));
    }

    void attendanceStepWithOneValuePassesBothWays() {
        setCriteria({{"GRP", "Groupe"}, {"ECOLE", "Ecole"}});
        clearDays();
        addDayInState(QDate(2027, 3, 10), 1, 2);
        for (const QString& table : {"MB_POINTAGE", "MB_ACTIVITE"}) {
            // One group for both children but two schools, so only the first criterion can pass by
            // itself.
            unloadQuery("UPDATE " + table +
                        " SET CodeGRP = 'PET', LibelleGRP = 'Les Petits', CodeEcole = 'ECA'");
            unloadQuery("UPDATE " + table + " SET CodeEcole = 'ECB' WHERE CodePers = 'C02'");
        }
        const int before = navigator()->length();
        startChain("pointage", {}, {}, localDay(3, 10));
        criterView* ecoles = settled<criterView>();
        QVERIFY(ecoles);
        // The first step displayed is already the second criterion, and GRP:PET was added to its
        // parents without a tap.
        QCOMPARE(ecoles->compt, 1);
        QCOMPARE(chosenCriteria(ecoles->listParents), QStringList({"GRP:PET"}));
        QTest::mouseClick(ecoles->botBar->precBtn, Qt::LeftButton);
        // Going back from step 1 passes over the group step as well. Stopping there would send the
        // user forward again at once, since it has a single value.
        QVERIFY(waitUntil([&] { return navigator()->length() == before; }));
    }

    // Pictures of a step in the three size classes, for a person to look
    // at, when POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        setCriteria({{"ECOLE", "Ecole"}});
        clearDays();
        addDayInState(QDate(2027, 3, 10), 1, 3);
        for (const QString& table : {"MB_POINTAGE", "MB_ACTIVITE"}) {
            unloadQuery("UPDATE " + table + " SET CodeEcole = 'ECA', LibelleEcole = 'École \"A\" 100%'");
            unloadQuery("UPDATE " + table +
                        " SET CodeEcole = 'ECB', LibelleEcole = 'École B' WHERE CodePers = 'C02'");
        }
        const QList<QSize> sizes{{800, 600}, {1024, 768}, {1280, 800}};
        for (int size = 0; size < 3; ++size) {
            // The index is the size class, and sizes holds a window size for each in the same
            // order. The class is set before the step is built.
            tovakSkin::getInstance()->setCurrentSize(size);
            window->resize(sizes[size]);
            startChain("pointage", {}, {}, localDay(3, 10));
            criterView* step = settled<criterView>();
            QVERIFY(step);
            // Removes one of the two rows, so that the picture has a chosen and an unchosen value.
            tapRow(step->lstCritere, 1);
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/criterview_%1.png").arg(size));
            navigator()->popToFirstView();
        }
        // cleanup() does not touch the size class or the window size, so they are set here for the
        // test that follows.
        tovakSkin::getInstance()->setCurrentSize(1);
        window->resize(1024, 700);
    }

    void noCriterionPassesOnAtOnce() {
        setCriteria({});
        StandInView::lastData = {};
        startChain("pointage", {}, {}, localDay(3, 10));
        QVERIFY(waitUntil([&] { return navigator()->activeView()->objectName() == "StandInView"; }));
        QVERIFY(!PopUpUtils::hasVisiblePopups());
        // The step without a criterion still counts as step 0, hence 1 and not 0. The list of
        // parents exists but is empty.
        QCOMPARE(StandInView::lastData.params()->compt, 1);
        QCOMPARE(chosenCriteria(StandInView::lastData.params()->listParents), QStringList());

        // Loading: straight to the day list, with no wait indicator of the step left.
        connectServer(chainScenario());
        navigator()->popToFirstView();
        startChain("chargement", localDay(1, 4), localDay(1, 5), {});
        listeFichiersView* days = settled<listeFichiersView>();
        QVERIFY(days);
        QCOMPARE(days->_fichiers.size(), 2);
        // With no criterion there is nothing to ask values for; the day list alone talks to the
        // server.
        QCOMPARE(server->requests("MobileRestrictionDate").size(), 0);
        // Back from the day list skips the step that had nothing to show.
        const int before = navigator()->length();
        QTest::mouseClick(days->botBar->precBtn, Qt::LeftButton);
        // Two views leave the stack in one click, the day list and the empty step beneath it. Were
        // only one removed, the empty step would pass on again and the user could not get back.
        QCOMPARE(navigator()->length(), before - 2);
    }
};

// A class with Q_OBJECT defined in a .cpp needs its moc output included after the class, as the
// line below does.
POINTAGE_TEST_MAIN(TestCriterView)
#include "tst_criterview.moc"
