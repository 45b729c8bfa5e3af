/*
 * Checks how far a wheel step moves the list, and how a sideways scroll of one row is shared with
 * the other rows and the header. A row reports its move to the list, the list sets the other rows
 * and tells the screen, and the screen calls the list again with a null source. Rows that are set
 * report back too, so the list has to ignore calls that arrive during its own broadcast. init()
 * gives a list 200 pixels high with rows of 50, and the numbers in the tests rest on that.
 */
#include "TestSupport.h"
#include "comps/GridScreen.h"
#include "comps/ListePointage.h"
#include "platform/widgets/ItemRenderer.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {
// A scrolling row as the list sees one: its position, and a change notice
// that calls the list back as a real row's does.
class ScrollingRow : public ItemRenderer, public HorizontalScrollRow {
public:
    double position = 0;
    // Counts calls of the setter only; userScroll() leaves it alone, so 0 means that the list has
    // not set this row.
    int sets = 0;
    double horizontalScrollPosition() const override { return position; }
    void setHorizontalScrollPosition(double p) override {
        ++sets;
        position = p;
        // This report is the echo the list must swallow. The cast gives null when the owner is not
        // a ListePointage, and nothing is reported then.
        if (auto* list = qobject_cast<ListePointage*>(owner()))
            list->dispatchHorizontalScrollEvent(this, p);
    }
    // The user scrolls this row.
    void userScroll(double p) {
        position = p;
        static_cast<ListePointage*>(owner())->dispatchHorizontalScrollEvent(this, p);
    }
};

// The screen brings its header to the position and hands it back to the list.
class Screen : public QObject, public GridScreen {
public:
    ListePointage* list = nullptr;
    QList<double> calls;
    double headerPosition = 0;
    void dispatchHorizontalScrollEvent(double p) override {
        calls.append(p);
        headerPosition = p;
        // The null source marks the call as the header's and not a row's.
        list->dispatchHorizontalScrollEvent(nullptr, p);
    }
};

QList<QString> names(int count) {
    QList<QString> out;
    for (int i = 0; i < count; ++i)
        out.append(QString::number(i));
    return out;
}

void turnWheel(QWidget* over, int steps) {
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    // One wheel step is 120 in Qt's angle units and positive values turn it up, so steps = -2
    // sends -240 and scrolls down.
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, steps * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
}
} // namespace

class TestListePointage : public QObject {
    Q_OBJECT

    std::unique_ptr<ListePointage> list;
    std::unique_ptr<Screen> screen;

    // Takes the index of the item, not of the slot on view: with the list scrolled to 1000,
    // row(20) is the top one. The cast holds because init() installs a factory that makes
    // ScrollingRow.
    ScrollingRow* row(int index) { return static_cast<ScrollingRow*>(list->rendererAt(index)); }
    void fill(int count) {
        list->setDataProvider(std::make_shared<CollectionView>(CollectionView::makeSource(names(count))));
    }

private slots:
    void init() {
        list = std::make_unique<ListePointage>();
        list->resize(400, 200);
        list->setRowHeight(50);
        list->setItemRenderer([] { return new ScrollingRow; });
        screen = std::make_unique<Screen>();
        screen->list = list.get();
        list->setLstPersView(screen.get());
        list->show();
    }
    void cleanup() {
        // The list goes first because it was given a raw pointer to the screen.
        list.reset();
        screen.reset();
    }

    void startsSortedByName() {
        QCOMPARE(list->sortLabel(), ListePointage::SORT_NOM);
        QCOMPARE(ListePointage::SORT_PRENOM, QString("P"));
    }

    // A step moves 10 pixels, and the result is kept between 0 and the content height less the
    // view height. For 20 rows the upper end is 20 * 50 - 200 = 800, so 795 + 20 stops at 800 and
    // 15 - 30 stops at 0. Three rows make 150, less than the view, so nothing moves.
    void wheel_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("expected");
        QTest::newRow("up 3 steps") << 20 << 100 << 3 << 70;
        QTest::newRow("down 2 steps") << 20 << 100 << -2 << 120;
        QTest::newRow("at the top") << 20 << 0 << 3 << 0;
        QTest::newRow("near the top") << 20 << 15 << 3 << 0;
        QTest::newRow("at the bottom") << 20 << 800 << -1 << 800;
        QTest::newRow("near the bottom") << 20 << 795 << -2 << 800;
        QTest::newRow("all fit, up") << 3 << 0 << 1 << 0;
        QTest::newRow("all fit, down") << 3 << 0 << -1 << 0;
    }
    void wheel() {
        QFETCH(int, rows);
        QFETCH(int, start);
        QFETCH(int, steps);
        QFETCH(int, expected);
        fill(rows);
        list->setVerticalScrollPosition(start);
        // As Qt hands on a wheel turned over a row: the list's rule alone moves it.
        turnWheel(list->rowArea(), steps);
        QCOMPARE(list->verticalScrollPosition(), expected);
    }

    void broadcastMovesEveryRowOnceWithoutEcho() {
        fill(20);
        // 200 / 50 gives four rows on view, and only those have renderers.
        QCOMPARE(list->renderers().size(), 4);
        row(1)->userScroll(120);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(row(i)->position, 120.0);
        QCOMPARE(row(1)->sets, 0); // the source is never set by its own broadcast
        QCOMPARE(row(0)->sets, 1);
        // One entry, although the rows that were set echoed and the screen called the list back.
        QCOMPARE(screen->calls, QList<double>{120});
        // If this stayed true, the scroll of row 2 below would be taken for an echo.
        QVERIFY(!list->inProgress());
        row(2)->userScroll(0);
        QCOMPARE(row(0)->position, 0.0);
        QCOMPARE(screen->calls, (QList<double>{120, 0}));
    }

    void headerScrollMovesRowsWithoutCallingTheScreenBack() {
        fill(20);
        row(0)->position = 60; // already there: not set again
        list->dispatchHorizontalScrollEvent(nullptr, 60);
        QCOMPARE(row(0)->sets, 0);
        QCOMPARE(row(3)->sets, 1);
        QVERIFY(screen->calls.isEmpty());
    }

    void rowsBoundLaterTakeTheSharedPosition() {
        fill(40);
        row(0)->userScroll(90);
        const int calls = int(screen->calls.size());
        list->setVerticalScrollPosition(1000);
        // 1000 / 50 = 20, so row 20 is now at the top. It was out of view when row 0 moved to 90
        // and must have taken the value when it was bound.
        QCOMPARE(row(22)->position, 90.0);
        QCOMPARE(row(20)->position, 90.0);
        // Giving a bound row its place is no user's scroll: nothing is broadcast.
        QCOMPARE(screen->calls.size(), calls);
    }

    void labelTapDoesNotBubble() {
        fill(3);
        QWidget parent;
        list->setParent(&parent);
        int onList = 0;
        list->addEventListener(rendererClickEvent::ENABLE_CHANGED, [&](Event& e) {
            ++onList;
            QVERIFY(!e.bubbles());
        });
        list->dispatchLabelClickEvent();
        QCOMPARE(onList, 1);
        // Detached before the local parent is destroyed: a QWidget deletes its children, and this
        // list belongs to the unique_ptr.
        list->setParent(nullptr);
        QCOMPARE(rendererClickEvent().clone()->type(), QString("rendererLabelClick"));
    }
};

POINTAGE_TEST_MAIN(TestListePointage)
#include "tst_listepointage.moc"
