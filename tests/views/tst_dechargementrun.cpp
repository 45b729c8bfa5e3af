/*
 * Runs the unloading of entered days from listeFichiersView and compares the messages, the local
 * tables and the calls the server received. Each test seeds days, opens the view and clicks the
 * next button; the run then sends records in batches, asks about each completed day and ends with
 * a count or an error message. The tests follow it by alternating next(), which waits for a
 * message, and tap(), which answers it and waits until it has gone. init() gives each test empty
 * days, a fresh server and a fixed clock, and cleanup() takes them away again.
 */
#include "ScreenFixture.h"
#include "SimulatorFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "comps/BottomBar.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/handler.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "platform/Clock.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/listeFichiersView.h"

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The unloading of the chosen days from the day list, against the simulated
// server, which refuses every record of the child C02.
namespace {
using Fault = SimulatedServer::Fault;

const QDate DAY1(2027, 1, 4);
const QDate DAY2(2027, 1, 5);
const QDate DAY3(2027, 1, 6);

int count(const QString& sql, const SqlParameters& params = {}) {
    return unloadQuery(sql, params).data.value(0).value(0).toInt();
}

// Counts the records with an unloading date. Those the server refused carry one as well: a day of
// 120 records with 3 refused gives 120 here, not 117.
int unloadedOn(const QDate& day) {
    return count("SELECT count(*) FROM MB_POINTAGE WHERE DateDecharg IS NOT NULL AND Jour = :j",
                 {{":j", day.toString("yyyy-MM-dd")}});
}

bool finished(const QDate& day) {
    pointageHandler store;
    return store.isTermine(day);
}

// The number of records in each batch, in the order of arrival, which reveals how a day was
// divided.
QList<int> batchSizes(const SimulatedServer& server) {
    QList<int> sizes;
    for (const auto& batch : server.receivedBatches())
        sizes << int(batch.size());
    return sizes;
}

// The scenario of the unloading tests where C02's activity ACT and its
// elements E1 to E3 carry these labels, which the rejections repeat.
QJsonObject withLabels(const QString& activity, const QString& element) {
    QJsonObject scenario = unloadScenario(40);
    QJsonArray children = scenario.value("enfants").toArray();
    // Qt's JSON objects and arrays are values, so this is a copy. The changed child has to be put
    // back into the array and the array into the scenario, as done at the end, or the labels would
    // be lost.
    QJsonObject c02 = children.at(1).toObject();
    QJsonArray elements;
    for (int e = 1; e <= 3; ++e)
        elements.append(QJsonObject{{"CodeElement", QString("E%1").arg(e)},
                                    {"LibelleElem", element},
                                    {"TypePtg", "N"},
                                    {"ordre", e}});
    c02.insert("ListeActivites", QJsonArray{QJsonObject{{"CodeActi", "ACT"},
                                                        {"LibelleActi", activity},
                                                        {"TypePtg", "P"},
                                                        {"IsTap", 0},
                                                        {"ordre", 1},
                                                        {"ListeElements", elements}}});
    children.replace(1, c02);
    scenario.insert("enfants", children);
    return scenario;
}

// The day is written in full in French, as in "Lundi 4 Janvier 2027".
QString question(const QString& day) {
    return "Voulez-vous marquer la journée du " + day + " comme \"terminé\" ?";
}
} // namespace

class TestDechargementRun : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    std::unique_ptr<SimulatedServer> server;

    ViewNavigator* navigator() { return window->navigator(); }

    // Pushes the day list in its unloading context. The result is null when another view is on
    // top, so callers check it before use.
    listeFichiersView* open() {
        ScreenParams params;
        params.contxt = "dechargement";
        navigator()->pushView(ViewFactory::of<listeFichiersView>(), params);
        return qobject_cast<listeFichiersView*>(navigator()->activeView());
    }

    // The next message or question, once the wait is over.
    static popupInfo* next() {
        if (!waitUntil([] { return openMessage() != nullptr; }, 10000))
            return nullptr;
        return openMessage();
    }

    // Taps a button of the message shown and waits until it is gone.
    static void tap(QPushButton* popupInfo::*button) {
        popupInfo* shown = openMessage();
        QVERIFY(shown);
        QTest::mouseClick(shown->*button, Qt::LeftButton);
        QVERIFY(waitUntil([shown] { return openMessage() != shown; }));
    }

