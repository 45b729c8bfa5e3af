/*
 * Opens the load period screen with calendars or with date spinners and checks the dates it
 * proposes, how the end follows the start, which periods it refuses and what it hands to the next
 * step. Screen metrics, settings and clock are global and are read when the screen opens, so tests
 * set them before pushing it. StandInView takes the place of the criterion screen and keeps the
 * data it received in a static, which tests empty before moving on.
 */
#include "ScreenFixture.h"
#include "TestSupport.h"

#include "comps/BottomBar.h"
#include "comps/popupInfo.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "platform/Clock.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/Calendar.h"
#include "platform/widgets/ScreenMetrics.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/chargementView.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>

// The load period screen, driven as a user does.
namespace {
// Each size goes with the density given in open(): 1280 / 160 is 8 inches wide, which gives
// calendars, and 800 / 240 is about 3.3 inches, which gives spinners.
const QSize TABLET(1280, 800);
const QSize PHONE(800, 480);
} // namespace

class TestChargementView : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;

    ViewNavigator* navigator() { return window->navigator(); }

    // The metrics are set before the push because the screen picks its controls once and keeps
    // them.
    chargementView* open(bool calendars) {
        if (calendars)
            ScreenMetrics::set(TABLET, 160);
        else
            ScreenMetrics::set(PHONE, 240);
        navigator()->pushView(ViewFactory::of<chargementView>());
        return qobject_cast<chargementView*>(navigator()->activeView());
    }

    // PA_DATCHA is the number of days from today to the proposed start, and PA_DATPER selects how
    // the end is derived from that start. Both must be written before open().
    static void settings(const QString& datcha, const QString& datper) {
        parametreHandler params;
        params.setParametre("PA_DATCHA", datcha);
        params.setParametre("PA_DATPER", datper);
    }

    // A start chosen on the control in use.
    static void chooseStart(chargementView* view, const QDate& day) {
        // Both kinds of control exist in the view, and visibility tells which one is in use.
        if (view->dcDebut->isVisible())
            tapDay(view->dcDebut, day);
        else
            view->dsDebut->setDate(day);
    }

    // Taps a day as a user would. The month is turned first, because only a day on display has a
    // cell to click, and the last check makes sure that the tap reached the intended day.
    static void tapDay(MonthCalendar* calendar, const QDate& day) {
        calendar->setDisplayedMonth(day.year(), day.month());
        const QRectF cell = calendar->days->cellRect(day);
        QVERIFY(!cell.isEmpty());
        QTest::mouseClick(calendar->days, Qt::LeftButton, {}, cell.center().toPoint());
        QCOMPARE(calendar->selectedDate(), day);
    }

