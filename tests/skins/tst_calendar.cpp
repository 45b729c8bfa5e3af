/*
 * Checks the calendar's skins, then a calendar that uses them. The first tests paint a marker or
 * arrow skin straight into a small image and compare the skin's fields and single pixels with
 * worked colours. The later ones put all six skins into a MonthCalendar, show it, drive it with
 * simulated mouse events and read the chosen date, the month label or a grab of the day grid. They
 * wait for the window to be exposed before using cell positions or clicks.
 */
#include "TestSupport.h"
#include "platform/widgets/Calendar.h"
#include "skins/calendar/DateChooserNextMonthSkin.h"
#include "skins/calendar/DateChooserNextYearSkin.h"
#include "skins/calendar/DateChooserPrevMonthSkin.h"
#include "skins/calendar/DateChooserPrevYearSkin.h"
#include "skins/calendar/DateChooserRollOverIndicatorSkin.h"
#include "skins/calendar/DateChooserSelectionIndicatorSkin.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>

namespace {
using State = CalendarArrowSkin::State;

// The skin paints over opaque white, so a translucent shape shows as a mix with 255 in each
// channel. The symbol colour is fixed to black; the chrome is what callers vary.
QImage drawArrow(const CalendarArrowSkin& skin, State state, const QColor& chrome) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    skin.draw(painter, QRectF(0, 0, 40, 40), state, chrome, Qt::black);
    return image;
}

