#include "RoadScreens.h"
#include "ScreenFixture.h"
#include "ScreenShots.h"
#include "SimServerProcess.h"
#include "TestSupport.h"

#include "comps/AdvancedTextInput.h"
#include "comps/BottomBar.h"
#include "comps/InfoCard.h"
#include "comps/ListePointage.h"
#include "comps/header.h"
#include "comps/popupInfo.h"
#include "comps/ptgHoraireButton.h"
#include "comps/ptgPresenceButton.h"
#include "events/HoraireChangeEvent.h"
#include "model/personne.h"
#include "model/ptg.h"
#include "model/tovakSkin.h"
#include "org/tessaloom/components/AutoComplete.h"
#include "platform/Clock.h"
#include "platform/Directories.h"
#include "platform/LocalTimeZone.h"
#include "platform/PersistedStore.h"
#include "platform/SecretStore.h"
#include "platform/SqlConnection.h"
#include "platform/System.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/Calendar.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ScreenMetrics.h"
#include "platform/widgets/SplashScreen.h"
#include "platform/widgets/ViewNavigator.h"
#include "pointage.h"
#include "renderers/DateSelectorComponent.h"
#include "renderers/PtgRenderer.h"
#include "utils/dateutils/DateUtils.h"
#include "views/listeFichiersView.h"
#include "views/listePersonnes.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>

// The road of a new user through the screens, against the simulated server
// run as the demo runs it: settings and connection, a load, the attendance of
// a day in entry mode "P", a second tablet in mode "C", the unloading, the
// child search and the options. Each step goes on from where the last one
// left the application.
namespace {
const QDate MONDAY(2027, 3, 8);
const QDate TUESDAY(2027, 3, 9);
const QDate WEDNESDAY(2027, 3, 10);
const QDate THURSDAY(2027, 3, 11);
const QSize TABLET(1280, 800);
const QSize PHONE(800, 480);
const QSize UPRIGHT(800, 1280);
const QString CANTINE = QStringLiteral("CANT#/#REPAS#/#0");

QDateTime at(const QDate& day, int hour, int minute) {
    return QDateTime(day, QTime(hour, minute));
}

// The text of a label of the active screen, "(none)" when there is none.
QString textOf(const QString& name) {
    // A widget that is neither a label nor a button also gives "(none)", so a wrong name shows up
    // as a failed comparison that can be read.
    QWidget* widget = Road::find(name);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return QString("(none)");
}

// Callers use the result without testing it, so ask only for buttons that the active screen is
// known to hold.
QPushButton* button(const QString& name) {
    return Road::find<QPushButton>(name);
}

// A setting as the database holds it.
QString setting(const QString& code) {
    // An absent row, a null and an empty value all read as an empty string, because value(0) of an
    // empty list is an empty map. A check against "" therefore does not prove that the setting
    // exists.
    return Road::rows("SELECT valeur AS v FROM MB_PARAM WHERE code = :c", {{":c", code}})
        .value(0)
        .value("v")
        .toString();
}

// Null while another kind of screen is on top; waitForGrid relies on this to go on polling.
listePersonnes* grid() {
    return qobject_cast<listePersonnes*>(Road::activeView());
}

// The canteen box of the child's row, null when the child has no row. It belongs to the given
// screen, so look it up again after the screen is made anew or another day is opened.
ptgPresenceButton* boxOf(listePersonnes* screen, const QString& codePers) {
    PtgRenderer* row = rowOf(screen, codePers);
    return row ? row->cells().getPtgGraph("CANT", "REPAS", 0) : nullptr;
}

// The evening pair for one end of the stay, DEBUT or FIN: BU is the button tapped first, CB the
// time selector that replaces it. The pair itself is returned, so a caller can keep it and see CB
// appear after the tap.
const PtgRowCells::HourPair* hourOf(listePersonnes* screen, const QString& codePers, int typeHeure) {
    PtgRenderer* row = rowOf(screen, codePers);
    return row ? row->cells().getPtgGraphHor("GARD", "SOIR", 0, typeHeure) : nullptr;
}

// One record of the running database, by child, activity and day.
QVariantMap record(const QString& codePers, const QString& codeActi, const QDate& day) {
    // Jour is compared by its first characters only, as text may follow the day. No match gives an
    // empty map, whose values are null too: a test that DatePtg is null passes just as well for a
    // missing record.
    const auto found = Road::rows(
        "SELECT IndicateurReel, DatePtg, HeureDeb, HeureFin, DateDecharg, Termine FROM MB_POINTAGE "
        "WHERE CodePers = :p AND CodeActi = :a AND Jour LIKE :j || '%'",
        {{":p", codePers}, {":a", codeActi}, {":j", Road::jour(day)}});
    return found.value(0);
}

// Counts records and not children: Monday has 7 of them for the 4 children that its grid shows.
int recordsOn(const QDate& day) {
    return Road::count("SELECT count(*) FROM MB_POINTAGE WHERE Jour LIKE :j || '%'",
                       {{":j", Road::jour(day)}});
}

// A record sent or to send, as "child activity sub-item day presence hours".
QString recordKey(const QVariantMap& r) {
    // The journal and the database name and code the same facts differently; both shapes are
    // brought to one text so that they can be compared. NumeroIndividu is present only in the
    // journal's shape and tells which one this is.
    if (r.contains("NumeroIndividu"))
        return QStringList{r.value("NumeroIndividu").toString(),
                           r.value("CodeActivite").toString(),
                           r.value("CodeElement").toString(),
                           r.value("DatePointage").toString(),
                           r.value("IndicPresenceAbsence").toString(),
                           r.value("HeureDebut").toString() + "-" + r.value("HeureFin").toString()}
            .join(' ');
    // The database's "P" is the journal's "O", and everything else is an absence, sent with the
    // hours 0-0. For a presence, toInt turns missing hours into 0: the evening of E1 ends as "O
    // 1630-1805", a canteen tick as "O 0-0".
    const bool present = r.value("IndicateurReel").toString() == "P";
    // The first ten characters are the ISO day, for example 2027-03-08, which is written again
    // below as 08/03/2027 like the journal's.
    const QDate day = QDate::fromString(r.value("Jour").toString().left(10), Qt::ISODate);
    return QStringList{r.value("CodePers").toString(),
                       r.value("CodeActi").toString(),
                       r.value("CodeElement").toString(),
                       day.toString("dd/MM/yyyy"),
                       present ? "O" : "A",
                       present ? QString::number(r.value("HeureDeb").toInt()) + "-" +
                                     QString::number(r.value("HeureFin").toInt())
                               : QString("0-0")}
        .join(' ');
}

// The information cards shown in the widget, as "title | value | value".
QStringList cards(QWidget* in) {
    QStringList out;
    // A null widget is allowed, so the result of a Road::find can be passed directly: a page that
    // is not there gives an empty list and a readable mismatch.
    if (!in)
        return out;
    for (InfoCard* card : in->findChildren<InfoCard*>()) {
        if (!card->isVisible())
            continue;
        QStringList parts{card->lblTitle->text().trimmed()};
        // The search also returns the title's own label, which is already the first part. Hidden
        // and empty labels are dropped, so a card with the title "Santé :" and one value gives
        // "Santé : | Asthme".
        for (QLabel* label : card->findChildren<QLabel*>())
            if (label != card->lblTitle && label->isVisible() && !label->text().isEmpty())
                parts << label->text();
        out << parts.join(" | ");
    }
    return out;
}

// Waits for the attendance screen of the day, read.
listePersonnes* waitForGrid(const QDate& day) {
    listePersonnes* screen = nullptr;
    // Being on top is not enough: the screen must have its children, show no wait indicator and
    // stand on the right day. The day matters when going to the next or previous one, as the
    // screen before and the one after are then of the same class.
    waitUntil([&] {
        screen = grid();
        return screen && screen->_enfant && !Road::waiting() &&
               screen->currentDate.toLocalTime().date() == day;
    });
    return screen;
}
} // namespace

