#include "GridFixture.h"
#include "comps/AdvancedTextInput.h"
#include "comps/ListePointage.h"
#include "comps/headerHScroll.h"
#include "handler/parametreHandler.h"
#include "model/Activite.h"
#include "model/fichier.h"
#include "model/personne.h"
#include "model/tovakSkin.h"
#include "renderers/PtgRendererHScroll.h"
#include "renderers/PtgRowCells.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace GridFixture;

namespace {
using Grid = QList<std::shared_ptr<Activite>>;

// n presence elements: n columns in entry mode "C".
Grid presences(int n) {
    QList<Sub> subs;
    for (int i = 1; i <= n; ++i)
        subs.append(Sub{QStringLiteral("E%1").arg(i)});
    return {activity("A1", "P", subs)};
}

// A day of 20 columns in entry mode "P": an "H" activity (2), hours of each
// PtgAuto (6) and 6 presence elements (12).
Grid wideDay() {
    return {activity("A1", "H", {{"H1"}, {"H2"}, {"H3"}}), activity("A2", "P",
                                                                    {{"O1", "O", ""},
                                                                     {"O2", "O", "F"},
                                                                     {"O3", "O", "O"},
                                                                     {"O4", "O", "N"},
                                                                     {"N1"},
                                                                     {"N2"},
                                                                     {"N3"},
                                                                     {"N4"},
                                                                     {"N5"},
                                                                     {"N6"}})};
}

QList<std::shared_ptr<personne>> kids(const Grid& grid, int n) {
    QList<std::shared_ptr<personne>> out;
    for (int i = 0; i < n; ++i)
        out.append(child(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("NOM%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("Prénom%1").arg(i), i % 2 ? "F" : "M", grid, i % 3 ? "A" : "P"));
    return out;
}

int x(QWidget* w) {
    return w->mapTo(w->window(), QPoint(0, 0)).x();
}
} // namespace

class TestGridHScroll : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInGridScreen> screen;

    StandInGridScreen* show(const Grid& grid, const QList<std::shared_ptr<personne>>& people,
                            QSize size = {1280, 800}) {
        screen = std::make_unique<StandInGridScreen>();
        screen->init(day(fichier::ETAT_POINTAGE), grid, people);
        screen->resize(size);
        screen->show();
        screen->bar->initTotalisation(people);
        QCoreApplication::processEvents();
        return screen.get();
    }
    QList<PtgRendererHScroll*> shownRows() const {
        QList<PtgRendererHScroll*> rows;
        for (ItemRenderer* r : screen->list->renderers())
            if (r->isVisible() && r->itemIndex() >= 0)
                rows.append(qobject_cast<PtgRendererHScroll*>(r));
        return rows;
    }
    QScrollBar* barScroll() const { return screen->scrollingBar()->scroller()->horizontalScrollBar(); }
    void renderIfAsked(const QString& name) {
        const QByteArray dir = qgetenv("POINTAGE_RENDER_DIR");
        if (!dir.isEmpty() && screen)
            screen->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }

private slots:
    void initTestCase() {
        buildTables();
        tovakSkin::getInstance();
    }
    void init() {
        QVERIFY(parametreHandler().setParametre("PA_HSCROLL", "true"));
        QVERIFY(parametreHandler().setParametre("PA_TYPPTG", "C"));
        QVERIFY(parametreHandler().setParametre("PA_AFFCRI", QString()));
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }
    void cleanup() {
        screen.reset();
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }

    // Widths of the bar and places of the row's strip, cells and name.
    void geometry_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("filter");       // the bar's filter group
        QTest::addColumn<int>("scroller");     // the bar's scroller
        QTest::addColumn<int>("strip");        // the row's strip width
        QTest::addColumn<int>("label");        // the row's name width
        QTest::addColumn<QList<int>>("cells"); // x of each column's cell in the strip
        const int m = tovakSkin::MEDIUM_SIZE;
        QTest::newRow("5 columns in 800")
            << m << "5" << 800 << 525 << 275 << 275 << 489 << QList<int>{2, 57, 112, 167, 222};
        QTest::newRow("10 columns in 800") << m << "10" << 800 << 400 << 400 << 400 << 364
                                           << QList<int>{2, 57, 112, 167, 222, 277, 332, 387, 442, 497};
        // Blocks of 605 (11 columns of 55): they fit beside the field.
        QTest::newRow("605 in 1280") << m << "11" << 1280 << 675 << 605 << 605 << 639 << QList<int>{};
        // Blocks of 990: the field keeps 400 and the columns scroll.
        QTest::newRow("990 in 1280") << m << "18" << 1280 << 400 << 880 << 880 << 364 << QList<int>{};
        // The start cell of an "O" hours sub-item is hidden and takes no room.
        QTest::newRow("PtgAuto O") << m << "O" << 800 << 690 << 110 << 110 << 654 << QList<int>{2, 57};
        QTest::newRow("no activity") << m << "none" << 800 << 800 << 0 << 0 << 764 << QList<int>{};
        // The big size, a day wider than the screen: icon and name keep 400.
        QTest::newRow("big, 20 columns in 1280")
            << int(tovakSkin::BIG_SIZE) << "20" << 1280 << 400 << 880 << 880 << 364 << QList<int>{2, 72, 142};
    }
    void geometry() {
        QFETCH(int, size);
        QFETCH(QString, grid);
        QFETCH(int, width);
        QFETCH(int, filter);
        QFETCH(int, scroller);
        QFETCH(int, strip);
        QFETCH(int, label);
        QFETCH(QList<int>, cells);
        tovakSkin::getInstance()->setCurrentSize(size);
        const Grid g = grid == "none" ? Grid{}
                       : grid == "O"  ? Grid{activity("A1", "P", {{"E1", "O", "O"}, {"E2"}})}
                                      : presences(grid.toInt());
        show(g, kids(g, 3), {width, 600});
        headerHScroll* bar = screen->scrollingBar();
        QVERIFY(bar);
        QCOMPARE(bar->width(), width);
        QCOMPARE(bar->gr()->width(), filter);
        QCOMPARE(bar->scroller()->width(), scroller);
        QCOMPARE(bar->scroller()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(bar->scroller()->geometry().right(), width - 1); // no right margin
        QCOMPARE(bar->totalWidthAct(),
                 screen->scrollingRowOf(0)->nbColonne() * tovakSkin::getInstance()->getheadWidth());
        if (grid == "none")
            QVERIFY(screen->headerPositions.isEmpty()); // no scroll notice

        PtgRendererHScroll* row = screen->scrollingRowOf(0);
        QVERIFY(row);
        const int ew = tovakSkin::getInstance()->getbuttonHeight();
        QCOMPARE(row->width(), width);
        QCOMPARE(row->scroller()->geometry(), QRect(width - strip, 0, strip, ew));
        QCOMPARE(row->scroller()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(row->hg()->width(), qMax(strip, row->nbColonne() * (ew + 5)));
        QCOMPARE(row->labelDisplay()->x(), 31);
        QCOMPARE(row->labelDisplay()->width(), label);
        QCOMPARE(row->iconDisplay()->x(), 5);
        for (const GridColumn& c : row->cells().columns()) {
            if (c.index >= cells.size())
                break;
            for (QWidget* cell : row->cells().cellsOf(c)) {
                QCOMPARE(cell->parentWidget(), row->hg());
                QCOMPARE(cell->geometry(), QRect(cells[c.index], 0, ew, ew));
            }
        }
        // The scrolling bar and row at position 0 agree column for column.
        for (const GridColumn& c : row->cells().columns()) {
            QPushButton* button = bar->CBArray.value(GridColumns::columnKey("A1", *c.subItem));
            QVERIFY(button);
            QCOMPARE(x(row->cells().cellsOf(c).first()) - 2, x(button));
        }
    }

    // Once the columns had to scroll, the filter group keeps 400 when the
    // window grows and they come to fit.
    void filterGroupKeepsItsWidth() {
        const Grid g = presences(18);
        show(g, kids(g, 3), {1280, 600});
        headerHScroll* bar = screen->scrollingBar();
        QCOMPARE(bar->gr()->width(), 400);
        screen->resize(1600, 600);
        QCoreApplication::processEvents();
        QCOMPARE(bar->scroller()->width(), 990);
        QCOMPARE(bar->gr()->width(), 400);
        QCOMPARE(bar->scroller()->geometry().right(), 1599);
        // The rows' strips take the whole of their columns too.
        QCOMPARE(screen->scrollingRowOf(0)->scroller()->width(), 990);
    }

    void stripTable() {
        QCOMPARE(PtgRendererHScroll::stripWidth(800, 5, 50), 275);
        QCOMPARE(PtgRendererHScroll::stripX(800, 5, 50), 525);
        QCOMPARE(PtgRendererHScroll::cellRect(50, 0, 50).x(), 2.5);
        QCOMPARE(PtgRendererHScroll::cellRect(50, 4, 50).x(), 222.5);
        QCOMPARE(PtgRendererHScroll::labelWidth(800, 5, 50), 489);
        QCOMPARE(PtgRendererHScroll::stripWidth(800, 10, 50), 400);
        QCOMPARE(PtgRendererHScroll::contentWidth(10, 50), 550);
        QCOMPARE(PtgRendererHScroll::labelWidth(800, 10, 50), 364);
        // Narrower than the name's share: an empty strip, never a negative one.
        QCOMPARE(PtgRendererHScroll::stripWidth(300, 10, 50), 0);
        QCOMPARE(PtgRendererHScroll::labelWidth(300, 10, 50), 264);
        QCOMPARE(PtgRendererHScroll::labelWidth(20, 10, 50), 0);
    }

    // The header to 120, a row to 60, the header back to 0: every shown row
    // and the header follow, once each, and nothing echoes.
    void scrollsInStep() {
        const Grid g = presences(20);
        show(g, kids(g, 30));
        const QList<PtgRendererHScroll*> rows = shownRows();
        QVERIFY(rows.size() > 5);
        QHash<QObject*, QList<int>> moves;
        for (PtgRendererHScroll* r : rows)
            connect(r->scroller()->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                    [&moves, r](int v) { moves[r].append(v); });
        connect(barScroll(), &QScrollBar::valueChanged, this,
                [&moves, this](int v) { moves[screen->bar].append(v); });

        barScroll()->setValue(120);
        rows[3]->scroller()->horizontalScrollBar()->setValue(60);
        barScroll()->setValue(0);
        for (PtgRendererHScroll* r : rows) {
            QCOMPARE(moves.value(r), (QList<int>{120, 60, 0}));
            QCOMPARE(r->horizontalScrollPosition(), 0.0);
        }
        QCOMPARE(moves.value(screen->bar), (QList<int>{120, 60, 0}));
        QVERIFY(!screen->list->inProgress());
        // A row's scroll reaches the screen once; the header's own notice too.
        QCOMPARE(screen->headerPositions, (QList<double>{120, 60, 60, 0}));
        // The list's own scroller never scrolls sideways.
        QCOMPARE(screen->list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(screen->list->horizontalScrollBar()->maximum(), 0);
    }

    // Rows the list binds or makes later stand where the others do.
    void laterRowsStandAtThePosition() {
        const Grid g = presences(20);
        const auto people = kids(g, 400);
        show(g, people);
        screen->scrollingRowOf(2)->scroller()->horizontalScrollBar()->setValue(90);
        QCOMPARE(barScroll()->value(), 90);

        screen->list->setVerticalScrollPosition(200 * screen->list->rowHeight());
        QVERIFY(screen->scrollingRowOf(200));
        for (PtgRendererHScroll* r : shownRows())
            QCOMPARE(r->horizontalScrollPosition(), 90.0);

        // A filter refresh binds the shown rows again.
        QTest::keyClicks(screen->bar->recherche(), "NOM01");
        QVERIFY(screen->list->dataProvider()->length() < people.size());
        for (PtgRendererHScroll* r : shownRows())
            QCOMPARE(r->horizontalScrollPosition(), 90.0);

        // A taller window makes more rows.
        screen->bar->recherche()->clear();
        QTest::keyClick(screen->bar->recherche(), Qt::Key_Backspace);
        const int made = screen->list->renderersMade();
        screen->resize(1280, 1200);
        QCoreApplication::processEvents();
        QVERIFY(screen->list->renderersMade() > made);
        for (PtgRendererHScroll* r : shownRows())
            QCOMPARE(r->horizontalScrollPosition(), 90.0);
        QCOMPARE(barScroll()->value(), 90);
    }

    void badInput() {
        // A bar scrolled before the screen has set itself ignores its notice.
        headerHScroll alone;
        alone.setActivites(presences(20));
        alone.resize(800, 100);
        alone.show();
        QCoreApplication::processEvents();
        alone.setHorizontalScrollPosition(50);
        QCOMPARE(alone.horizontalScrollPosition(), 50.0);

        // A row 300 wide: an empty strip, the name in what is left.
        const Grid g = presences(10);
        show(g, kids(g, 3), {300, 400});
        PtgRendererHScroll* row = screen->scrollingRowOf(0);
        QCOMPARE(row->scroller()->width(), 0);
        QCOMPARE(row->labelDisplay()->width(), 264);
        QVERIFY(row->labelDisplay()->width() >= 0);
    }

    // Only the header's and the rows' scrollers scroll sideways.
    void otherScrollersDoNotScrollSideways() {
        const Grid g = presences(20);
        show(g, kids(g, 5));
        for (QAbstractScrollArea* area : screen->findChildren<QAbstractScrollArea*>()) {
            const bool gridScroller = area == screen->scrollingBar()->scroller() ||
                                      qobject_cast<PtgRendererHScroll*>(area->parentWidget());
            if (!gridScroller)
                QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        }
    }

    // Renders of a day wider than the screen in the three sizes, at position
    // 0 and scrolled, the bar and rows in step.
    void wideDayRenders() {
        QVERIFY(parametreHandler().setParametre("PA_TYPPTG", "P"));
        for (int size : {tovakSkin::SMALL_SIZE, tovakSkin::MEDIUM_SIZE, tovakSkin::BIG_SIZE}) {
            tovakSkin::getInstance()->setCurrentSize(size);
            const Grid g = wideDay();
            show(g, kids(g, 30));
            QCOMPARE(screen->scrollingRowOf(0)->nbColonne(), 20);
            renderIfAsked(QStringLiteral("hscroll-%1-0").arg(size));
            QScrollBar* bar = barScroll();
            const int pitch = tovakSkin::getInstance()->getheadWidth();
            QCOMPARE(bar->maximum(), qMax(0, 20 * pitch - (1280 - 400)));
            bar->setValue(bar->maximum());
            for (PtgRendererHScroll* r : shownRows())
                QCOMPARE(r->horizontalScrollPosition(), double(bar->maximum()));
            renderIfAsked(QStringLiteral("hscroll-%1-end").arg(size));
        }
    }
};

QTEST_MAIN(TestGridHScroll)
#include "tst_gridhscroll.moc"
