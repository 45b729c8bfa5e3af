/*
 * Tests a filtered and sorted view over a shared source, and a scrolling list that shows such a
 * view through a small set of reused row widgets. Each test starts with a 200 pixel high list, 40
 * pixel rows and a view of 100 items, but attaches the view itself, so some tests use the view
 * alone. The rows are a special kind that counts its bindings and notes the selection at the
 * moment its child is pressed.
 */
#include "TestSupport.h"
#include "platform/CollectionView.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/MouseEvent.h"
#include "platform/widgets/PooledList.h"

#include <QScrollBar>

#include <QMouseEvent>
#include <QPushButton>

namespace {
// A row with a child that notes, when pressed, which item the list has selected.
class NotingRenderer : public ItemRenderer {
public:
    int bindings = 0;
    // Starts at -2 because -1 already means "nothing selected", so a press that never came can be
    // told from one that came too early.
    int selectedSeenAtPress = -2;
    QWidget* child = nullptr;

    void setData(const QVariant& data) override {
        ++bindings;
        ItemRenderer::setData(data);
    }

protected:
    void createChildren() override {
        ItemRenderer::createChildren();
        class Child : public QWidget {
        public:
            NotingRenderer* row;
            explicit Child(NotingRenderer* r) : QWidget(r), row(r) {}
            void mousePressEvent(QMouseEvent* e) override {
                row->selectedSeenAtPress = row->owner()->selectedIndex();
                // An accepted press doesn't go on to the row. The list must therefore learn of it
                // some other way than by the row's own press handler.
                e->accept();
            }
        };
        child = new Child(this);
        child->setObjectName("child");
        child->setGeometry(200, 0, 40, 40);
    }
};

// Numbers are padded to three digits, as in "item 007", so text order equals number order up to
// 999.
QList<QString> names(int count) {
    QList<QString> out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("item %1").arg(i, 3, 10, QChar('0')));
    return out;
}
} // namespace

class TestPooledList : public QObject {
    Q_OBJECT

    std::unique_ptr<PooledList> list;
    std::shared_ptr<CollectionView> view;

    // The cast holds because the list's factory makes only this type. The result is null for an
    // item that isn't on screen, so scroll to it first.
    NotingRenderer* shownRow(int index) { return static_cast<NotingRenderer*>(list->rendererAt(index)); }

private slots:
    void init() {
        list = std::make_unique<PooledList>();
        list->resize(400, 200);
        list->setRowHeight(40);
        list->setItemRenderer([] { return new NotingRenderer; });
        view = std::make_shared<CollectionView>(CollectionView::makeSource(names(100)));
        list->show();
    }
    void cleanup() {
        list.reset();
        view.reset();
    }

    void viewFiltersSortsAndTellsAdditionsAndResets() {
        QList<int> kinds, locations;
        view->addEventListener(CollectionEvent::COLLECTION_CHANGE, [&](Event& e) {
            auto& c = static_cast<CollectionEvent&>(e);
            kinds.append(int(c.kind()));
            locations.append(c.location());
        });
        // Ten of the 100 names end in 5. Sorted downwards they run from "item 095" to "item 005",
        // but neither function takes effect before refresh().
        view->setFilterFunction([](const QVariant& v) { return v.toString().endsWith('5'); });
        view->setSortFunction(
            [](const QVariant& a, const QVariant& b) { return a.toString() > b.toString(); });
        QCOMPARE(view->length(), 100); // nothing before refresh
        view->refresh();
        QCOMPARE(view->length(), 10);
        QCOMPARE(view->itemAt<QString>(0), QString("item 095"));
        view->addItem(QString("item 0505"));
        view->addItem(QString("item 500")); // turned away by the filter: no notice
        // An added item is placed by the sort at once: "item 0505" comes after 095, 085, 075, 065
        // and 055, so at index 5.
        QCOMPARE(view->getItemIndex(QString("item 0505")), 5);
        // The source takes both additions, 100 + 2, even the one that the filter keeps out of the
        // view.
        QCOMPARE(view->source()->size(), 102);
        view->removeAll();
        QCOMPARE(view->length(), 0);
        QCOMPARE(kinds, (QList<int>{int(CollectionEvent::Kind::Reset), int(CollectionEvent::Kind::Add),
                                    int(CollectionEvent::Kind::Reset)}));
        QCOMPARE(locations[1], 5);
        QVERIFY(!view->getItemAt(3).isValid());
    }

    void sharedSourceSeenByEachViewAtRefresh() {
        auto other = std::make_shared<CollectionView>(view->source());
        view->addItem(QString("new"));
        // Views share the source but each keeps its own picture of it, so an addition through one
        // stays unseen by the other until that one refreshes.
        QCOMPARE(other->length(), 100);
        other->refresh();
        QCOMPARE(other->length(), 101);
    }

    void poolHoldsRowsThatFitPlusOneAndBindsByIndex() {
        int providerChanged = 0, updates = 0;
        list->addEventListener(PooledList::DATA_PROVIDER_CHANGED, [&](Event&) { ++providerChanged; });
        list->addEventListener(PooledList::UPDATE_COMPLETE, [&](Event&) { ++updates; });
        list->setDataProvider(view);
        QCOMPARE(providerChanged, 1);
        QVERIFY(updates >= 1);
        QCOMPARE(list->renderersMade(), 5); // 200 / 40 rows shown at position 0
        // Steps of 13 stop at many positions that cut a row at the top and bottom. That is when a
        // sixth row is needed, and no more may ever be made.
        for (int pos = 0; pos <= list->maxVerticalScrollPosition(); pos += 13)
            list->setVerticalScrollPosition(pos);
        QCOMPARE(list->maxVerticalScrollPosition(), 100 * 40 - 200);
        QCOMPARE(list->renderersMade(), 6);
        list->setVerticalScrollPosition(1010);
        QCOMPARE(shownRow(25)->data().toString(), QString("item 025"));
        // 1010 / 40 = 25.25, so row 25 is the first one shown, with its top 10 pixels above the
        // list's edge.
        QCOMPARE(shownRow(25)->geometry(), QRect(0, 25 * 40 - 1010, 400, 40));
        QCOMPARE(shownRow(25)->label(), QString("item 025"));
        QVERIFY(!list->rendererAt(24));
        QCOMPARE(list->verticalScrollBar()->isVisible(), false);
    }

