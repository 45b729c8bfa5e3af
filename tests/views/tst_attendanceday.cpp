#include "ScreenFixture.h"
#include "TestSupport.h"

#include "comps/popupInfo.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "utils/dateutils/DateUtils.h"
#include "views/listePersonnes.h"

#include <QLabel>
#include <QPushButton>

// The attendance screen takes its day in the tablet's own time zone: a day
// handed as its local midnight is that day on both sides of UTC (this test
// runs once per zone).
namespace {
const QDate kDay(2030, 3, 5);
const QDate kNext(2030, 3, 6);
} // namespace

class TestAttendanceDay : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;

    // The screen on top once its children show; null when it asks instead
    // (a day without records).
    listePersonnes* settled() {
        auto* screen = qobject_cast<listePersonnes*>(window->navigator()->activeView());
        if (!screen || !waitUntil([&] {
                return openMessage() || (screen->_enfant && !PopUpUtils::hasVisiblePopups());
            }) ||
            openMessage())
            return nullptr;
        return screen;
    }

private slots:
    void initTestCase() {
        clearDays();
        addDayInState(kDay, 1, 2);
        addDayInState(kNext, 1, 3);
        window = openWindow(1024, 700);
    }

    void theDayIsTheLocalDay() {
        ScreenParams params;
        params.contxt = "pointage";
        params.compt = 1;
        params.date = QDateTime(kDay, QTime(0, 0));
        params.listParents = std::make_shared<CritereList>();
        window->navigator()->pushView(ViewFactory::of<listePersonnes>(), params);
        listePersonnes* screen = settled();
        QVERIFY2(screen, qPrintable(messageText()));
        QCOMPARE(screen->titleBar->text(), DateUtils::DateToString(kDay));
        QCOMPARE(screen->shownChildren().size(), 2);
        QVERIFY(screen->prevDay->isHidden());
        QVERIFY(!screen->nxtDay->isHidden());

        QTest::mouseClick(screen->nxtDay, Qt::LeftButton);
        listePersonnes* next = settled();
        QVERIFY2(next && next != screen, qPrintable(messageText()));
        QCOMPARE(next->titleBar->text(), DateUtils::DateToString(kNext));
        QCOMPARE(next->shownChildren().size(), 3);
        QVERIFY(!next->prevDay->isHidden());
        QVERIFY(next->nxtDay->isHidden());
    }
};

POINTAGE_TEST_MAIN(TestAttendanceDay)
#include "tst_attendanceday.moc"