class TestRoad : public QObject {
    Q_OBJECT

public:
    explicit TestRoad(pointage* app) : app(app) {}

private:
    // Not owned: main creates it before this object and destroys it after.
    pointage* app;
    SimServerProcess server;
    QTemporaryDir dir;
    // Path of the journal that the server writes, or empty when the server had to be started
    // without one. The unloading step then skips its comparison with what was received and all
    // that follows it.
    QString journal;

    ApplicationWindow* window() { return app->applicationWindow(); }

    // Pictures of the window in each size class, at a size of the class and,
    // for the screens and pop-ups that lay out by the window's shape or width,
    // upright too (named "-portrait"). With `remake` the screen on top is
    // made anew in each class, as a screen opened then would be. `prepare`
    // sets the screen up again after each change (a menu opened).
    void shoot(int number, const QString& name, bool remake = false,
               const std::function<void()>& prepare = {}) {
        const auto take = [&](const QString& picture) {
            return [&, picture](int size) {
                if (remake)
                    makeAnew();
                QCoreApplication::processEvents();
                if (prepare)
                    prepare();
                const QStringList faults = ScreenShots::shoot(window(), size, number, picture);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            };
        };
        inEverySizeClass(window(), take(name));
        QVERIFY(!QTest::currentTestFailed());
        // The whole road upright takes twice as long: the others are lists
        // and grids, which keep their layout and only grow taller.
        static const QSet<int> upright{2, 3, 4, 9, 13, 15, 17, 20, 22, 23, 24, 25};
        if (upright.contains(number)) {
            inEverySizeClass(window(), UPRIGHT, take(name + "-portrait"));
            QVERIFY(!QTest::currentTestFailed());
        }
        if (remake)
            makeAnew();
    }

    // Pictures the wait indicator once, at the second drawing of its first
    // progress text: the first drawing may come before it is laid out again
    // around that text.
    void shootWaitIndicator(Road::WaitTexts& waits, int sizeClass, bool& shot) {
        // The last text and how many times it was drawn. It is shared because the callback
        // outlives this function; `shot` is held by reference, so the caller's variable must exist
        // as long as drawings can be reported.
        auto drawn = std::make_shared<QPair<QString, int>>();
        waits.onDrawn = [this, sizeClass, &shot, drawn](const QString& text) {
            // The waiting text shown before the first answer is no progress text and is passed
            // over.
            if (shot || text == "En attente des données ...")
                return;
            // Another text starts the count again: if "10 personne(s)" is drawn once and "12
            // personne(s)" twice, the picture shows 12.
            if (drawn->first != text)
                *drawn = {text, 0};
            if (++drawn->second < 2)
                return;
            // Set before the picture is taken, so that a drawing reported during it returns at
            // once instead of starting a second picture.
            shot = true;
            const QStringList faults = ScreenShots::shoot(window(), sizeClass, 7, "attente-chargement");
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        };
    }

    // The screen on top made anew from its screen data, as a return to it does.
    void makeAnew() {
        // The name is read first, as the plain View pushed next becomes the active screen. Popping
        // it makes the stack rebuild the screen below, and the wait checks that the same one came
        // back.
        const QString name = Road::activeName();
        Road::navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
        Road::navigator()->popView();
        QVERIFY(Road::waitForScreen(name));
    }

    // From the home screen: a period on the calendars or on the spinners, the
    // criterion steps with every value, the day list. `chooseDays` adjusts the
    // choice of days on the list before "Charger" is pressed.
    void openPeriod(bool calendars) {
        // The period screen chooses between calendars and spinners when it is made, so the metrics
        // must be set before the tap. They stay set afterwards; a step that needs the other size
        // has to set it itself. This helper stops at the period screen.
        ScreenMetrics::set(calendars ? TABLET : PHONE, calendars ? 160 : 240);
        QVERIFY(Road::tap("btnCharger"));
        QVERIFY(Road::waitForScreen("chargementView"));
    }