// Each calendar gets fresh skins, because a marker skin remembers the colours it last painted
// with.
void setSkins(MonthCalendar& calendar) {
    calendar.setPrevMonthSkin(std::make_shared<DateChooserPrevMonthSkin>());
    calendar.setNextMonthSkin(std::make_shared<DateChooserNextMonthSkin>());
    calendar.setPrevYearSkin(std::make_shared<DateChooserPrevYearSkin>());
    calendar.setNextYearSkin(std::make_shared<DateChooserNextYearSkin>());
    calendar.setSelectionIndicatorSkin(std::make_shared<DateChooserSelectionIndicatorSkin>());
    calendar.setRollOverIndicatorSkin(std::make_shared<DateChooserRollOverIndicatorSkin>());
}
} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void markerBorders_data() {
        QTest::addColumn<QColor>("style");
        QTest::addColumn<QColor>("border");
        // The border is the style colour less 45 in each channel: 240 - 45 = 195. In the last row
        // 32 - 45 would be negative and is held at 0.
        QTest::newRow("light grey") << QColor(240, 240, 240) << QColor(195, 195, 195);
        QTest::newRow("pale yellow") << QColor(255, 255, 153) << QColor(210, 210, 108);
        QTest::newRow("below 45 held at 0") << QColor(32, 32, 32) << QColor(0, 0, 0);
    }
    void markerBorders() {
        QFETCH(QColor, style);
        QFETCH(QColor, border);
        DateChooserSelectionIndicatorSkin selection;
        DateChooserRollOverIndicatorSkin rollOver;
        for (DateChooserMarkerSkin* skin : {static_cast<DateChooserMarkerSkin*>(&selection),
                                            static_cast<DateChooserMarkerSkin*>(&rollOver)}) {
            QImage image(20, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            skin->draw(painter, QRectF(0, 0, 20, 20), style);
            // The painter must let go of the image before its pixels are read.
            painter.end();
            QCOMPARE(skin->fill, style);
            QCOMPARE(skin->stroke, border);
            QCOMPARE(QColor(image.pixel(0, 10)), border);
            QCOMPARE(QColor(image.pixel(10, 10)), style);
        }
        QCOMPARE(rollOver.rect, QRectF(0, 0, 20, 20));
    }

    // Without a colour style the marker keeps the colours it had.
    void missingColourKeepsBoth() {
        DateChooserSelectionIndicatorSkin skin;
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        skin.draw(painter, QRectF(0, 0, 10, 10), QColor(32, 64, 255));
        skin.draw(painter, QRectF(0, 0, 10, 10), QColor());
        QCOMPARE(skin.fill, QColor(32, 64, 255));
        // The border still comes from the first call: 32 - 45 held at 0, 64 - 45 = 19, 255 - 45 =
        // 210.
        QCOMPARE(skin.stroke, QColor(0, 19, 210));
    }

    void arrowStates_data() {
        QTest::addColumn<int>("skin");
        QTest::newRow("previous month") << 0;
        QTest::newRow("next month") << 1;
        QTest::newRow("previous year") << 2;
        QTest::newRow("next year") << 3;
    }
    void arrowStates() {
        QFETCH(int, skin);
        // The order must follow the numbers in arrowStates_data, as the size and highlight checks
        // below go by index: 0 and 1 are the month arrows, 2 and 3 the year arrows.
        const std::unique_ptr<DateChooserArrowSkin> skins[] = {
            std::make_unique<DateChooserPrevMonthSkin>(), std::make_unique<DateChooserNextMonthSkin>(),
            std::make_unique<DateChooserPrevYearSkin>(), std::make_unique<DateChooserNextYearSkin>()};
        const DateChooserArrowSkin& arrow = *skins[skin];
        QCOMPARE(arrow.minimumSize(), skin < 2 ? QSize(21, 9) : QSize(7, 6));
        QCOMPARE(arrow.highlights.size(), skin == 2 ? 2 : 1);
        // The ellipse in a black chrome, read at a point outside the arrow.
        auto ellipseGrey = [&](State state) { return qRed(drawArrow(arrow, state, Qt::black).pixel(20, 5)); };
        // Up leaves the white untouched, as no ellipse shows there. Black at opacity 0.12 over
        // white gives 255 * 0.88 = 224.4, so 224; at 0.22 it gives 198.9, so 199.
        QCOMPARE(ellipseGrey(State::Up), 255);
        QVERIFY(qAbs(ellipseGrey(State::Over) - qRound(255 * (1 - 0.12))) <= 1);
        QVERIFY(qAbs(ellipseGrey(State::Down) - qRound(255 * (1 - 0.22))) <= 1);
        // The arrow keeps the symbol colour (black) under a red chrome; half opacity disabled.
        auto darkest = [](const QImage& image) {
            int least = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    least = qMin(least, qRed(image.pixel(x, y)) + qGreen(image.pixel(x, y)));
            return least;
        };
        // A sum of 0 needs a pixel with no red and no green. Red chrome over white keeps red at
        // 255, so only the arrow itself can bring it down that far.
        QCOMPARE(darkest(drawArrow(arrow, State::Down, Qt::red)), 0);
        QVERIFY(qAbs(darkest(drawArrow(arrow, State::Disabled, Qt::red)) - 2 * 128) <= 4);
    }

    // A day grid with both markers in two colours and no mark on today.
    void markersOnTheGrid() {
        MonthCalendar calendar;
        setSkins(calendar);
        calendar.days->setSelectionColor(QColor(0xF0, 0xF0, 0xF0));
        calendar.days->setRollOverColor(QColor(0xFF, 0xFF, 0x99));
        calendar.resize(420, 380);
        const QDate today = QDate::currentDate();
        calendar.setDisplayedMonth(today.year(), today.month());
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QCOMPARE(calendar.selectedDate(), QDate());
        QVERIFY(calendar.days->cellRect(today).isValid());
        QImage image = calendar.days->grab().toImage();
        // Nothing marked: the grid shows its plain face at today's corner.
        const QPoint todayCorner = calendar.days->cellRect(today).topLeft().toPoint() + QPoint(2, 2);
        const QRgb face = image.pixel(todayCorner);

        // Fixed days with a fallback keep today, the chosen and the hovered day distinct whatever
        // the date: on the 10th they are 10, 11 and 12, on the 12th they are 12, 10 and 13. Every
        // month has these days.
        const QDate chosen(today.year(), today.month(), today.day() == 10 ? 11 : 10);
        const QDate hovered(today.year(), today.month(), today.day() == 12 ? 13 : 12);
        QSignalSpy changed(&calendar, &MonthCalendar::selectedDateChanged);
        QTest::mouseClick(calendar.days, Qt::LeftButton, {},
                          calendar.days->cellRect(chosen).center().toPoint());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(calendar.selectedDate(), chosen);
        QTest::mouseMove(calendar.days, calendar.days->cellRect(hovered).center().toPoint());
        // The move may reach the grid only once the event loop has run, so this polls instead of
        // comparing once.
        QTRY_COMPARE(calendar.days->rollOver(), hovered);
        // A new grab, as the earlier one predates both marks; today's corner is compared below
        // with the face taken from that first one.
        image = calendar.days->grab().toImage();
        auto inside = [&](const QDate& d) {
            return QColor(image.pixel(calendar.days->cellRect(d).topLeft().toPoint() + QPoint(3, 3)));
        };
        QCOMPARE(inside(chosen), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(inside(hovered), QColor(0xFF, 0xFF, 0x99));
        QCOMPARE(image.pixel(todayCorner), face);
    }

    void headerArrowsMoveTheMonth() {
        MonthCalendar calendar;
        setSkins(calendar);
        // In January a step back has to change the year as well. The clicks below lead from
        // January 2027 to December 2026, December 2027, January 2028 and back to January 2027.
        calendar.setSelectedDate(QDate(2027, 1, 15));
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QCOMPARE(calendar.monthLabel->text(), QString("Janvier 2027"));
        QTest::mouseClick(calendar.prevMonth, Qt::LeftButton);
        QCOMPARE(calendar.monthLabel->text(), QString("Décembre 2026"));
        QTest::mouseClick(calendar.nextYear, Qt::LeftButton);
        QCOMPARE(calendar.monthLabel->text(), QString("Décembre 2027"));
        QTest::mouseClick(calendar.nextMonth, Qt::LeftButton);
        QTest::mouseClick(calendar.prevYear, Qt::LeftButton);
        QCOMPARE(calendar.displayedYear(), 2027);
        QCOMPARE(calendar.displayedMonth(), 1);
        // The choice stays the day set.
        QCOMPARE(calendar.selectedDate(), QDate(2027, 1, 15));
        calendar.prevMonth->setEnabled(false);
        QCOMPARE(calendar.prevMonth->state(), State::Disabled);
    }
};

POINTAGE_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
