/*
 * Drives the day list through a real window in its three contexts, "pointage", "chargement" and
 * "dechargement", with mouse clicks, taps and swipes, and checks rows, choices, texts, stored
 * records and navigation. Each test first puts days in a given state into the local database, then
 * open() pushes the view and waits for it to finish loading; menu() and answer() then work the
 * drop-down and the message box. Only the "chargement" tests also need a simulated server, which
 * openChargement() starts and sets up before opening the view. The window lives for the whole run,
 * so cleanup() has to bring the navigator back to its first view after each test.
 */
#include "ScreenFixture.h"
#include "SimulatorFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "comps/BottomBar.h"
#include "comps/popupInfo.h"
#include "comps/ptgPresenceButton.h"
#include "handler/handler.h"
#include "handler/parametreHandler.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/widgets/IconItemRenderer.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/criterView.h"
#include "views/listeFichiersView.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

// The day list in its three contexts, driven as a user does.
namespace {
// March 2027 holds the days of the "pointage" and "dechargement" tests, around the fixed today of
// 10 March. The expected labels spell out the weekday, so changing the year or month here breaks
// them.
QDate march(int d) {
    return QDate(2027, 3, d);
}
// January 2027 is kept for "chargement", whose days have to match the server scenario and the
// period set in open().
QDate january(int d) {
    return QDate(2027, 1, d);
}

// One child with a meal on 4 to 7 January 2027: the server counts one child a day.
QJsonObject fourDayScenario() {
    // The activity's dates and the list of "jours" further down span the same four days that
    // open() asks for. Change one and the others must follow, or rows and counts in the
    // "chargement" tests no longer fit.
    QJsonObject activity{{"CodeActi", "CANT"},
                         {"LibelleActi", "Restauration scolaire"},
                         {"DateDebut", "2027-01-04"},
                         {"DateFin", "2027-01-07"},
                         {"TypePtg", "P"},
                         {"IsTap", 0},
                         {"ordre", 1},
                         {"CodeGroupe", "PET"}};
    activity.insert(
        "ListeElements",
        QJsonArray{QJsonObject{
            {"CodeElement", "REPAS"},
            {"LibelleElem", "Repas"},
            {"TypePtg", "N"},
            {"ordre", 1},
            {"ListePointages", QJsonArray{QJsonObject{{"jours", QJsonArray{"2027-01-04", "2027-01-05",
                                                                           "2027-01-06", "2027-01-07"}},
                                                      {"IndicateurPrevu", "P"}}}}}});
    // "TAB1" has to equal the PA_CODE setting written in openChargement().
    return QJsonObject{
        {"tablettes", QJsonArray{QJsonObject{{"CodeTab", "TAB1"}}}},
        {"enfants", QJsonArray{QJsonObject{{"CodePers", "E1"},
                                           {"Nom", "MARTIN"},
                                           {"Prenom", "Léa"},
                                           {"TypeIns", "ENF"},
                                           {"ListeActivites", QJsonArray{activity}}}}},
    };
}

// Converted to QImage because that type compares pixel by pixel with ==, which QPixmap does not
// offer.
QImage tick(bool selected) {
    return tovakSkin::getInstance()->getDecorator(selected).toImage();
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each one. A slot whose name ends in _data fills the table for the slot of the same name,
// which then runs once per row.
class TestListeFichiersView : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    // Set only by openChargement() and released in cleanup(); it stays null in the other tests. It
    // is a member because the server has to outlive the call that opens the view.
    std::unique_ptr<SimulatedServer> server;

    ViewNavigator* navigator() { return window->navigator(); }

    // Returns null when the view is not the active one after the push, or when its wait indicator
    // does not go away in time, so callers check the result first. The method returns a pointer,
    // which rules out QVERIFY inside it, as that macro needs a void function.
    listeFichiersView* open(const QString& contxt) {
        ScreenParams params;
        params.contxt = contxt;
        // The period matters to "chargement" alone: the other two contexts are expected to list
        // March days although January is passed here.
        params.debut = QDateTime(january(4), QTime(0, 0));
        params.fin = QDateTime(january(7), QTime(0, 0));
        // An empty list rather than a null pointer; the "pointage" test checks that it arrives,
        // still empty, at the screen after the criteria.
        params.listParents = std::make_shared<CritereList>();
        navigator()->pushView(ViewFactory::of<listeFichiersView>(), params);
        auto* view = qobject_cast<listeFichiersView*>(navigator()->activeView());
        if (view && !waitUntil([view] { return view->waitIndicator.isNull(); }))
            return nullptr;
        return view;
    }

    // Opens the menu and taps one of its entries.
    static void menu(listeFichiersView* view, QPushButton* listeFichiersView::*entry) {
        // The menu may still be open from the step before, since hiding the finished days leaves
        // it open. Clicking the button again is therefore done only when it is closed.
        if (!view->callOutBot->isDropDownOpen())
            QTest::mouseClick(view->callOutBot, Qt::LeftButton);
        QVERIFY(view->callOutBot->isDropDownOpen());
        // The entry comes in as a pointer to member, so one helper serves each button of the menu.
        QPushButton* button = view->*entry;
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void answer(const QString& button) {
        popupInfo* message = openMessage();
        QVERIFY(message);
        // Only "oui" goes to btn2. Both "non" and "ok" press btnPopup, so the same helper also
        // closes plain messages that have a single answer.
        QPushButton* target = button == "oui" ? message->btn2 : message->btnPopup;
        QTest::mouseClick(target, Qt::LeftButton);
        // Waits for the box to vanish, because later checks use openMessage() and would otherwise
        // still find the old one.
        QVERIFY(waitUntil([] { return openMessage() == nullptr; }));
    }

private slots:
    // The factory is replaced before any criterion step can be opened, so that "Next" ends on a
    // StandInView, which keeps the parameters it was given for the test to read.
    void initTestCase() {
        criterView::listePersonnesFactory() = ViewFactory::of<StandInView>();
        window = openWindow();
    }

    void init() {
        // Each test begins without stored days and with today fixed at 10 March 2027, noon. The
        // expected choices depend on that date, for example row 1 in the first test.
        clearDays();
        Clock::set(QDateTime(march(10), QTime(12, 0)));
    }

    void cleanup() {
        // Order counts: popups and views go first and pending events are handled, and only then is
        // the server they may be asking released. The clock is put back last.
        PopUpUtils::closeAllPopups();
        navigator()->popToFirstView();
        QCoreApplication::processEvents();
        server.reset();
        Clock::reset();
    }

    void pointageListsDaysAndChoosesToday() {
        // Added out of order on purpose: the rows are expected by date, 9, 10, 11 March, not in
        // the order of insertion.
        addDayInState(march(11), 2);
        addDayInState(march(9), 1);
        addDayInState(march(10), 1, 2);
        listeFichiersView* view = open("pointage");
        QVERIFY(view);
        QCOMPARE(view->titleBar->text(), QString("Journée(s) à pointer"));
        QVERIFY(!view->selAll->isVisible());
        QCOMPARE(rowLabels(view->lstFichiers),
                 QStringList({"Mardi 9 Mars 2027", "Mercredi 10 Mars 2027", "Jeudi 11 Mars 2027"}));
        auto* today = static_cast<IconItemRenderer*>(rowAt(view->lstFichiers, 1));
        // The third argument of addDayInState() gives the 2. A day in state 1 shows none of its
        // records as done, while 11 March, in state 2 with one record, shows "1/1".
        QCOMPARE(today->message(), QString("0/2 pointage(s)"));
        QCOMPARE(static_cast<IconItemRenderer*>(rowAt(view->lstFichiers, 2))->message(),
                 QString("1/1 pointage(s)"));
        QCOMPARE(chosenDays(view), QList<bool>({false, true, false}));
        QCOMPARE(today->decoratorDisplay()->pixmap().toImage(), tick(true));
        QCOMPARE(view->lstFichiers->selectedIndex(), 1);
        QVERIFY(view->botBar->nextBtn->isEnabled());

        // A tap moves the one choice; the ticks follow.
        tapRow(view->lstFichiers, 0);
        QCOMPARE(chosenDays(view), QList<bool>({true, false, false}));
        QCOMPARE(static_cast<IconItemRenderer*>(rowAt(view->lstFichiers, 1))
                     ->decoratorDisplay()
                     ->pixmap()
                     .toImage(),
                 tick(false));
        // Puts the choice back on 10 March, the date that the screen after "Next" is expected to
        // receive.
        tapRow(view->lstFichiers, 1);

        // Next: the criterion steps for that day from the first criterion;
        // without criteria they pass on to the attendance screen at once.
        StandInView::lastData = {};
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(waitUntil([this] { return navigator()->activeView()->objectName() == "StandInView"; }));
        const ScreenParams* params = StandInView::lastData.params();
        QVERIFY(params);
        QCOMPARE(params->contxt, QString("pointage"));
        QCOMPARE(params->date.date(), march(10));
        QCOMPARE(params->compt, 1);
        QVERIFY(params->listParents);
        QVERIFY(params->listParents->isEmpty());
    }

    void pointageWithoutTodayOrOnlyFinished() {
        // No day for 10 March here. The 5th is earlier than the 11th but in state 3, so it is kept
        // out of the list and passed over, and the 11th is chosen.
        addDayInState(march(12), 1);
        addDayInState(march(5), 3);
        addDayInState(march(11), 2);
        listeFichiersView* view = open("pointage");
        QVERIFY(view);
        // The earliest day that is not finished.
        QCOMPARE(rowLabels(view->lstFichiers), QStringList({"Jeudi 11 Mars 2027", "Vendredi 12 Mars 2027"}));
        QCOMPARE(chosenDays(view), QList<bool>({true, false}));
        // The finished day is not lost: the view keeps it aside, ready to be shown from the menu.
        QCOMPARE(view->_fichiersTermines.size(), 1);
        navigator()->popView();

        clearDays();
        // With nothing but finished days, they are listed at once instead of leaving an empty
        // list, and the earliest, 5 March, is chosen. The menu entry still reads "Afficher".
        addDayInState(march(6), 3);
        addDayInState(march(5), 3);
        view = open("pointage");
        QVERIFY(view);
        QCOMPARE(rowLabels(view->lstFichiers), QStringList({"Vendredi 5 Mars 2027", "Samedi 6 Mars 2027"}));
        QCOMPARE(chosenDays(view), QList<bool>({true, false}));
        QCOMPARE(view->btnAfficher->text(), QString("Afficher les fichiers terminés"));
        QVERIFY(view->botBar->nextBtn->isEnabled());
    }

    void pointageWithoutDaysGoesBack() {
        // The view is expected to leave by itself, so the stack returns to the length it had
        // before the push, and no message may be shown. This test does not use open(), which
        // expects the view to stay.
        const int before = navigator()->length();
        ScreenParams params;
        params.contxt = "pointage";
        navigator()->pushView(ViewFactory::of<listeFichiersView>(), params);
        QVERIFY(waitUntil([&] { return navigator()->length() == before; }));
        QVERIFY(!PopUpUtils::hasVisiblePopups());
    }

    // An empty reply means that no question may appear. State 1 is deleted at once, while state 2
    // asks first and goes only after "oui".
    void deleteADay_data() {
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("loaded, no question") << 1 << "" << true;
        QTest::newRow("waiting, non") << 2 << "non" << false;
        QTest::newRow("waiting, oui") << 2 << "oui" << true;
    }
    void deleteADay() {
        QFETCH(int, etat);
        QFETCH(QString, reply);
        QFETCH(bool, deleted);
        // 10 March is today and so already chosen on opening; the menu can delete it without a
        // tap. The 11th is there to show that the neighbour stays.
        addDayInState(march(10), etat);
        addDayInState(march(11), 1);
        listeFichiersView* view = open("pointage");
        QVERIFY(view);
        menu(view, &listeFichiersView::btnSupprimer);
        if (!reply.isEmpty()) {
            QVERIFY(openMessage());
            QCOMPARE(openMessage()->labelPopup->text(), listeFichiersView::QUESTION_SUPPRESSION);
            answer(reply);
        }
        QVERIFY(!openMessage());
        QVERIFY(!view->callOutBot->isDropDownOpen());
        // Asks the database itself, so a row that merely vanished from the screen would not pass
        // as a deletion.
        const int left = unloadQuery("SELECT count(*) n FROM MB_POINTAGE WHERE Jour = '2027-03-10'")
                             .data.value(0)
                             .integer("n");
        QCOMPARE(left == 0, deleted);
        QCOMPARE(rowLabels(view->lstFichiers).size(), deleted ? 1 : 2);
        // Deleting the chosen day does not pass the choice to the next one: the 11th stays
        // unchosen and "Next" is disabled until the user taps a row.
        QCOMPARE(chosenDays(view), deleted ? QList<bool>({false}) : QList<bool>({true, false}));
        QCOMPARE(view->botBar->nextBtn->isEnabled(), !deleted);
    }

    void aFailedDeletionKeepsTheDays() {
        addDayInState(march(10), 1);
        addDayInState(march(3), 3);
        addDayInState(march(4), 3);
        // The trigger aborts every DELETE that reaches a row of MB_POINTAGE, which makes SQLite
        // undo that statement. This gives a real database error without touching the view.
        unloadQuery("CREATE TRIGGER refuse_delete BEFORE DELETE ON MB_POINTAGE BEGIN SELECT RAISE(ABORT, "
                    "'refused'); END");
        listeFichiersView* view = open("pointage");
        QVERIFY(view);
        menu(view, &listeFichiersView::btnSupprimer);
        QVERIFY(openMessage());
        QCOMPARE(openMessage()->labelPopup->text(), QString("Le fichier n'a pas pu être supprimé."));
        answer("ok");
        QCOMPARE(chosenDays(view), QList<bool>({true}));
        QVERIFY(view->botBar->nextBtn->isEnabled());

        menu(view, &listeFichiersView::btnAfficher);
        // With the finished days shown, the rows are 3, 4 and 10 March, so this moves the choice
        // to the 3rd. The failed deletion of all finished days must leave both that choice and the
        // three rows as they were.
        tapRow(view->lstFichiers, 0);
        menu(view, &listeFichiersView::btnSupprimerTous);
        QVERIFY(openMessage());
        QCOMPARE(openMessage()->labelPopup->text(), QString("Les fichiers n'ont pas pu être supprimés."));
        answer("ok");
        QCOMPARE(rowLabels(view->lstFichiers).size(), 3);
        QCOMPARE(view->_fichiersTermines.size(), 2);
        QCOMPARE(chosenDays(view), QList<bool>({true, false, false}));
        // The trigger is stored in the database and would refuse deletions in the tests that
        // follow.
        unloadQuery("DROP TRIGGER refuse_delete");
    }

    void finishedDaysShownHiddenAndDeleted() {
        addDayInState(march(10), 1);
        addDayInState(march(8), 3);
        addDayInState(march(12), 3);
        listeFichiersView* view = open("pointage");
        QVERIFY(view);
        QCOMPARE(rowLabels(view->lstFichiers).size(), 1);
        menu(view, &listeFichiersView::btnAfficher);
        QCOMPARE(view->btnAfficher->text(), QString("Masquer les fichiers terminés"));
        // Showing closes the menu, which now offers to delete them all.
        QVERIFY(!view->callOutBot->isDropDownOpen());
        // Clicked directly because menu() would also tap an entry, and here the open menu itself
        // is looked at.
        QTest::mouseClick(view->callOutBot, Qt::LeftButton);
        QVERIFY(view->btnSupprimerTous->isVisible());
        QCOMPARE(view->btnSupprimerTous->text(), QString(" Supprimer tous les fichiers terminés "));
        // The two entries are expected to be equally wide although the second text is longer.
        QCOMPARE(view->btnSupprimer->width(), view->btnSupprimerTous->width());
        view->callOutBot->closeDropDown();
        QCOMPARE(rowLabels(view->lstFichiers),
                 QStringList({"Lundi 8 Mars 2027", "Mercredi 10 Mars 2027", "Vendredi 12 Mars 2027"}));
        // Choosing a finished day, then hiding them: nothing is chosen.
        tapRow(view->lstFichiers, 2);
        menu(view, &listeFichiersView::btnAfficher);
        QCOMPARE(view->btnAfficher->text(), QString("Afficher les fichiers terminés"));
        // Hiding leaves the menu open, one entry shorter.
        QVERIFY(view->callOutBot->isDropDownOpen());
        QVERIFY(!view->btnSupprimerTous->isVisible());
        view->callOutBot->closeDropDown();
        QCOMPARE(chosenDays(view), QList<bool>({false}));
        QVERIFY(!view->botBar->nextBtn->isEnabled());
        const int before = navigator()->length();
        // A swipe to the left must not move on while nothing is chosen, just as "Next" is
        // disabled.
        swipe(view->lstFichiers, -200);
        QCOMPARE(navigator()->length(), before);
        QCOMPARE(navigator()->activeView(), view);

        // A finished day deleted does not come back.
        menu(view, &listeFichiersView::btnAfficher);
        tapRow(view->lstFichiers, 0);
        // Row 0 is 8 March, finished and just chosen. Hiding and showing again afterwards rebuilds
        // the list from the days kept aside, so the 8th would reappear if it had been removed from
        // the rows only.
        menu(view, &listeFichiersView::btnSupprimer);
        menu(view, &listeFichiersView::btnAfficher);
        menu(view, &listeFichiersView::btnAfficher);
        QCOMPARE(rowLabels(view->lstFichiers),
                 QStringList({"Mercredi 10 Mars 2027", "Vendredi 12 Mars 2027"}));
        menu(view, &listeFichiersView::btnSupprimerTous);
        QCOMPARE(rowLabels(view->lstFichiers), QStringList({"Mercredi 10 Mars 2027"}));
        QVERIFY(view->_fichiersTermines.isEmpty());
        // The one record left belongs to 10 March, which is not finished, so deleting all finished
        // days has spared it.
        QCOMPARE(unloadQuery("SELECT count(*) n FROM MB_POINTAGE").data.value(0).integer("n"), 1);
    }

    void deleteTouchesOnlyTheDayListedAndChosen() {
        addDayInState(march(10), 1);
        addDayInState(march(12), 3);
        listeFichiersView* view = open("pointage");
        QVERIFY(view);
        const auto records = [] {
            return unloadQuery("SELECT count(*) n FROM MB_POINTAGE").data.value(0).integer("n");
        };
        const int before = records();
        // A finished day chosen, then the finished days hidden: it is neither
        // listed nor ticked, and "Supprimer" leaves it alone.
        menu(view, &listeFichiersView::btnAfficher);
        // Row 1 is 12 March, the finished day. The next call hides it again and with it the only
        // chosen row, so "Supprimer" has nothing to act on.
        tapRow(view->lstFichiers, 1);
        menu(view, &listeFichiersView::btnAfficher);
        menu(view, &listeFichiersView::btnSupprimer);
        QVERIFY(!openMessage());
        QCOMPARE(records(), before);
        QCOMPARE(rowLabels(view->lstFichiers), QStringList({"Mercredi 10 Mars 2027"}));
        menu(view, &listeFichiersView::btnAfficher);
        QCOMPARE(rowLabels(view->lstFichiers),
                 QStringList({"Mercredi 10 Mars 2027", "Vendredi 12 Mars 2027"}));
    }

    void chargementTapRules_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("chosenBefore");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("chosenAfter");
        const QString overwrite = listeFichiersView::QUESTION_ECRASEMENT;
        const QString refusal = listeFichiersView::REFUS_TERMINE;
        // Row i is the day in state i.
        QTest::newRow("0 unchosen") << 0 << false << ""
                                    << "" << true;
        QTest::newRow("0 chosen") << 0 << true << ""
                                  << "" << false;
        QTest::newRow("1 unchosen") << 1 << false << ""
                                    << "" << true;
        QTest::newRow("1 chosen") << 1 << true << ""
                                  << "" << false;
        QTest::newRow("2 unchosen, oui") << 2 << false << overwrite << "oui" << true;
        QTest::newRow("2 unchosen, non") << 2 << false << overwrite << "non" << false;
        QTest::newRow("2 chosen") << 2 << true << ""
                                  << "" << false;
        QTest::newRow("3 unchosen") << 3 << false << refusal << "ok" << false;
        QTest::newRow("3 chosen") << 3 << true << ""
                                  << "" << false;
    }
    // Row 0 is chosen on opening and keeps its person unless it is the row tapped. "1 unchosen"
    // therefore ends with rows 0 and 1 chosen and "2 personne(s)", while "0 chosen" ends at 0 with
    // the button disabled.
    void chargementTapRules() {
        QFETCH(int, row);
        QFETCH(bool, chosenBefore);
        QFETCH(QString, message);
        QFETCH(QString, reply);
        QFETCH(bool, chosenAfter);
        listeFichiersView* view = openChargement();
        QVERIFY(view);
        // Set on the day itself and not by a tap, which could raise a question. It is also the
        // only way to get a chosen day in state 3, since a tap on one is refused.
        view->_fichiers.at(row)->setSelected(chosenBefore);
        tapRow(view->lstFichiers, row);
        if (message.isEmpty()) {
            QVERIFY(!openMessage());
        } else {
            QVERIFY(openMessage());
            QCOMPARE(openMessage()->labelPopup->text(), message);
            // The choice changes only through the answer.
            QCOMPARE(view->_fichiers.at(row)->selected(), chosenBefore);
            // "non" and the "ok" of the refusal leave the day unchosen; only "oui" chooses it.
            answer(reply);
        }
        QCOMPARE(view->_fichiers.at(row)->selected(), chosenAfter);
        int sum = 0;
        for (const auto& day : view->_fichiers)
            sum += day->selected() ? day->total() : 0;
        QCOMPARE(view->botBar->bot->text(), QString::number(sum) + " personne(s)");
        QCOMPARE(view->botBar->nextBtn->isEnabled(), sum > 0);
    }

    // On opening, only the day in state 0 is chosen. The list is expected to cost one "TotalJour"
    // request in all, so neither taps nor "select all" may ask the server again.
    void chargementListAndSelectAll() {
        listeFichiersView* view = openChargement();
        QVERIFY(view);
        QCOMPARE(view->titleBar->text(), QString("Journée(s) à charger"));
        QCOMPARE(view->botBar->nextBtn->text(), QString("Charger"));
        QCOMPARE(view->botBar->nextBtn->width(), 140);
        QCOMPARE(rowLabels(view->lstFichiers),
                 QStringList({"Lundi 4 Janvier 2027", "Mardi 5 Janvier 2027", "Mercredi 6 Janvier 2027",
                              "Jeudi 7 Janvier 2027"}));
        QList<int> states;
        for (const auto& day : view->_fichiers)
            states << day->etat();
        QCOMPARE(states, QList<int>({0, 1, 2, 3}));
        // The server's count in the second line, also for a loaded day.
        QCOMPARE(static_cast<IconItemRenderer*>(rowAt(view->lstFichiers, 1))->message(),
                 QString("1 enfant(s)"));
        QCOMPARE(chosenDays(view), QList<bool>({true, false, false, false}));
        QCOMPARE(view->botBar->bot->text(), QString("1 personne(s)"));
        QVERIFY(!view->selAll->selected());

        // "Select all" takes the days in states 0 and 1 and leaves out 2 and 3, the ones where a
        // tap brings a question or a refusal.
        QTest::mouseClick(view->selAll, Qt::LeftButton);
        QCOMPARE(chosenDays(view), QList<bool>({true, true, false, false}));
        QCOMPARE(view->botBar->bot->text(), QString("2 personne(s)"));
        // The day in state 2 can still be added by hand after "oui". The second press on "select
        // all" then clears it along with the rest.
        tapRow(view->lstFichiers, 2);
        answer("oui");
        QCOMPARE(chosenDays(view), QList<bool>({true, true, true, false}));
        QTest::mouseClick(view->selAll, Qt::LeftButton);
        QCOMPARE(chosenDays(view), QList<bool>({false, false, false, false}));
        QCOMPARE(view->botBar->bot->text(), QString("0 personne(s)"));
        QVERIFY(!view->botBar->nextBtn->isEnabled());
        // The request carried the criteria and the period as handed on.
        QCOMPARE(server->requests("TotalJour").size(), 1);
    }

    // Only days in state 2 are listed, so 10 March in state 1 is missing. The bar adds up the
    // chosen days: 2 for the 9th and 1 for the 11th give "3 / 3".
    void dechargementChoosesEveryWaitingDay() {
        addDayInState(march(9), 2, 2);
        addDayInState(march(10), 1);
        addDayInState(march(11), 2);
        listeFichiersView* view = open("dechargement");
        QVERIFY(view);
        QCOMPARE(view->titleBar->text(), QString("Journée(s) à decharger"));
        QCOMPARE(view->botBar->nextBtn->text(), QString("Decharger"));
        QCOMPARE(rowLabels(view->lstFichiers), QStringList({"Mardi 9 Mars 2027", "Jeudi 11 Mars 2027"}));
        QCOMPARE(static_cast<IconItemRenderer*>(rowAt(view->lstFichiers, 0))->message(),
                 QString("2/2 pointage(s) à décharger"));
        QCOMPARE(chosenDays(view), QList<bool>({true, true}));
        QVERIFY(!view->selAll->selected());
        QCOMPARE(view->botBar->bot->text(), QString("Pointages à décharger : 3 / 3"));
        // Both days start chosen while the "select all" box is still unticked. The first click
        // thus ticks the box and changes no row; the second one clears them.
        QTest::mouseClick(view->selAll, Qt::LeftButton);
        QCOMPARE(chosenDays(view), QList<bool>({true, true}));
        QTest::mouseClick(view->selAll, Qt::LeftButton);
        QCOMPARE(chosenDays(view), QList<bool>({false, false}));
        QVERIFY(!view->botBar->nextBtn->isEnabled());
        // The total follows the choice as well, hence "0 / 0" and not "0 / 3"; with only the 11th
        // chosen it becomes "1 / 1".
        QCOMPARE(view->botBar->bot->text(), QString("Pointages à décharger : 0 / 0"));
        tapRow(view->lstFichiers, 1);
        QCOMPARE(view->botBar->bot->text(), QString("Pointages à décharger : 1 / 1"));
        // A swipe to the right goes back.
        const int before = navigator()->length();
        swipe(view->lstFichiers, 200);
        QCOMPARE(navigator()->length(), before - 1);
    }

    void dechargementWithoutWaitingDayGoesBack() {
        addDayInState(march(10), 1);
        const int before = navigator()->length();
        ScreenParams params;
        params.contxt = "dechargement";
        navigator()->pushView(ViewFactory::of<listeFichiersView>(), params);
        // Compared without waiting, unlike the "pointage" case: the view must already be gone when
        // pushView() returns.
        QCOMPARE(navigator()->length(), before);
    }

    // Pictures of the screens in the three size classes, for a person to
    // look at, when POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        addDayInState(march(9), 1);
        addDayInState(march(10), 2, 3);
        addDayInState(march(11), 3);
        // The position in this list is also the size class given to the skin and the number in the
        // file name, so the order must match the skin's classes.
        const QList<QSize> sizes{{800, 600}, {1024, 768}, {1280, 800}};
        for (int size = 0; size < 3; ++size) {
            tovakSkin::getInstance()->setCurrentSize(size);
            window->resize(sizes[size]);
            QCoreApplication::processEvents();
            listeFichiersView* view = open("pointage");
            QVERIFY(view);
            menu(view, &listeFichiersView::btnAfficher);
            // Showing the finished days has closed the menu. It is opened again so that the
            // picture includes it with its extra entry.
            QTest::mouseClick(view->callOutBot, Qt::LeftButton);
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/listefichiers_pointage_%1.png").arg(size));
            navigator()->popView();
            view = open("dechargement");
            QVERIFY(view);
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/listefichiers_dechargement_%1.png").arg(size));
            navigator()->popView();
        }
        // The skin is a single shared instance and the window serves the whole run, so both are
        // put back after the last size.
        tovakSkin::getInstance()->setCurrentSize(1);
        window->resize(1024, 700);
    }

private:
    // Private but not a slot, so Qt Test does not run it as a test. Returns null when the
    // simulator does not start, and otherwise what open() returns.
    listeFichiersView* openChargement() {
        // 4 January is left out on purpose: known to the server but not stored here, it becomes
        // the day in state 0. Row i is then the day in state i, which the tap table relies on.
        addDayInState(january(5), 1);
        addDayInState(january(6), 2);
        addDayInState(january(7), 3);
        handler::removeWsl();
        server = startSimulator(fourDayScenario());
        if (!server)
            return nullptr;
        parametreHandler settings;
        // The address is known only once the simulator is running, and it has to be stored before
        // the view opens and asks for the days.
        settings.setParametre("PA_URL", server->baseUrl().toString());
        settings.setParametre("PA_CODE", "TAB1");
        return open("chargement");
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code that moc generates for it has to
// be included at the end of that same file.
POINTAGE_TEST_MAIN(TestListeFichiersView)
#include "tst_listefichiersview.moc"
