/*
 * Sends simulated presses and releases to a child of the watched screen and reads from a signal
 * spy what SwipeGesture made of them. Each row gives a move and the offset it must bring, where 0
 * stands for no signal.
 */
#include "TestSupport.h"

#include "platform/widgets/SwipeGesture.h"

#include <QSignalSpy>
#include <QWidget>

// Swipes over a screen, from a press on any of its controls.
class TestSwipeGesture : public QObject {
    Q_OBJECT

private slots:
    void swipes_data() {
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<int>("offset");
        QTest::newRow("left") << QPoint(-120, 10) << -1;
        QTest::newRow("right") << QPoint(150, -20) << 1;
        QTest::newRow("too short") << QPoint(-40, 0) << 0;
        // The move of 100 across would be long enough for a swipe, but 80 down beside it rules it
        // out; the row "right" has 150 across against 20 up and passes.
        QTest::newRow("mostly down") << QPoint(-100, 80) << 0;
    }
    void swipes() {
        QFETCH(QPoint, move);
        QFETCH(int, offset);
        QWidget screen;
        screen.resize(400, 300);
        auto* child = new QWidget(&screen);
        child->setGeometry(50, 50, 300, 200);
        screen.show();
        auto* gesture = new SwipeGesture(&screen);
        QSignalSpy swiped(gesture, &SwipeGesture::swiped);
        const QPoint start(150, 100);
        QTest::mousePress(child, Qt::LeftButton, {}, start);
        QTest::mouseRelease(child, Qt::LeftButton, {}, start + move);
        QCOMPARE(swiped.size(), offset ? 1 : 0);
        if (offset)
            QCOMPARE(swiped.first().first().toInt(), offset);
        // A press elsewhere than on the screen is none of its swipes.
        QWidget other;
        other.resize(300, 300);
        other.show();
        // This goes 200 to the left, further than the row "left", so the length of the move cannot
        // be what keeps the count unchanged.
        QTest::mousePress(&other, Qt::LeftButton, {}, QPoint(250, 100));
        QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(50, 100));
        QCOMPARE(swiped.size(), offset ? 1 : 0);
    }
};

POINTAGE_TEST_MAIN(TestSwipeGesture)
#include "tst_swipegesture.moc"