private slots:
    void initTestCase() {
        // Replaced through the returned reference and never put back, so it holds for every screen
        // opened in this program.
        chargementView::criterFactory() = ViewFactory::of<StandInView>();
        window = openWindow();
    }

    // Metrics and clock would otherwise carry over into the next test, where a screen opened
    // without setting them would depend on the test order.
    void cleanup() {
        PopUpUtils::closeAllPopups();
        navigator()->popToFirstView();
        QCoreApplication::processEvents();
        Clock::reset();
        ScreenMetrics::reset();
    }

    void sizeTest_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<bool>("calendars");
        QTest::newRow("1280 x 800 @160: 8 inches") << TABLET << 160.0 << true;
        QTest::newRow("800 x 480 @240: 3 inches") << PHONE << 240.0 << false;
        // The limit is 6 inches of width and is inclusive: 960 / 160 is exactly 6 and gets
        // calendars, while 959 / 160 is 5.99 and gets spinners.
        QTest::newRow("960 @160: 6 inches") << QSize(960, 600) << 160.0 << true;
        QTest::newRow("959 @160: 5.99 inches") << QSize(959, 600) << 160.0 << false;
    }
    void sizeTest() {
        QFETCH(QSize, screen);
        QFETCH(double, dpi);
        QFETCH(bool, calendars);
        ScreenMetrics::set(screen, dpi);
        QFile log(logHandler::getInstance()->applicationLogPath());
        // The log already holds lines from earlier screens, so its length is noted here and
        // reading starts from that point. A log not yet created counts as empty.
        const qint64 logged = log.exists() ? log.size() : 0;
        navigator()->pushView(ViewFactory::of<chargementView>());
        auto* view = qobject_cast<chargementView*>(navigator()->activeView());
        QVERIFY(view);
        QCOMPARE(view->titleBar->text(), QString("Chargement d'une période"));
        QCOMPARE(view->isTable(), calendars);
        QCOMPARE(view->dcDebut->isVisible(), calendars);
        QCOMPARE(view->dcFin->isVisible(), calendars);
        QCOMPARE(view->dsDebut->isVisible(), !calendars);
        QCOMPARE(view->dsFin->isVisible(), !calendars);
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(logged);
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QString("IsTable isT ") + (calendars ? "true" : "false")));
        // Kept for the screen's life, whatever the screen says later.
        ScreenMetrics::set(calendars ? PHONE : TABLET, calendars ? 240 : 160);
        QCOMPARE(view->isTable(), calendars);
    }

    void proposedPeriod_data() {
        QTest::addColumn<bool>("calendars");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("datcha");
        QTest::addColumn<QString>("datper");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end"); // null: none proposed
        // 2028 is a leap year, so the month of this Tuesday ends on the 29th.
        const QDate tuesday(2028, 2, 15);
        // Every case runs once with each kind of control, and the prefix keeps the row names
        // distinct, as in "spinners, 2 days, J".
        for (const bool calendars : {true, false}) {
            const char* on = calendars ? "calendars" : "spinners";
            // Returns the row by reference so that the values can be streamed into it. The
            // temporary name may die with the statement because newRow copies it.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QString("%1, %2").arg(on, name)));
            };
            row("no days, J") << calendars << tuesday << ""
                              << "J" << tuesday << tuesday;
            // The offset moves the start, and the end is derived from the moved start: 15 + 2
            // gives the 17th for both.
            row("2 days, J") << calendars << tuesday << "2"
                             << "J" << QDate(2028, 2, 17) << QDate(2028, 2, 17);
            row("-1 day, J") << calendars << tuesday << "-1"
                             << "J" << QDate(2028, 2, 14) << QDate(2028, 2, 14);
            // Text that is not a number counts as an offset of 0.
            row("not a number, J") << calendars << tuesday << "deux"
                                   << "J" << tuesday << tuesday;
            // S runs to the Sunday of the start's week: from Wednesday 16 to Sunday 20.
            row("Wednesday, S") << calendars << QDate(2028, 2, 16) << ""
                                << "S" << QDate(2028, 2, 16) << QDate(2028, 2, 20);
            row("Saturday, S") << calendars << QDate(2028, 2, 19) << ""
                               << "S" << QDate(2028, 2, 19) << QDate(2028, 2, 20);
            // A start that is already the Sunday gets no proposed end, unlike the last day of a
            // month under M, which is its own end.
            row("Sunday, S") << calendars << QDate(2028, 2, 20) << ""
                             << "S" << QDate(2028, 2, 20) << QDate();
            // M runs to the last day of the start's month.
            row("15 February, M") << calendars << tuesday << ""
                                  << "M" << tuesday << QDate(2028, 2, 29);
            row("31 January, M") << calendars << QDate(2028, 1, 31) << ""
                                 << "M" << QDate(2028, 1, 31) << QDate(2028, 1, 31);
            row("no period") << calendars << tuesday << ""
                             << "" << tuesday << QDate();
        }
    }
    void proposedPeriod() {
        QFETCH(bool, calendars);
        QFETCH(QDate, today);
        QFETCH(QString, datcha);
        QFETCH(QString, datper);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        settings(datcha, datper);
        // Late in the evening a detour through UTC would show: five hours west of it, 23:30 on the
        // 15th is already 04:30 on the 16th in UTC.
        Clock::set(QDateTime(today, QTime(23, 30)));
        chargementView* view = open(calendars);
        QVERIFY(view);
        QCOMPARE(view->debut(), start);
        if (calendars) {
            QCOMPARE(view->dcDebut->selectedDate(), start);
            // Without a proposed end the calendar has nothing selected, and its null date equals
            // the null end of the row.
            QCOMPARE(view->dcFin->selectedDate(), end);
        } else {
            QCOMPARE(view->dsDebut->date(), start);
            // A spinner without a proposed end shows today.
            QCOMPARE(view->dsFin->date(), end.isNull() ? today : end);
        }
    }

    void theEndFollowsTheStart_data() {
        QTest::addColumn<bool>("calendars");
        QTest::newRow("calendars") << true;
        QTest::newRow("spinners") << false;
    }
    void theEndFollowsTheStart() {
        QFETCH(bool, calendars);
        // With J the end is the start itself, so moving the start to the 22nd must bring the end
        // to the 22nd.
        settings("", "J");
        Clock::set(QDateTime(QDate(2028, 2, 15), QTime(9, 0)));
        chargementView* view = open(calendars);
        QVERIFY(view);
        chooseStart(view, QDate(2028, 2, 22));
        // fin() is optional because a period may have no end, so the comparison is with a filled
        // optional.
        QCOMPARE(view->fin(), std::optional<QDate>(QDate(2028, 2, 22)));
        // The end alone moves nothing else.
        if (calendars)
            tapDay(view->dcFin, QDate(2028, 2, 25));
        else
            view->dsFin->setDate(QDate(2028, 2, 25));
        QCOMPARE(view->debut(), QDate(2028, 2, 22));
        QCOMPARE(view->fin(), std::optional<QDate>(QDate(2028, 2, 25)));

        // Next opens the first criterion step of the load with the period.
        StandInView::lastData = {};
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QCOMPARE(navigator()->activeView()->objectName(), QString("StandInView"));
        const ScreenParams* params = StandInView::lastData.params();
        QVERIFY(params);
        QCOMPARE(params->contxt, QString("chargement"));
        // Step 0 without a list of parents or a single date marks the beginning of the criterion
        // steps, with the period as the only choice made so far.
        QCOMPARE(params->compt, 0);
        QCOMPARE(params->debut, QDateTime(QDate(2028, 2, 22), QTime(0, 0)));
        QCOMPARE(params->fin, QDateTime(QDate(2028, 2, 25), QTime(0, 0)));
        QVERIFY(!params->listParents);
        QVERIFY(params->date.isNull());

        // Back: the default period again.
        navigator()->popView();
        // The view is looked up again after going back, as the screen starts over: the 22nd to the
        // 25th is forgotten and the 15th is proposed for both ends.
        view = qobject_cast<chargementView*>(navigator()->activeView());
        QVERIFY(view);
        QCOMPARE(view->debut(), QDate(2028, 2, 15));
        QCOMPARE(view->fin(), std::optional<QDate>(QDate(2028, 2, 15)));
    }

    void aWrongPeriodIsRefused_data() {
        QTest::addColumn<bool>("calendars");
        QTest::addColumn<QString>("datper");
        QTest::addColumn<bool>("bySwipe");
        QTest::newRow("calendars, start after the end") << true << "J" << false;
        QTest::newRow("spinners, start after the end") << false << "J" << true;
        // With an empty PA_DATPER no end is proposed, so the screen has to refuse a missing end as
        // well as one before the start.
        QTest::newRow("calendars, no end") << true << "" << true;
    }
    void aWrongPeriodIsRefused() {
        QFETCH(bool, calendars);
        QFETCH(QString, datper);
        QFETCH(bool, bySwipe);
        settings("", datper);
        Clock::set(QDateTime(QDate(2028, 2, 15), QTime(9, 0)));
        chargementView* view = open(calendars);
        QVERIFY(view);
        // Under J the end begins equal to the start, which is valid, so it is moved back to the
        // 10th, before the start on the 15th. The case without an end needs no change.
        if (!datper.isEmpty()) {
            if (calendars)
                tapDay(view->dcFin, QDate(2028, 2, 10));
            else
                view->dsFin->setDate(QDate(2028, 2, 10));
        }
        // Noted before the attempt, so an unchanged depth shows that no step was opened.
        const int depth = navigator()->length();
        // A swipe to the left does the same as the next button and must pass through the same
        // check.
        if (bySwipe)
            swipe(view->containerPrincipal, -200);
        else
            QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        popupInfo* shown = openMessage();
        QVERIFY(shown);
        QCOMPARE(shown->labelPopup->text(), QString("Erreur dans les dates sélectionnées..."));
        QCOMPARE(shown->Type, popupInfo::TYPE_SIMPLE);
        QTest::mouseClick(shown->btnPopup, Qt::LeftButton);
        QVERIFY(waitUntil([] { return openMessage() == nullptr; }));
        QCOMPARE(navigator()->length(), depth);
        QCOMPARE(view->debut(), QDate(2028, 2, 15));
    }

    // A period of one day (start equal to end) is a period: it goes on.
    void aOneDayPeriodGoesOn_data() {
        QTest::addColumn<bool>("calendars");
        QTest::addColumn<bool>("bySwipe");
        QTest::newRow("calendars") << true << false;
        QTest::newRow("spinners, by swipe") << false << true;
    }
    void aOneDayPeriodGoesOn() {
        QFETCH(bool, calendars);
        QFETCH(bool, bySwipe);
        settings("", "J");
        Clock::set(QDateTime(QDate(2028, 2, 15), QTime(9, 0)));
        chargementView* view = open(calendars);
        QVERIFY(view);
        // Confirms that the start equals the end before trying, since that equality is the limit
        // case under test.
        QCOMPARE(view->fin(), std::optional<QDate>(view->debut()));
        StandInView::lastData = {};
        if (bySwipe)
            swipe(view->containerPrincipal, -200);
        else
            QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        QVERIFY(!openMessage());
        QCOMPARE(navigator()->activeView()->objectName(), QString("StandInView"));
        const ScreenParams* params = StandInView::lastData.params();
        QVERIFY(params);
        QCOMPARE(params->debut, QDateTime(QDate(2028, 2, 15), QTime(0, 0)));
        QCOMPARE(params->fin, params->debut);
    }

    void swipeRightGoesBackAndHomeGoesHome() {
        chargementView* view = open(true);
        QVERIFY(view);
        const int depth = navigator()->length();
        // A swipe to the right removes just this screen, whereas the home button further down
        // unwinds the stack to its first view.
        swipe(view->containerPrincipal, 200);
        QCOMPARE(navigator()->length(), depth - 1);
        view = open(true);
        QTest::mouseClick(view->homeButton, Qt::LeftButton);
        QCOMPARE(navigator()->length(), 1);
    }

    // The window's proportions decide the layout, independently of the metrics that chose the
    // controls. In portrait the end block sits below the start block; in landscape they share a
    // top edge.
    void layoutFollowsTheScreensShape() {
        chargementView* view = open(true);
        QVERIFY(view);
        window->resize(700, 1000);
        QCoreApplication::processEvents();
        QCOMPARE(view->layoutName(), QString("portrait"));
        QVERIFY(view->vg_fin->y() > view->vg_debut->y());
        window->resize(1024, 700);
        QCoreApplication::processEvents();
        QCOMPARE(view->layoutName(), QString("landscape"));
        QCOMPARE(view->vg_fin->y(), view->vg_debut->y());
        // One pixel of difference is allowed, since an odd width cannot be split into equal
        // halves.
        QVERIFY(qAbs(view->vg_fin->width() - view->vg_debut->width()) <= 1);
    }

    // Pictures of the screen in the three size classes, both controls, when
    // POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = renderDir();
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        // One day after Tuesday 15 is Wednesday 16, and S ends on Sunday 20, so the pictures show
        // a start and an end that differ.
        settings("1", "S");
        Clock::set(QDateTime(QDate(2028, 2, 15), QTime(9, 0)));
        inEverySizeClass(window.get(), [&](int size) {
            // Read before the first resize, so that the portrait size is the transpose of the
            // class's own size and not of the size left by the previous picture.
            const QSize landscape = window->size();
            for (const bool calendars : {true, false}) {
                for (const bool portrait : {false, true}) {
                    window->resize(portrait ? landscape.transposed() : landscape);
                    QCoreApplication::processEvents();
                    // open() sets its own metrics, so both kinds of control are drawn in every
                    // size class, including those where a real device would show only one.
                    chargementView* view = open(calendars);
                    QVERIFY(view);
                    QCoreApplication::processEvents();
                    window->grab().save(dir + QString("/chargement_%1_%2_%3.png")
                                                  .arg(size)
                                                  .arg(calendars ? "calendriers" : "spinners")
                                                  .arg(portrait ? "portrait" : "paysage"));
                    // Removes the screen so that the next picture starts from a new one and the
                    // stack does not grow.
                    navigator()->popView();
                }
            }
        });
    }
};

POINTAGE_TEST_MAIN(TestChargementView)
#include "tst_chargementview.moc"