    // Turns a spinner's day by that many steps with the arrow keys.
    static void spin(QDateEdit* spinner, int steps) {
        // The arrow keys act on the current section, so the day is selected first. The sign of
        // `steps` gives the direction: -5 turns Sunday the 14th into Tuesday the 9th, and 0
        // presses nothing.
        spinner->setFocus();
        spinner->setCurrentSection(QDateTimeEdit::DaySection);
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(spinner, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    }

    static void tapDay(MonthCalendar* calendar, const QDate& day) {
        QVERIFY(calendar);
        // The day's month is displayed first so that the day has a cell to click. An empty
        // rectangle is refused, because its centre would send the click to the corner of the
        // calendar.
        calendar->setDisplayedMonth(day.year(), day.month());
        const QRectF cell = calendar->days->cellRect(day);
        QVERIFY(!cell.isEmpty());
        QTest::mouseClick(calendar->days, Qt::LeftButton, {}, cell.center().toPoint());
        QCOMPARE(calendar->selectedDate(), day);
    }

    // Opens the column's select-all callout and taps its button, of that caption.
    static bool tapSelectAll(listePersonnes* screen, const QString& caption) {
        // Reports a failure by its result and not with QVERIFY, which would leave only this
        // function: the calling step can then stop on it.
        auto* column = qobject_cast<CalloutButton*>(screen->head->CBArray.value(CANTINE));
        if (!Road::tap(column))
            return false;
        auto* selectAll = column->calloutContent()->findChild<QPushButton*>(CANTINE);
        // The same button selects or unselects depending on its caption, so the caption is checked
        // before the tap. A tap on the wrong state would do the opposite of what the step asks.
        if (!selectAll || selectAll->text() != caption) {
            qWarning("select-all reads \"%s\"", selectAll ? qPrintable(selectAll->text()) : "");
            return false;
        }
        return Road::tap(selectAll);
    }

    // From the home screen: a load of Wednesday (already loaded, so chosen
    // by hand) up to the day list, before "Charger".
    void chooseWednesdayToLoad() {
        // Needs a home screen that is connected, and leaves the tablet metrics set. Only the start
        // is moved; the end keeps the day that the screen proposes.
        openPeriod(true);
        tapDay(Road::find<MonthCalendar>("dcDebut"), WEDNESDAY);
        QVERIFY(Road::tap("nextBtn"));
        QVERIFY(Road::waitForScreen("criterView"));
        QVERIFY(Road::tap("nextBtn"));
        QVERIFY(Road::waitForScreen("listeFichiersView"));
        QVERIFY(Road::tapRowLabelled(Road::find<PooledList>("lstFichiers"), "Mercredi 10 Mars 2027"));
    }

    // From the home screen: the day list in the attendance context, the
    // day chosen, the steps with every value, to the grid.
    static void openGridOf(const QDate& day) {
        QVERIFY(Road::tap("btnPointer"));
        QVERIFY(Road::waitForScreen("listeFichiersView"));
        QVERIFY(Road::tapRowLabelled(Road::find<PooledList>("lstFichiers"),
                                     DateUtils::DateToString(QDateTime(day, QTime(0, 0)))));
        QVERIFY(Road::tap("nextBtn"));
        // A criterion step with a single value passes by itself, so the next screen is not known
        // in advance. The wait is only for the day list to be left and for nothing to be loading.
        QVERIFY(waitUntil([] { return Road::activeName() != "listeFichiersView" && !Road::waiting(); }));
        // Presses on through however many criterion steps stop, possibly none. The name is read
        // again only after the wait, when the screen that follows is settled.
        while (Road::activeName() == "criterView") {
            QVERIFY(Road::tap("nextBtn"));
            QVERIFY(waitUntil([] { return !Road::waiting(); }));
        }
        QCOMPARE(Road::activeName(), QString("listePersonnes"));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        journal = dir.filePath("journal.jsonl");
        const QString scenario = QStringLiteral(POINTAGE_FIXTURES_DIR "/road.json");
        // The journal is useful but not required: only if the server fails to start without one
        // too does the whole run stop here.
        if (!server.start(scenario, journal)) {
            // A server without its journal still serves the road.
            qWarning("no journal: %s", qPrintable(server.error()));
            journal.clear();
            QVERIFY2(server.start(scenario), qPrintable(server.error()));
        }
        // Set before the application starts, so that the start already sees the scenario's date.
        // The proposed period, the day chosen in the lists and the hours entered all follow this
        // clock.
        Clock::set(at(MONDAY, 7, 30));
        // Nothing the road hands over is opened by the desktop.
        System::setDefaultApplicationOpener([](const QString&, QString*) { return true; });
        app->start();
        window()->resize(1024, 700);
        QVERIFY(waitUntil([&] { return app->splashScreen()->isDone(); }, 10000));
    }

    // Every step ends with no wait indicator and no message left.
    void cleanup() {
        // Qt Test calls this after a failed or skipped step as well, so an indicator or a message
        // left behind is reported with the step that left it.
        QVERIFY(!Road::waiting());
        QVERIFY2(!Road::message(), qPrintable(Road::message() ? Road::message()->lab() : QString()));
    }

    void cleanupTestCase() {
        server.stop();
        ScreenMetrics::reset();
        Clock::reset();
    }

    // a. The settings typed and saved, then the connection.
    void a_settingsThenConnection() {
        QVERIFY(Road::waitForScreen("pointageAccueilView"));
        // Nothing can be loaded, unloaded or entered before the first connection, and the day
        // buttons must show it from the first screen on.
        QVERIFY(!button("btnCharger")->isEnabled());
        QVERIFY(!button("btnDecharger")->isEnabled());
        QVERIFY(!button("btnPointer")->isEnabled());
        shoot(1, "accueil", true);

        QVERIFY(Road::tap("btnOptions"));
        QVERIFY(Road::waitForScreen("optionsView"));
        QCOMPARE(Road::title(), QString("Options"));
        shoot(2, "options", true);
        QVERIFY(Road::type("code", "TAB1"));
        // Typed without its scheme and final slash.
        const QString typed = server.url().authority();
        QVERIFY(Road::type("url", typed));
        QVERIFY(Road::tap("medium"));
        // Pages of ten children: the load tells its progress page by page.
        auto* pages = Road::find<QSlider>("taillePage");
        QVERIFY(pages);
        pages->setFocus();
        // The limit of 20 presses ends the loop even if the slider stops above 10; the check of
        // the displayed value then reports it.
        for (int i = 0; i < 20 && pages->value() > 10; ++i)
            QTest::keyClick(pages, Qt::Key_PageDown);
        QCOMPARE(textOf("taillePageValue"), QString("10"));
        QVERIFY(Road::tap("nextBtn"));
        QCOMPARE(Road::waitForMessage(), QString("Paramètres enregistrés"));
        QVERIFY(Road::answer("btnPopup", "OK"));
        QVERIFY(Road::goHome());
        // Only the host and port were typed, so equality with the server's full address proves
        // that the scheme and the final slash were added before saving.
        QCOMPARE(setting("PA_URL"), server.url().toString());
        QCOMPARE(setting("PA_CODE"), QString("TAB1"));
        // Saving applies the size at once: the sheet is already loaded without a restart.
        QCOMPARE(tovakSkin::getInstance()->loadedSheet(), QString("pointage_medium"));
        QCOMPARE(setting("PA_TAILLEPAGE"), QString("10"));

        QVERIFY(button("btnConnection")->isEnabled());
        QVERIFY(Road::connectHome());
        QCOMPARE(button("btnConnection")->text(), QString("Déconnecter"));
        QVERIFY(button("btnCharger")->isEnabled());
        QVERIFY(button("btnDecharger")->isEnabled());
        // Being connected is enough to load and unload, but attendance needs records, and none are
        // loaded yet. The load step checks that this button becomes usable.
        QVERIFY(!button("btnPointer")->isEnabled());
        // The home screen is made anew at each return, so the connected state has to be persisted
        // to be found again.
        QVERIFY(PersistedStore::boolValue("connected"));
        // The entry mode was not typed in the options: it comes with the settings that the
        // connection received.
        QCOMPARE(setting("PA_TYPPTG"), QString("P"));
    }

    // b. A load: the period on the spinners, then on the calendars; the
    // criterion steps, one passing by itself; the day list with the server's
    // counts; "Charger" and its progress; the home screen again.
    void b_load() {
        QVERIFY(Road::goHome());
        openPeriod(false);
        QCOMPARE(Road::title(), QString("Chargement d'une période"));
        auto* start = Road::find<QDateEdit>("dsDebut");
        auto* end = Road::find<QDateEdit>("dsFin");
        QVERIFY(start && end);
        QVERIFY(!Road::find("dcDebut"));
        // Today and the Sunday that closes its week.
        QCOMPARE(start->date(), MONDAY);
        QCOMPARE(end->date(), MONDAY.addDays(6));
        shoot(4, "periode-molettes", true);
        // The pictures made the screen anew, so the two spinners found before are gone.
        start = Road::find<QDateEdit>("dsDebut");
        end = Road::find<QDateEdit>("dsFin");
        spin(start, 2);
        QCOMPARE(start->date(), WEDNESDAY);
        QCOMPARE(end->date(), MONDAY.addDays(6));
        // Moves the end from Sunday the 14th back to Tuesday the 9th, one day before the start now
        // on the 10th. The screen must refuse this and stay open with its message.
        spin(end, -5);
        QCOMPARE(end->date(), TUESDAY);
        QVERIFY(Road::tap("nextBtn"));
        QCOMPARE(Road::waitForMessage(), QString("Erreur dans les dates sélectionnées..."));
        QVERIFY(Road::answer("btnPopup", "OK"));
        QCOMPARE(Road::activeName(), QString("chargementView"));
        QVERIFY(Road::goHome());

        openPeriod(true);
        auto* first = Road::find<MonthCalendar>("dcDebut");
        auto* last = Road::find<MonthCalendar>("dcFin");
        QVERIFY(first && last);
        QVERIFY(!Road::find("dsDebut"));
        // The days turned on the spinners were not kept: a new period screen proposes the current
        // week again.
        QCOMPARE(first->selectedDate(), MONDAY);
        QCOMPARE(last->selectedDate(), MONDAY.addDays(6));
        shoot(3, "periode-calendriers", true);
        // With the start left on Monday, the period is 8 to 10 March. Thursday lies outside it, so
        // no record of that day may be found after the load.
        tapDay(Road::find<MonthCalendar>("dcFin"), WEDNESDAY);
        QVERIFY(Road::tap("nextBtn"));

        QVERIFY(Road::waitForScreen("criterView"));
        QCOMPARE(Road::title(), QString("Sélection du critère : École"));
        // These figures add up records over the period, though the text says children: 9 + 15 is
        // the 24 shown below, and also the 7 + 5 + 12 records found in the table after the load.
        QCOMPARE(Road::rowTexts(Road::find<PooledList>("lstCritere")),
                 QStringList({"École Jules Ferry | 9 enfants", "École Victor Hugo | 15 enfants"}));
        QCOMPARE(textOf("bot"), QString("24 pointage(s)"));
        shoot(5, "critere", true);
        // The group step has one value: it passes by itself.
        QVERIFY(Road::tap("nextBtn"));
        QVERIFY(Road::waitForScreen("listeFichiersView"));
        QCOMPARE(Road::title(), QString("Journée(s) à charger"));
        auto* days = Road::find<PooledList>("lstFichiers");
        QCOMPARE(Road::rowTexts(days),
                 QStringList({"Lundi 8 Mars 2027 | 4 enfant(s)", "Mardi 9 Mars 2027 | 4 enfant(s)",
                              "Mercredi 10 Mars 2027 | 12 enfant(s)"}));
        // Each day counts its own children, so 4 + 4 + 12 gives 20 even though the same child may
        // come on several days. The table holds 12 different children once the load is done.
        QCOMPARE(textOf("bot"), QString("20 personne(s)"));
        shoot(6, "journees-chargement", true);

        // Must exist before "Charger" is tapped, as it collects the indicator's texts while they
        // are shown.
        Road::WaitTexts waits;
        bool shot = false;
        shootWaitIndicator(waits, 1, shot);
        QCOMPARE(button("nextBtn")->text(), QString("Charger"));
        QVERIFY(Road::tap("nextBtn"));
        QVERIFY(Road::waitForScreen("pointageAccueilView"));
        QVERIFY(!Road::message());
        // Pages of ten: the information tells its progress before its last page only.
        QCOMPARE(waits.texts,
                 QStringList({"En attente des données ...",
                              "Chargement des personnes à pointer : \n10 personne(s) chargée(s)",
                              "Chargement des personnes à pointer : \n12 personne(s) chargée(s)",
                              "Chargement des informations complémentaires...",
                              "Chargement des informations complémentaires : \n10 personne(s) chargées(s)"}));
        QVERIFY(shot);

        // The tables hold the children of the chosen days, and nothing of the others.
        QCOMPARE(recordsOn(MONDAY), 7);
        QCOMPARE(recordsOn(TUESDAY), 5);
        QCOMPARE(recordsOn(WEDNESDAY), 12);
        QCOMPARE(recordsOn(THURSDAY), 0);
        QCOMPARE(Road::count("SELECT count(*) FROM MB_PERSONNE"), 12);
        // A loaded record has no DatePtg; it gets one when something is entered. The unloading
        // later uses this to tell what there is to send.
        QCOMPARE(Road::count("SELECT count(*) FROM MB_POINTAGE WHERE DatePtg IS NOT NULL"), 0);
        QCOMPARE(Road::count("SELECT count(*) FROM MB_INFOS_COMP WHERE CodePers = 'E1' AND Value <> ''"), 4);
        QVERIFY(button("btnPointer")->isEnabled());
    }

    // c. Entry mode "P": the day list, the steps, the grid of Monday; ticks,
    // hours, a refused hour, a select-all and back, the filter and the sorts,
    // a name tap and back, the next and the previous day.
    void c_attendanceModeP() {
        QVERIFY(Road::goHome());
        QVERIFY(Road::tap("btnPointer"));
        QVERIFY(Road::waitForScreen("listeFichiersView"));
        QCOMPARE(Road::title(), QString("Journée(s) à pointer"));
        auto* days = Road::find<PooledList>("lstFichiers");
        QCOMPARE(Road::rowTexts(days),
                 QStringList({"Lundi 8 Mars 2027 | 0/7 pointage(s)", "Mardi 9 Mars 2027 | 0/5 pointage(s)",
                              "Mercredi 10 Mars 2027 | 0/12 pointage(s)"}));
        // Today is chosen.
        QCOMPARE(chosenDays(qobject_cast<listeFichiersView*>(Road::activeView())),
                 QList<bool>({true, false, false}));
        shoot(8, "journees-pointage", true);
        auto* menu = Road::find<CalloutButton>("callOutBot");
        QVERIFY(Road::tap(menu));
        QVERIFY(menu->isDropDownOpen());
        QCOMPARE(Road::find<QPushButton>("btnSupprimer", menu->calloutContent())->text(),
                 QString("Supprimer le fichier selectionné"));
        QCOMPARE(Road::find<QPushButton>("btnAfficher", menu->calloutContent())->text(),
                 QString("Afficher les fichiers terminés"));
        // The menu closes when its button moves, as the window's size changes.
        shoot(9, "journees-pointage-menu", false, [] {
            auto* button = Road::find<CalloutButton>("callOutBot");
            if (!button->isDropDownOpen())
                QVERIFY(Road::tap(button));
            QVERIFY(button->isDropDownOpen());
        });
        menu = Road::find<CalloutButton>("callOutBot");
        menu->closeDropDown();
        QVERIFY(Road::tap("nextBtn"));

        QVERIFY(Road::waitForScreen("criterView"));
        QCOMPARE(Road::title(), QString("Sélection du critère : École"));
        QCOMPARE(Road::rowTexts(Road::find<PooledList>("lstCritere")),
                 QStringList({"École Jules Ferry | 4 enfants", "École Victor Hugo | 3 enfants"}));
        QVERIFY(Road::tap("nextBtn"));
        listePersonnes* screen = waitForGrid(MONDAY);
        QVERIFY(screen);
        QCOMPARE(Road::title(), QString("Lundi 8 Mars 2027"));
        QCOMPARE(shownNames(screen),
                 QStringList({"BERNARD Théo", "DUBOIS Hugo", "MARTIN Léa", "MARTINEZ Anna"}));
        QCOMPARE(screen->head->TotalArray.value(CANTINE), 4);
        QCOMPARE(screen->head->PresentArray.value(CANTINE), 0);
        shoot(10, "grille", true);
        screen = waitForGrid(MONDAY);

        // The canteen column's select-all callout.
        shoot(21, "tout-selectionner", false, [] {
            auto* column = qobject_cast<CalloutButton*>(grid()->head->CBArray.value(CANTINE));
            if (!column->isDropDownOpen())
                QVERIFY(Road::tap(column));
            QVERIFY(column->isDropDownOpen());
        });
        qobject_cast<CalloutButton*>(screen->head->CBArray.value(CANTINE))->closeDropDown();

        // The canteen column all ticked in one tap, then all unticked.
        QVERIFY(tapSelectAll(screen, "Tout sélectionner"));
        QCOMPARE(screen->head->PresentArray.value(CANTINE), 4);
        for (const QString code : {"E1", "E2", "E3", "E4"}) {
            QCOMPARE(record(code, "CANT", MONDAY).value("IndicateurReel").toString(), QString("P"));
            QVERIFY(boxOf(screen, code)->selected());
        }
        QVERIFY(tapSelectAll(screen, "Tout déselectionner"));
        QCOMPARE(screen->head->PresentArray.value(CANTINE), 0);
        for (const QString code : {"E1", "E2", "E3", "E4"})
            QCOMPARE(record(code, "CANT", MONDAY).value("IndicateurReel").toString(), QString("A"));

        // Ticks, in mode "P" without a question.
        Clock::set(at(MONDAY, 11, 50));
        for (const QString code : {"E1", "E2"}) {
            QVERIFY(Road::tap(boxOf(screen, code)));
            QVERIFY(!Road::message());
            QCOMPARE(record(code, "CANT", MONDAY).value("IndicateurReel").toString(), QString("P"));
        }
        QCOMPARE(screen->head->PresentArray.value(CANTINE), 2);

        // The arrival by the hour button, the departure by the hour button
        // and then by the time selector.
        Clock::set(at(MONDAY, 16, 30));
        const PtgRowCells::HourPair* arrival = hourOf(screen, "E1", HoraireChangeEvent::DEBUT);
        QVERIFY(arrival && Road::tap(arrival->BU));
        QTRY_VERIFY_WITH_TIMEOUT(arrival->CB && arrival->CB->isVisible(), 5000);
        QCOMPARE(arrival->CB->text(), QString("16:30"));
        Clock::set(at(MONDAY, 17, 45));
        const PtgRowCells::HourPair* departure = hourOf(screen, "E1", HoraireChangeEvent::FIN);
        QVERIFY(departure && Road::tap(departure->BU));
        QTRY_VERIFY_WITH_TIMEOUT(departure->CB && departure->CB->isVisible(), 5000);
        QCOMPARE(departure->CB->text(), QString("17:45"));
        QVERIFY(Road::tap(departure->CB));
        QTRY_VERIFY_WITH_TIMEOUT(departure->CB->isDropDownOpen(), 5000);
        shoot(22, "selecteur-horaire", false, [] {
            DateSelectorComponent* selector = hourOf(grid(), "E1", HoraireChangeEvent::FIN)->CB;
            if (!selector->isDropDownOpen())
                QVERIFY(Road::tap(selector));
            QVERIFY(selector->isDropDownOpen());
        });
        departure = hourOf(screen, "E1", HoraireChangeEvent::FIN);
        if (!departure->CB->isDropDownOpen())
            QVERIFY(Road::tap(departure->CB));
        QTRY_VERIFY_WITH_TIMEOUT(departure->CB->isDropDownOpen(), 5000);
        // The hour typed, as a new user does on the touch keyboard.
        QTest::keyClicks(departure->CB->dtSp(), "1805");
        QCOMPARE(departure->CB->dtSp()->time(), QTime(18, 5));
        QVERIFY(Road::tap(departure->CB->btnSave()));
        QTRY_COMPARE_WITH_TIMEOUT(departure->CB->text(), QString("18:05"), 5000);
        const QVariantMap hours = record("E1", "GARD", MONDAY);
        QCOMPARE(hours.value("IndicateurReel").toString(), QString("P"));
        QCOMPARE(hours.value("HeureDeb").toInt(), 1630);
        QCOMPARE(hours.value("HeureFin").toInt(), 1805);

        // A departure without an arrival is refused.
        const PtgRowCells::HourPair* refused = hourOf(screen, "E4", HoraireChangeEvent::FIN);
        QVERIFY(refused && Road::tap(refused->BU));
        QCOMPARE(Road::waitForMessage(),
                 QString("Veuillez positionner l'heure de début avant l'heure de fin"));
        shoot(11, "erreur-horaire");
        QVERIFY(Road::answer("btnPopup", "OK"));
        QCOMPARE(record("E4", "GARD", MONDAY).value("HeureFin").toString(), QString());
        QVERIFY(record("E4", "GARD", MONDAY).value("DatePtg").isNull());

        // The name filter, then both sorts.
        QVERIFY(Road::type("recherche", "MAR"));
        QCOMPARE(shownNames(screen), QStringList({"MARTIN Léa", "MARTINEZ Anna"}));
        QVERIFY(Road::tap("btnTri"));
        shoot(23, "tri", false, [] {
            if (!grid()->btnTri->isDropDownOpen())
                QVERIFY(Road::tap("btnTri"));
            QVERIFY(grid()->btnTri->isDropDownOpen());
        });
        if (!screen->btnTri->isDropDownOpen())
            QVERIFY(Road::tap("btnTri"));
        QVERIFY(Road::tap(Road::find("TriPrenom", screen->btnTri->calloutContent())));
        QCOMPARE(shownNames(screen), QStringList({"MARTINEZ Anna", "MARTIN Léa"}));
        QCOMPARE(rowAt(screen->listPers, 0)->label(), QString("Anna MARTINEZ"));
        if (!screen->btnTri->isDropDownOpen())
            QVERIFY(Road::tap("btnTri"));
        QVERIFY(Road::tap(Road::find("TriNom", screen->btnTri->calloutContent())));
        QCOMPARE(shownNames(screen), QStringList({"MARTIN Léa", "MARTINEZ Anna"}));
        screen->btnTri->closeDropDown();

        // A name tap opens the child's information; back, the grid is as it was.
        PtgRenderer* row = rowOf(screen, "E3");
        QVERIFY(row && Road::tap(row->labelDisplay()));
        QVERIFY(Road::waitForScreen("listeInfosView"));
        QCOMPARE(Road::title(), QString("Informations complémentaires de MARTINEZ Anna"));
        QVERIFY(Road::tap("precBtn"));
        screen = waitForGrid(MONDAY);
        QVERIFY(screen);
        QCOMPARE(screen->head->recherche()->text(), QString("MAR"));
        QCOMPARE(shownNames(screen), QStringList({"MARTIN Léa", "MARTINEZ Anna"}));
        QVERIFY(boxOf(screen, "E1")->selected());
        QCOMPARE(hourOf(screen, "E1", HoraireChangeEvent::FIN)->CB->text(), QString("18:05"));
        // The counts are of the children shown, and wait for a tap in the list.
        QCOMPARE(screen->head->PresentArray.value(CANTINE), 1);
        QVERIFY(Road::type("recherche", ""));
        QCOMPARE(shownNames(screen).size(), 4);
        QCOMPARE(screen->head->PresentArray.value(CANTINE), 1);

        // The next day, a tick there, and back.
        QVERIFY(Road::tap("nxtDay"));
        screen = waitForGrid(TUESDAY);
        QVERIFY(screen);
        QCOMPARE(Road::title(), QString("Mardi 9 Mars 2027"));
        QCOMPARE(shownNames(screen),
                 QStringList({"DUBOIS Hugo", "MARTIN Léa", "MARTINEZ Anna", "PETIT Jade"}));
        Clock::set(at(TUESDAY, 12, 0));
        QVERIFY(Road::tap(boxOf(screen, "E5")));
        QCOMPARE(record("E5", "CANT", TUESDAY).value("IndicateurReel").toString(), QString("P"));
        QVERIFY(Road::tap("prevDay"));
        screen = waitForGrid(MONDAY);
        QVERIFY(screen);
        QVERIFY(boxOf(screen, "E1")->selected() && boxOf(screen, "E2")->selected());
        QCOMPARE(screen->head->PresentArray.value(CANTINE), 2);
        QVERIFY(!Road::waiting() && !Road::message());

        // The scrolling grid, set in the options.
        QVERIFY(Road::goHome());
        const auto toggleScrolling = [] { return Road::tap("hScrollActivate"); };
        QCOMPARE(Road::saveOptions(toggleScrolling), QString("Paramètres enregistrés"));
        QCOMPARE(setting("PA_HSCROLL"), QString("true"));
        openGridOf(MONDAY);
        screen = waitForGrid(MONDAY);
        QVERIFY(screen && Road::find("headHScroll"));
        shoot(12, "grille-defilante", true);
        QVERIFY(Road::goHome());
        QCOMPARE(Road::saveOptions(toggleScrolling), QString("Paramètres enregistrés"));
        QCOMPARE(setting("PA_HSCROLL"), QString("false"));
    }

    // d. Entry mode "C" of a second tablet: its code saved (which
    // disconnects), the connection, a load on the spinners, and the cancel
    // question answered "Oui", "Non" and "Annuler".
    void d_secondTabletModeC() {
        QVERIFY(Road::goHome());
        QCOMPARE(Road::saveOptions("TAB2", server.url().toString()), QString("Paramètres enregistrés"));
        QVERIFY(!PersistedStore::boolValue("connected"));
        // A home screen made while disconnected shows this caption with three leading spaces.
        // After a tap that disconnects, the caption has none, as the options step checks.
        QCOMPARE(button("btnConnection")->text(), QString("   Connecter"));
        QVERIFY(!button("btnCharger")->isEnabled());
        QVERIFY(Road::connectHome());
        QCOMPARE(setting("PA_CODE"), QString("TAB2"));
        QCOMPARE(setting("PA_TYPPTG"), QString("C"));
        QCOMPARE(setting("PA_LIBUTI"), QString("Directrice"));

        openPeriod(false);
        // Today (a day of the week entered so far), moved to Thursday.
        spin(Road::find<QDateEdit>("dsDebut"),
             int(Road::find<QDateEdit>("dsDebut")->date().daysTo(THURSDAY)));
        // The number of steps was computed from the day shown: with the clock on Tuesday the 9th
        // it is 2.
        QCOMPARE(Road::find<QDateEdit>("dsDebut")->date(), THURSDAY);
        QCOMPARE(Road::find<QDateEdit>("dsFin")->date(), MONDAY.addDays(6));
        QVERIFY(Road::tap("nextBtn"));
        QVERIFY(Road::waitForScreen("criterView"));
        QCOMPARE(Road::rowTexts(Road::find<PooledList>("lstCritere")),
                 QStringList({"École Jules Ferry | 2 enfants", "École Victor Hugo | 1 enfants"}));
        QVERIFY(Road::tap("nextBtn"));
        QVERIFY(Road::waitForScreen("listeFichiersView"));
        QCOMPARE(Road::rowTexts(Road::find<PooledList>("lstFichiers")),
                 QStringList({"Jeudi 11 Mars 2027 | 3 enfant(s)"}));
        QVERIFY(Road::tap("nextBtn"));
        QVERIFY(Road::waitForScreen("pointageAccueilView"));
        // One record for each child of that day: 2 + 1 by school, 3 in the day list and 3 in the
        // table.
        QCOMPARE(recordsOn(THURSDAY), 3);
        // What was entered on the other days stays.
        QCOMPARE(record("E1", "GARD", MONDAY).value("HeureFin").toInt(), 1805);
        QCOMPARE(record("E5", "CANT", TUESDAY).value("IndicateurReel").toString(), QString("P"));

        ScreenMetrics::set(TABLET, 160);
        openGridOf(THURSDAY);
        listePersonnes* screen = waitForGrid(THURSDAY);
        QVERIFY(screen);
        QCOMPARE(shownNames(screen), QStringList({"DUBOIS Hugo", "MARTIN Léa", "MARTINEZ Anna"}));
        Clock::set(at(THURSDAY, 12, 10));
        // One answer to the cancel question and what it must leave: the child, the pop-up's button
        // and its caption, then the expected IndicateurReel, whether DatePtg is set and whether
        // the box is ticked.
        struct Answer {
            QString child, button, caption, reel;
            bool stamped, ticked;
        };
        // "Oui" and "Non" both leave a ticked box and a "P"; they differ in DatePtg, which only
        // "Non" sets. Only the record of E2 therefore waits to be unloaded on Thursday.
        const QList<Answer> answers{{"E1", "btnPopup", "Oui", "P", false, true},
                                    {"E2", "btn2", "Non", "P", true, true},
                                    // Nothing is kept: the record stays as loaded.
                                    {"E3", "btn3", "Annuler", "", false, false}};
        for (const Answer& a : answers) {
            QVERIFY(Road::tap(boxOf(screen, a.child)));
            QCOMPARE(Road::waitForMessage(), QString("Souhaitez-vous annuler la valeur du pointage ?"));
            if (a.child == "E1")
                shoot(13, "question-annulation");
            // Both the button and its caption are given because the same button has another
            // meaning in other pop-ups: btn2 is "Non" here but "Oui" in the unloading question.
            QVERIFY(Road::answer(a.button, a.caption));
            QVERIFY(!Road::message());
            const QVariantMap saved = record(a.child, "CANT", THURSDAY);
            QCOMPARE(saved.value("IndicateurReel").toString(), a.reel);
            QCOMPARE(!saved.value("DatePtg").isNull(), a.stamped);
            QCOMPARE(boxOf(screen, a.child)->selected(), a.ticked);
        }
        // E1 and E2: the header counts a "P" whether or not the record has a DatePtg.
        QCOMPARE(screen->head->PresentArray.value(CANTINE), 2);
        QVERIFY(Road::goHome());
    }

    // e. The unloading of two days: "Oui" then "Non pour tous", the count
    // with the refused records and their details; the finished day; the
    // server's journal.
    void e_unloading() {
        // What is to go, as the database holds it before the unloading.
        const auto pending = Road::rows("SELECT CodePers, CodeActi, CodeElement, IndicateurReel, HeureDeb, "
                                        "HeureFin, Jour FROM MB_POINTAGE "
                                        "WHERE DatePtg IS NOT NULL AND DateDecharg IS NULL AND (Jour LIKE :m "
                                        "|| '%' OR Jour LIKE :t || '%')",
                                        {{":m", Road::jour(MONDAY)}, {":t", Road::jour(TUESDAY)}});
        // Read before the unloading, which sets DateDecharg and so empties this selection. The
        // test for emptiness matters, as an empty list would let the comparison with the journal
        // succeed without proving anything.
        QVERIFY(!pending.isEmpty());
        QVERIFY(Road::goHome());

        QVERIFY(Road::tap("btnDecharger"));
        QVERIFY(Road::waitForScreen("listeFichiersView"));
        QCOMPARE(Road::title(), QString("Journée(s) à decharger"));
        auto* days = Road::find<PooledList>("lstFichiers");
        const QStringList listed = Road::rowTexts(days);
        // Four days are loaded but only three are listed: nothing was entered on Wednesday, so it
        // has nothing to unload.
        QCOMPARE(listed.size(), 3);
        QVERIFY2(listed.at(0).startsWith("Lundi 8 Mars 2027 | "), qPrintable(listed.join(", ")));
        QVERIFY(listed.at(1).startsWith("Mardi 9 Mars 2027 | "));
        QVERIFY(listed.at(2).startsWith("Jeudi 11 Mars 2027 | "));
        // Only the total is fixed here; the number before it depends on how many records the
        // attendance step has stamped.
        QVERIFY(listed.at(0).endsWith("/7 pointage(s) à décharger"));
        shoot(14, "journees-dechargement", true);
        days = Road::find<PooledList>("lstFichiers");
        // Thursday waits for a later unloading.
        QVERIFY(Road::tapRowLabelled(days, "Jeudi 11 Mars 2027"));
        QCOMPARE(chosenDays(qobject_cast<listeFichiersView*>(Road::activeView())),
                 QList<bool>({true, true, false}));
        QVERIFY(textOf("bot").startsWith("Pointages à décharger : "));
        QCOMPARE(button("nextBtn")->text(), QString("Decharger"));
        QVERIFY(Road::tap("nextBtn"));
        QCOMPARE(Road::waitForMessage(),
                 QString("Voulez-vous marquer la journée du Lundi 8 Mars 2027 comme \"terminé\" ?"));
        shoot(15, "question-dechargement");
        // "Oui" settles Monday alone, so the question comes back for Tuesday. "Non pour tous"
        // would also have answered for any day after that.
        QVERIFY(Road::answer("btn2", "Oui"));
        QCOMPARE(Road::waitForMessage(),
                 QString("Voulez-vous marquer la journée du Mardi 9 Mars 2027 comme \"terminé\" ?"));
        QVERIFY(Road::answer("btn4", "Non pour tous"));

        // E2's canteen record of Monday is refused.
        const int sent = int(pending.size());
        QCOMPARE(Road::waitForMessage(),
                 QString("Nombres de pointages traités : %1/%2").arg(sent - 1).arg(sent));
        shoot(16, "compte-dechargement");
        popupInfo* count = Road::message();
        QCOMPARE(count->btnPopup->text(), QString("Détails..."));
        // This tap does not close the pop-up: it opens the text box in it, and the button then
        // reads "Ok" to close it.
        QVERIFY(Road::tap(count->btnPopup));
        QVERIFY(count->txtBox->isVisible());
        QCOMPARE(
            count->txtBox->toPlainText(),
            QString(
                "\n(08/03/2027) Restauration scolaire - Repas - (F2) DUBOIS Hugo :\n  Inscription close"));
        shoot(17, "details-dechargement");
        QVERIFY(Road::answer("btnPopup", "Ok"));
        QVERIFY(!Road::waiting() && !Road::message());
        QVERIFY(Road::goHome());

        // Monday is finished, Tuesday is not; every record sent is marked.
        QCOMPARE(Road::count("SELECT count(*) FROM MB_POINTAGE WHERE Jour LIKE :j || '%' AND Termine = 1",
                             {{":j", Road::jour(MONDAY)}}),
                 7);
        QCOMPARE(Road::count("SELECT count(*) FROM MB_POINTAGE WHERE Jour LIKE :j || '%' AND Termine = 1",
                             {{":j", Road::jour(TUESDAY)}}),
                 0);
        // Zero although one record was refused: a refused record is marked as unloaded like the
        // others and will not be sent a second time.
        QCOMPARE(
            Road::count("SELECT count(*) FROM MB_POINTAGE WHERE DatePtg IS NOT NULL AND DateDecharg IS NULL "
                        "AND (Jour LIKE :m || '%' OR Jour LIKE :t || '%')",
                        {{":m", Road::jour(MONDAY)}, {":t", Road::jour(TUESDAY)}}),
            0);

        // The journal holds every record entered, on its day, with its hours.
        if (journal.isEmpty())
            QSKIP("the server keeps no journal");
        // The journal has a line for each operation, so only those that carry attendance records
        // are read, and the records of all of them are gathered.
        QStringList received;
        for (const QJsonObject& line : readJournal(journal))
            if (line.value("operation").toString() == "TraitePointages")
                for (const QJsonValue& r : line.value("records").toArray())
                    received << recordKey(r.toObject().toVariantMap());
        QStringList expected;
        for (const QVariantMap& r : pending)
            expected << recordKey(r);
        // The order of sending is not part of the check. Sorted lists are compared, and not sets,
        // so a record sent twice would still be noticed.
        received.sort();
        expected.sort();
        QCOMPARE(received, expected);
        // Two keys written out in full: were recordKey to lose a field on both sides, the
        // comparison above would still succeed, but these would not.
        QVERIFY(received.contains("E1 GARD SOIR 08/03/2027 O 1630-1805"));
        QVERIFY(received.contains("E5 CANT REPAS 09/03/2027 O 0-0"));

        // The finished day, shown from the menu: images and a header that cannot be used.
        QVERIFY(Road::tap("btnPointer"));
        QVERIFY(Road::waitForScreen("listeFichiersView"));
        days = Road::find<PooledList>("lstFichiers");
        // A finished day is left out of the list until the menu asks for it. This is why
        // openGridOf, which taps the day directly, cannot be used here.
        QVERIFY(!Road::rowTexts(days).join(",").contains("Lundi"));
        auto* menu = Road::find<CalloutButton>("callOutBot");
        QVERIFY(Road::tap(menu));
        QVERIFY(Road::tap(Road::find("btnAfficher", menu->calloutContent())));
        QVERIFY(Road::tapRowLabelled(days, "Lundi 8 Mars 2027"));
        QVERIFY(Road::tap("nextBtn"));
        QVERIFY(waitUntil([] { return Road::activeName() != "listeFichiersView" && !Road::waiting(); }));
        while (Road::activeName() == "criterView") {
            QVERIFY(Road::tap("nextBtn"));
            QVERIFY(waitUntil([] { return !Road::waiting(); }));
        }
        listePersonnes* screen = waitForGrid(MONDAY);
        QVERIFY(screen);
        QVERIFY(!screen->head->isUpdatable());
        for (QPushButton* column : screen->head->CBArray)
            QVERIFY(!column->isEnabled());
        // A finished day has cells of its own: an image, COCHE or DECOCHE, stands where the box
        // was. REEL may be absent or just hidden, and both are accepted.
        const auto* ticked = rowOf(screen, "E1")->cells().getPtgGraphTermine("CANT", "REPAS", 0);
        QVERIFY(ticked && ticked->REELimages.COCHE && ticked->REELimages.COCHE->isVisible());
        QVERIFY(!ticked->REEL || !ticked->REEL->isVisible());
        const auto* unticked = rowOf(screen, "E3")->cells().getPtgGraphTermine("CANT", "REPAS", 0);
        QVERIFY(unticked && unticked->REELimages.DECOCHE && unticked->REELimages.DECOCHE->isVisible());
        shoot(18, "journee-terminee", true);
        QVERIFY(Road::goHome());
    }

    // f. The child search: one child straight to its cards; several to the
    // result, then a child with two files and its tabs.
    void f_search() {
        QVERIFY(Road::goHome());
        auto* field = Road::find<AutoComplete>("findfield");
        QVERIFY(field);
        // One child matches this text, so the search skips the result screen and opens the
        // information directly.
        QTest::keyClicks(field->inputTxt(), "DUBOIS");
        QVERIFY(Road::tap("go"));
        QVERIFY(Road::waitForScreen("listeInfosView"));
        QCOMPARE(Road::title(), QString("Informations complémentaires de DUBOIS Hugo"));
        QCOMPARE(cards(Road::activeView()).value(0), QString("Santé : | Allergie aux arachides"));
        // Tabs are shown only for a child with several files; this one has a single file.
        QVERIFY(!Road::find("tabDossiers"));
        QVERIFY(Road::tap("precBtn"));
        QVERIFY(Road::waitForScreen("pointageAccueilView"));

        // Coming back made a new home screen, so the field is looked up again, and cleared so that
        // only the new text is searched.
        field = Road::find<AutoComplete>("findfield");
        field->inputTxt()->clear();
        QTest::keyClicks(field->inputTxt(), "MAR");
        QVERIFY(Road::tap("go"));
        QVERIFY(Road::waitForScreen("resultRecherche"));
        QCOMPARE(Road::title(), QString("Liste des enfants correspondant à votre recherche"));
        QCOMPARE(Road::rowTexts(Road::find<PooledList>("lstPersonnes")),
                 QStringList({"MARTIN Léa", "MARTINEZ Anna"}));
        // The pictures make the screen anew from the same list, which also checks that its rows
        // survive a return.
        shoot(19, "resultat-recherche", true);
        QVERIFY(Road::tapRowLabelled(Road::find<PooledList>("lstPersonnes"), "MARTIN Léa"));
        QVERIFY(Road::waitForScreen("listeInfosView"));
        QCOMPARE(Road::title(), QString("Informations complémentaires de MARTIN Léa"));
        auto* tabs = Road::find<QTabBar>("tabDossiers");
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QString("Informations propres au dossier F1"));
        QCOMPARE(tabs->tabText(1), QString("Informations propres au dossier F1B"));
        // Only the page of the selected tab can be found, so the two names together tell which
        // file is shown.
        QVERIFY(Road::find("dossier_F1") && !Road::find("dossier_F1B"));
        QCOMPARE(cards(Road::find("dossier_F1")),
                 QStringList({"Santé : | Asthme",
                              "Personnes à contacter : | Mère : 06 00 00 00 01 | Père : 06 00 00 00 02"}));
        shoot(20, "informations-onglets", true);
        tabs = Road::find<QTabBar>("tabDossiers");
        // Clicked in the middle of its rectangle, as a user would do, and not selected by a call,
        // so that the tab bar's own handling is covered.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(!Road::find("dossier_F1") && Road::find("dossier_F1B"));
        QCOMPARE(cards(Road::find("dossier_F1B")), QStringList({"Régime alimentaire : | Sans porc"}));
        QVERIFY(Road::tap("precBtn"));
        // The information screen was opened from the result, so going back leads there and not to
        // the home screen as after the first search.
        QVERIFY(Road::waitForScreen("resultRecherche"));
        QVERIFY(Road::goHome());
    }