private slots:
    void initTestCase() {
        buildUnloadTables();
        window = openWindow();
    }

    void init() {
        clearDays();
        handler::removeWsl();
        // In this scenario the server refuses C02, so a day seeded with one child passes whole,
        // while a day with two or more has refusals.
        server = startSimulator(unloadScenario(40));
        QVERIFY(server);
        parametreHandler settings;
        settings.setParametre("PA_URL", server->baseUrl().toString());
        settings.setParametre("PA_CODE", "TAB1");
        settings.setParametre("PA_AUTH", "false");
        settings.setParametre("PA_TYPPTG", "C");
        // The day after the last seeded one, which keeps the three days in the past whatever the
        // real date.
        Clock::set(QDateTime(QDate(2027, 1, 7), QTime(9, 0)));
    }

    // The views go before the server they call. The clock is global and has to be released, or the
    // fixed date would outlive the test.
    void cleanup() {
        PopUpUtils::closeAllPopups();
        navigator()->popToFirstView();
        QCoreApplication::processEvents();
        server.reset();
        Clock::reset();
    }

    void aDayInBatchesOneQuestionThenTheCountAndItsDetails() {
        QVERIFY(server->loadScenario(withLabels("Accueil", "Accueil")));
        // Forty children with three records each, 120 in all. With at most 50 in a batch that
        // makes 50, 50 and 20.
        seedEnteredDay(DAY1, 40, 3);
        listeFichiersView* view = open();
        QVERIFY(view);
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        // Read right after the click, with no wait: the indicator must be up before the first
        // answer comes.
        QVERIFY(view->waitIndicator);
        QCOMPARE(view->waitIndicator->msg->text(), QString("En attente des données ..."));
        popupInfo* shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->Type, popupInfo::TYPE_DECHARG);
        QCOMPARE(shown->labelPopup->text(), question("Lundi 4 Janvier 2027"));
        // The question comes only once the whole day has been sent, and once for the three
        // batches.
        QCOMPARE(batchSizes(*server), QList<int>({50, 50, 20}));
        QVERIFY(!view->waitIndicator || !view->waitIndicator->isVisible());
        tap(&popupInfo::btn2);
        QVERIFY(finished(DAY1));

        // C02's three records were refused.
        shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->Type, popupInfo::TYPE_DETAILS_DECHARGEMENT);
        // The first number leaves out the refusals, 120 - 3 = 117. The day leaves the list all the
        // same, as the next check confirms.
        QCOMPARE(shown->labelPopup->text(), QString("Nombres de pointages traités : 117/120"));
        QVERIFY(view->_fichiers.isEmpty());
        QVERIFY(!view->botBar->nextBtn->isEnabled());
        QCOMPARE(shown->btnPopup->text(), QString("Détails..."));
        // The first click unfolds the details in the same message and turns the button into "Ok";
        // only a second click closes it. That is why tap(), which waits for the message to go,
        // cannot be used here.
        QTest::mouseClick(shown->btnPopup, Qt::LeftButton);
        QCOMPARE(openMessage(), shown);
        QVERIFY(shown->txtBox->isVisible());
        QCOMPARE(shown->btnPopup->text(), QString("Ok"));
        // Equal labels name the activity once; the entries in the order received.
        const QString entry = "\n(04/01/2027) Accueil - (FC02) NOM2 Prénom 2 :\n  Inscription close";
        QCOMPARE(shown->txtBox->toPlainText(), entry + entry + entry);
        // Ok closes it; no day is left: back home.
        const int depth = navigator()->length();
        tap(&popupInfo::btnPopup);
        QCOMPARE(navigator()->length(), depth - 1);
    }

    void answersForAllDaysHoldForALaterRun_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("marked");
        QTest::newRow("oui pour tous") << "btn3" << true;
        QTest::newRow("non pour tous") << "btn4" << false;
    }
    void answersForAllDaysHoldForALaterRun() {
        QFETCH(QString, answer);
        QFETCH(bool, marked);
        // One record each, for a child the server accepts, so the count is full and the final
        // message is the simple one without details.
        for (const QDate& day : {DAY1, DAY2, DAY3})
            seedEnteredDay(day, 1, 1);
        listeFichiersView* view = open();
        QVERIFY(view);
        // The third day waits for a later run.
        tapRow(view->lstFichiers, 2);
        QCOMPARE(chosenDays(view), QList<bool>({true, true, false}));
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(next());
        // The data rows carry the button's name as text; here it becomes the member pointer that
        // tap() expects.
        tap(answer == "btn3" ? &popupInfo::btn3 : &popupInfo::btn4);
        // The second day is not asked about.
        popupInfo* shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->Type, popupInfo::TYPE_SIMPLE);
        QCOMPARE(shown->labelPopup->text(), QString("Nombres de pointages traités : 2/2"));
        // The answer is kept in the view itself, which is why it still holds for the second run
        // made from the same screen.
        QCOMPARE(view->paramDech, marked ? listeFichiersView::TERMINE_OUI : listeFichiersView::TERMINE_NON);
        tap(&popupInfo::btnPopup);
        // A day is left: the screen stays, nothing chosen.
        QCOMPARE(navigator()->activeView(), view);
        // The two unloaded days have left the list and the third keeps its unchosen state, so the
        // next button is disabled until it is tapped.
        QCOMPARE(chosenDays(view), QList<bool>({false}));
        QVERIFY(!view->botBar->nextBtn->isEnabled());

        tapRow(view->lstFichiers, 0);
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        // The first message of this run is already the count: the answer given for all days spares
        // the question.
        shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->labelPopup->text(), QString("Nombres de pointages traités : 1/1"));
        const int depth = navigator()->length();
        tap(&popupInfo::btnPopup);
        QCOMPARE(navigator()->length(), depth - 1);
        QCOMPARE(finished(DAY1), marked);
        QCOMPARE(finished(DAY2), marked);
        QCOMPARE(finished(DAY3), marked);
        // One batch for each of the three days over both runs.
        QCOMPARE(server->callCount("TraitePointages"), 3);
    }

    void eachRunCountsOnlyItsOwnRejections() {
        QVERIFY(server->loadScenario(withLabels("Accueil du soir", "Goûter")));
        // Two children a day, C01 accepted and C02 refused, so each day adds one refusal.
        for (const QDate& day : {DAY1, DAY2, DAY3})
            seedEnteredDay(day, 2, 1);
        listeFichiersView* view = open();
        QVERIFY(view);
        tapRow(view->lstFichiers, 2);
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(next());
        QCOMPARE(openMessage()->labelPopup->text(), question("Lundi 4 Janvier 2027"));
        // No for this day alone, which is why the second day is asked about in its turn.
        tap(&popupInfo::btnPopup);
        QVERIFY(next());
        QCOMPARE(openMessage()->labelPopup->text(), question("Mardi 5 Janvier 2027"));
        tap(&popupInfo::btnPopup);
        popupInfo* shown = next();
        QVERIFY(shown);
        // Two days of two records, less one refusal each. The details list them by day; the
        // activity and its element are both named here because their labels differ.
        QCOMPARE(shown->labelPopup->text(), QString("Nombres de pointages traités : 2/4"));
        QTest::mouseClick(shown->btnPopup, Qt::LeftButton);
        QCOMPARE(
            shown->txtBox->toPlainText(),
            QString("\n(04/01/2027) Accueil du soir - Goûter - (FC02) NOM2 Prénom 2 :\n  Inscription close"
                    "\n(05/01/2027) Accueil du soir - Goûter - (FC02) NOM2 Prénom 2 :\n  Inscription close"));
        tap(&popupInfo::btnPopup);
        QCOMPARE(navigator()->activeView(), view);
        QVERIFY(!finished(DAY1));

        // The second run: its own day, its own rejection.
        tapRow(view->lstFichiers, 0);
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(next());
        tap(&popupInfo::btnPopup);
        shown = next();
        QVERIFY(shown);
        // Both numbers start again: one refusal out of the two records of day 3. Carried over from
        // the first run they would give 3/6, and the details would repeat the two earlier entries.
        QCOMPARE(shown->labelPopup->text(), QString("Nombres de pointages traités : 1/2"));
        QTest::mouseClick(shown->btnPopup, Qt::LeftButton);
        QCOMPARE(
            shown->txtBox->toPlainText(),
            QString("\n(06/01/2027) Accueil du soir - Goûter - (FC02) NOM2 Prénom 2 :\n  Inscription close"));
    }

    void aFaultStopsTheRunWithAMessage_data() {
        // The fault travels as an int, which the data table can hold without registering the enum,
        // and is cast back in the test. All three kinds must end in the same message.
        QTest::addColumn<int>("fault");
        QTest::newRow("cut answer") << int(Fault::CutAnswer);
        QTest::newRow("answer without content") << int(Fault::EmptyAnswer);
        QTest::newRow("database out of reach") << int(Fault::CodeRetour1);
    }
    void aFaultStopsTheRunWithAMessage() {
        QFETCH(int, fault);
        seedEnteredDay(DAY1, 1, 1);
        seedEnteredDay(DAY2, 40, 3);
        seedEnteredDay(DAY3, 1, 1);
        listeFichiersView* view = open();
        QVERIFY(view);
        // Day 1 is the first call, day 2's batches the second and third.
        server->injectFault("TraitePointages", Fault(fault), 2);
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(next());
        tap(&popupInfo::btn2);
        popupInfo* shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->labelPopup->text(), listeFichiersView::INTERRUPTION_DECHARGEMENT);
        QVERIFY(!view->waitIndicator || !view->waitIndicator->isVisible());
        QVERIFY(finished(DAY1));
        QCOMPARE(unloadedOn(DAY1), 1);
        // The accepted batch stays recorded, although its day was cut short and is not marked as
        // finished.
        QCOMPARE(unloadedOn(DAY2), 50);
        QCOMPARE(unloadedOn(DAY3), 0);
        QVERIFY(!finished(DAY2));
        tap(&popupInfo::btnPopup);
        // The list is left as it was before the run, day 1 included, with every day still chosen.
        QCOMPARE(view->_fichiers.size(), 3);
        QCOMPARE(chosenDays(view), QList<bool>({true, true, true}));
        QVERIFY(view->botBar->nextBtn->isEnabled());
        // Nothing was sent after the faulty answer: neither the rest of day 2 nor day 3.
        QCOMPARE(server->callCount("TraitePointages"), 3);
    }

    void aRefusedDayStaysListedThenGoesOnce() {
        seedEnteredDay(DAY1, 40, 3);
        seedEnteredDay(DAY2, 1, 1);
        listeFichiersView* view = open();
        QVERIFY(view);
        // Every answer says the server could not reach its database.
        server->injectFault("TraitePointages", Fault::CodeRetour1, 0, -1);
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        popupInfo* shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->labelPopup->text(), listeFichiersView::INTERRUPTION_DECHARGEMENT);
        // The first refusal ends the run, so the other batches and day 2 are never tried.
        QCOMPARE(server->callCount("TraitePointages"), 1);
        QCOMPARE(unloadedOn(DAY1), 0);
        QVERIFY(!finished(DAY1));
        tap(&popupInfo::btnPopup);
        QCOMPARE(view->_fichiers.size(), 2);
        QCOMPARE(chosenDays(view), QList<bool>({true, true}));
        QVERIFY(view->botBar->nextBtn->isEnabled());

        // Once the server is sound, each record reaches it once.
        server->clearFaults();
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(next());
        tap(&popupInfo::btn4);
        shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->labelPopup->text(), QString("Nombres de pointages traités : 118/121"));
        // Exactly 120 + 1: the records of the refused attempt are not among those the server took,
        // and none arrives twice afterwards.
        QCOMPARE(server->receivedPointages().size(), 121);
        // All 120 are dated, C02's three refusals included, which is why 118 treated and 121
        // unloaded do not contradict each other.
        QCOMPARE(unloadedOn(DAY1), 120);
        QCOMPARE(unloadedOn(DAY2), 1);
    }

    void aFirstFaultThenDechargerRunsOnce() {
        seedEnteredDay(DAY1, 1, 1);
        listeFichiersView* view = open();
        QVERIFY(view);
        server->injectFault("TraitePointages", Fault::Http500);
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        popupInfo* shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->lab(), handler::kConnectionErrorMessage);
        // Closed without its button, so the second run starts from a view whose error message was
        // never answered.
        PopUpUtils::closeAllPopups();
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(next());
        QCOMPARE(openMessage()->labelPopup->text(), question("Lundi 4 Janvier 2027"));
        tap(&popupInfo::btn4);
        shown = next();
        QVERIFY(shown);
        QCOMPARE(shown->labelPopup->text(), QString("Nombres de pointages traités : 1/1"));
        // Only the question of this run was asked, once.
        QCOMPARE(PopUpUtils::getAllPopups(nullptr, true).size(), 1);
    }

    // Pictures of the question and the details in the three size classes,
    // when POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = renderDir();
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        inEverySizeClass(window.get(), [&](int size) {
            clearDays();
            // Three children, so that C02 is among them: without a refusal there would be no
            // details to picture.
            seedEnteredDay(DAY1, 3, 1);
            listeFichiersView* view = open();
            QVERIFY(view);
            QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
            QVERIFY(next());
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/dechargement_question_%1.png").arg(size));
            tap(&popupInfo::btnPopup);
            popupInfo* shown = next();
            QVERIFY(shown);
            QTest::mouseClick(shown->btnPopup, Qt::LeftButton);
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/dechargement_details_%1.png").arg(size));
            // Qt Test calls these two only between tests, so they are called by hand to give each
            // size class a fresh server and an empty stack. A QVERIFY that fails above leaves only
            // the lambda, for that size.
            cleanup();
            init();
        });
    }
};

POINTAGE_TEST_MAIN(TestDechargementRun)
#include "tst_dechargementrun.moc"