    void backgroundFollowsTheItemIndex() {
        list->setDataProvider(view);
        QCOMPARE(shownRow(0)->backgroundColor(), QColor(0xF0F0F0));
        QCOMPARE(shownRow(1)->backgroundColor(), QColor(0xFFFFFF));
        // Scrolled by one row, the widget that showed item 0 shows item 5.
        ItemRenderer* first = shownRow(0);
        // 120 pixels are three rows: 3 to 7 are now shown. Rows 3 and 4 keep their widgets, and
        // those of 0, 1 and 2 are bound again.
        list->setVerticalScrollPosition(40 * 3);
        QCOMPARE(list->rendererAt(5), first);
        // Item 5 is odd, hence white. The colour goes by the item's index, not by the widget,
        // which was grey while it showed item 0.
        QCOMPARE(first->backgroundColor(), QColor(0xFFFFFF));
        list->setSelectedIndex(4);
        QCOMPARE(shownRow(4)->backgroundColor(), QColor(0xFFFF99));
        QCOMPARE(shownRow(3)->backgroundColor(), QColor(0xFFFFFF));
        list->setVerticalScrollPosition(0);
        QCOMPARE(shownRow(4)->backgroundColor(), QColor(0xFFFF99));
        // The sheets set the colours as properties.
        shownRow(2)->setProperty("alternatingColorEven", QColor(Qt::red));
        QCOMPARE(shownRow(2)->backgroundColor(), QColor(Qt::red));
    }

    void pressSelectsBeforeTheRowsHandlers() {
        list->setDataProvider(view);
        list->setVerticalScrollPosition(80);
        NotingRenderer* row = shownRow(3);
        QVariant tapped;
        int clicks = 0;
        list->addEventListener(ItemRenderer::CLICK, [&](Event&) {
            ++clicks;
            tapped = list->selectedItem();
        });
        QTest::mousePress(row->child, Qt::LeftButton, {}, QPoint(5, 5));
        // The child's own handler already sees index 3, so selection happens before the press is
        // delivered and not on release.
        QCOMPARE(row->selectedSeenAtPress, 3);
        QVERIFY(row->isDown());
        QCOMPARE(row->backgroundColor(), QColor(0xFFFF99));
        QTest::mouseRelease(row->child, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!row->isDown());
        // A tap on the row itself bubbles as "click" with its item selected.
        NotingRenderer* other = shownRow(4);
        // x = 350 is right of the child, which spans 200 to 240, so the row itself gets this tap.
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(350, 20));
        QCOMPARE(clicks, 1);
        QCOMPARE(tapped.toString(), QString("item 004"));
    }

    void labelTapComesFromTheLabel() {
        list->setDataProvider(view);
        NotingRenderer* row = shownRow(1);
        int labelTaps = 0, rowTaps = 0;
        row->labelDisplay()->addEventListener(ItemRenderer::CLICK, [&](Event&) { ++labelTaps; });
        row->addEventListener(ItemRenderer::CLICK, [&](Event&) { ++rowTaps; });
        // The click is sent to the row at the label's place, not to the label, so this also checks
        // that the row passes it on as a tap of its label.
        QTest::mouseClick(row, Qt::LeftButton, {}, row->labelDisplay()->geometry().center());
        QCOMPARE(labelTaps, 1);
        QCOMPARE(rowTaps, 1); // bubbled from the label
    }

    void resetRebindsShownRowsAndClearsSelection() {
        list->setDataProvider(view);
        list->setSelectedIndex(2);
        const int before = shownRow(2)->bindings;
        view->setFilterFunction([](const QVariant& v) { return v.toString() != "item 001"; });
        view->refresh();
        // One reset binds a shown row exactly once. The comparison relies on the same widget still
        // standing at index 2.
        QCOMPARE(shownRow(2)->bindings, before + 1);
        QCOMPARE(shownRow(1)->data().toString(), QString("item 002"));
        QCOMPARE(list->selectedIndex(), -1);
        QVERIFY(!list->selectedItem().isValid());
        QCOMPARE(list->renderersMade(), 5);
        view->removeAll();
        QVERIFY(!list->rendererAt(0));
        QCOMPARE(list->maxVerticalScrollPosition(), 0);
    }

    void additionShowsTheNewItem() {
        auto small = std::make_shared<CollectionView>(CollectionView::makeSource(names(2)));
        list->setDataProvider(small);
        list->setSelectedIndex(1);
        // No refresh is needed: the two names are already in order, and the function is used when
        // the next item is added.
        small->setSortFunction(
            [](const QVariant& a, const QVariant& b) { return a.toString() < b.toString(); });
        small->addItem(QString("item 000a"));
        QCOMPARE(shownRow(1)->data().toString(), QString("item 000a"));
        // The new item takes index 1 and pushes "item 001" to 2. The selection follows the item,
        // not the number.
        QCOMPARE(list->selectedItem().toString(), QString("item 001"));
        QCOMPARE(list->renderersMade(), 3);
    }
};

POINTAGE_TEST_MAIN(TestPooledList)
#include "tst_pooledlist.moc"