    // g. The options: the three size classes, the security mode, the copy of
    // the database and the reset of the data.
    void g_options() {
        QVERIFY(Road::goHome());
        struct SizeClass {
            QString value, sheet;
            int index, buttonHeight;
        };
        const QList<SizeClass> classes{{"small", "pointage_small", 0, 35},
                                       {"big", "pointage_big", 2, 65},
                                       {"medium", "pointage_medium", 1, 50}};
        for (const SizeClass& c : classes) {
            QCOMPARE(Road::saveOptions([&] { return Road::tap(c.value); }),
                     QString("Paramètres enregistrés"));
            QCOMPARE(tovakSkin::getInstance()->loadedSheet(), c.sheet);
            QCOMPARE(setting("PA_SIZE"), c.value);
            // The screens made from now on take the class's sizes.
            QCOMPARE(button("btnConnection")->minimumHeight(), c.buttonHeight);
            // A load in that class, its wait indicator pictured.
            chooseWednesdayToLoad();
            Road::WaitTexts waits;
            bool shot = false;
            shootWaitIndicator(waits, c.index, shot);
            QVERIFY(Road::tap("nextBtn"));
            QVERIFY(Road::waitForScreen("pointageAccueilView"));
            QVERIFY(shot);
        }
        QCOMPARE(recordsOn(WEDNESDAY), 12);

        // The security mode, with a code written for this device.
        const QString code = QStringLiteral("ROUTE2027ABC");
        QCOMPARE(QProcess::execute(QStringLiteral(POINTAGE_CODE_SECURITE), {code}), 0);
        QVERIFY(Road::tap("btnOptions"));
        QVERIFY(Road::waitForScreen("optionsView"));
        QVERIFY(Road::tap("callOutBot"));
        QVERIFY(waitUntil([] { return Road::find("mdp") != nullptr; }, 5000));
        shoot(24, "code-securite");
        QVERIFY(Road::type("mdp", code));
        QVERIFY(Road::tap("connexion"));
        QCOMPARE(Road::title(), QString("Options (SECURITE)"));
        QVERIFY(!Road::find("popupSecurity"));
        QVERIFY(Road::goHome());
        // Connected already: once to disconnect, once to connect.
        QVERIFY(Road::tap("btnConnection"));
        QCOMPARE(button("btnConnection")->text(), QString("Connecter"));
        QVERIFY(Road::tap("btnConnection"));
        QCOMPARE(Road::waitForMessage(), QString("Connexion établie"));
        popupInfo* details = Road::message();
        QVERIFY(Road::tap(details->btnPopup));
        shoot(25, "details-connexion");
        QCOMPARE(details->txtBox->toPlainText(), QString("Liste des Options :"
                                                         "\n  - PA_LIBUTI : Directrice"
                                                         "\n  - PA_TYPPTG : C"
                                                         "\n  - PA_TYPDEC : R"
                                                         "\n  - PA_DATCHA : 0"
                                                         "\n  - PA_DATPER : S"
                                                         "\n  - PA_AFFCRI : L"
                                                         "\n \n Liste des Restrictions : "
                                                         "\n (ECOLE) École"
                                                         "\n \t (ECJF) École Jules Ferry"
                                                         "\n \t (ECVH) École Victor Hugo"
                                                         "\n (GRP) Groupe"
                                                         "\n \t (ELE) Élémentaire"
                                                         "\n \n Liste des Infos complémentaires : "
                                                         "\n (SANTE) Santé"
                                                         "\n (CONTACT) Personnes à contacter"
                                                         "\n (REGIME) Régime alimentaire"));
        QVERIFY(Road::answer("btnPopup", "Ok"));
        QCOMPARE(button("btnConnection")->text(), QString("Déconnecter"));
        // The load tells its duration and stays.
        chooseWednesdayToLoad();
        QVERIFY(Road::tap("nextBtn"));
        QCOMPARE(Road::waitForMessage(), QString("Chargement effectué en : 0 min 0 sec"));
        QVERIFY(Road::tap(Road::message()->labelPopup));
        QVERIFY(waitUntil([] { return !Road::message(); }, 5000));
        QCOMPARE(Road::activeName(), QString("listeFichiersView"));
        QVERIFY(Road::goHome());

        // The copy of the database, with a password only sealed in it.
        const QString password = QStringLiteral("mot-de-passe-route");
        QCOMPARE(Road::saveOptions(
                     [&] { return Road::type("login", "animatrice") && Road::type("passwd", password); }),
                 QString("Paramètres enregistrés"));
        QVERIFY(Road::tap("btnOptions"));
        QVERIFY(Road::waitForScreen("optionsView"));
        QVERIFY(Road::tap("btnCopie"));
        const QString copied = Road::waitForMessage();
        const QString intro =
            QStringLiteral("Le fichier de base de données à été copié à l'emplacement suivant :\n");
        QVERIFY2(copied.startsWith(intro), qPrintable(copied));
        const QString path = copied.mid(intro.size());
        QCOMPARE(QFileInfo(path).fileName(), QString("20270311-121000-TAB2-pointage.db3"));
        QVERIFY(Road::answer("btnPopup", "OK"));
        SqlEngine copy;
        QVERIFY(copy.open(path, true, nullptr));
        SqlResult result;
        QVERIFY(copy.run("PRAGMA integrity_check", {}, &result, nullptr));
        QCOMPARE(result.data.value(0).value(0).toString(), QString("ok"));
        QVERIFY(copy.run("SELECT count(*) FROM MB_POINTAGE WHERE DatePtg IS NOT NULL", {}, &result, nullptr));
        QCOMPARE(result.data.value(0).value(0).toInt(),
                 Road::count("SELECT count(*) FROM MB_POINTAGE WHERE DatePtg IS NOT NULL"));
        QVERIFY(result.data.value(0).value(0).toInt() > 0);
        QVERIFY(copy.run("SELECT valeur FROM MB_PARAM WHERE code = 'PA_AUTH_PASSWD'", {}, &result, nullptr));
        const QString stored = result.data.value(0).value(0).toString();
        QVERIFY(!stored.isEmpty() && !stored.contains(password));
        copy.close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(password.toUtf8()));

        // The reset: "non" keeps everything, "oui" empties the nine tables.
        const int records = Road::count("SELECT count(*) FROM MB_POINTAGE");
        QVERIFY(Road::tap("btnReset"));
        QCOMPARE(Road::waitForMessage(),
                 QString("Attention toutes vos données vont être supprimées, êtes vous sûr ? "));
        QVERIFY(Road::answer("btnPopup", "non"));
        QCOMPARE(Road::count("SELECT count(*) FROM MB_POINTAGE"), records);
        QVERIFY(Road::tap("btnReset"));
        QCOMPARE(Road::waitForMessage(),
                 QString("Attention toutes vos données vont être supprimées, êtes vous sûr ? "));
        QVERIFY(Road::answer("btn2", "oui"));
        QVERIFY(!Road::message());
        QCOMPARE(Road::title(), QString("Options"));
        QVERIFY(Road::goHome());
        for (const QString table :
             {"MB_POINTAGE", "MB_ELEMENT", "MB_ACTIVITE", "MB_INFOS_COMP", "MB_STRUCT_INFOS_COMP",
              "MB_CRITERE", "MB_RESTRICTION", "MB_RESTRICTION_DATE", "MB_PERSONNE"}) {
            const bool exists =
                Road::count("SELECT count(*) FROM sqlite_master WHERE name = :t", {{":t", table}}) == 1;
            if (exists)
                QCOMPARE(Road::count("SELECT count(*) FROM " + table), 0);
        }
        QVERIFY(!button("btnCharger")->isEnabled());
        QVERIFY(!button("btnDecharger")->isEnabled());
        QVERIFY(!button("btnPointer")->isEnabled());
        // The settings stay: the tablet can connect again.
        QVERIFY(button("btnConnection")->isEnabled());
        QCOMPARE(setting("PA_CODE"), QString("TAB2"));
        QVERIFY(!PersistedStore::boolValue("connected"));
        QVERIFY(!Road::waiting() && !Road::message());
    }
};

int main(int argc, char** argv) {
    // The zone is fixed before the application exists, so that no date is read in the machine's
    // own zone first. The key file and the transitions are set after the application is built but
    // before app->start(), which initTestCase calls; without animations, a new screen is in place
    // at once.
    LocalTimeZone::pinSystemZone();
    pointage app(argc, argv);
    SecretStore::setBackend(SecretStore::Backend::KeyFile);
    ViewNavigator::setTransitionsEnabled(false);
    // Declared after the application, so it is destroyed first and its pointer stays valid
    // throughout.
    TestRoad tc(&app);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_road.moc"
