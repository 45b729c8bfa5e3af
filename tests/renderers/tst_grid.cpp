#include "GridFixture.h"
#include "TestSupport.h"
#include "comps/AdvancedTextInput.h"
#include "comps/ListePointage.h"
#include "comps/header.h"
#include "comps/headerHScroll.h"
#include "comps/ptgHoraireButton.h"
#include "comps/ptgPresenceButton.h"
#include "events/DateSelectorEvent.h"
#include "events/HoraireChangeEvent.h"
#include "events/headerClickEvent.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/SubListe.h"
#include "model/element.h"
#include "model/fichier.h"
#include "model/personne.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/widgets/ViewNavigator.h"
#include "renderers/DateSelectorComponent.h"
#include "renderers/PtgRenderer.h"
#include "renderers/PtgRendererHScroll.h"
#include "skins/TextButtonSkin.h"

#include <QDateTimeEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace GridFixture;

namespace {
using Grid = QList<std::shared_ptr<Activite>>;

// A failed QVERIFY in a helper marks the test as failed but only leaves the helper, so the caller
// carries on.
void setMode(const QString& mode) {
    QVERIFY(parametreHandler().setParametre("PA_TYPPTG", mode));
}

QDateTime at(int h, int m) {
    return QDateTime(kDay, QTime(h, m), Qt::LocalTime);
}

// "HH:mm" on the grid's day; the empty text is no hour, and back.
QDateTime hourAt(const QString& text) {
    return text.isEmpty() ? QDateTime() : QDateTime(kDay, QTime::fromString(text, "HH:mm"), Qt::LocalTime);
}
QString shownHour(const QDateTime& h) {
    return h.isValid() ? h.toString("HH:mm") : QString();
}

// With query_only on, SQLite refuses writes on this connection but still answers reads. A save
// therefore fails while the stored hours can still be read back. The setting lasts until it is
// turned off, so the two calls go in pairs.
void setQueryOnly(bool on) {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(
        on ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0", {}, &result, nullptr);
}

// HeureDeb, HeureFin and IndicateurReel of the one stored record.
QString storedRow() {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(
        "SELECT HeureDeb, HeureFin, IndicateurReel FROM MB_POINTAGE", {}, &result, nullptr);
    // Any number of rows other than one comes back as text such as "2 rows", so the comparison in
    // the test fails with the count in its message.
    if (result.size() != 1)
        return QString("%1 rows").arg(result.size());
    const SqlRow& r = result.data.first();
    // Parts are joined as they are stored: an arrival at 08:00, no departure and an entry of
    // absent read "800||A".
    return QStringList(
               {r.value("HeureDeb").toString(), r.value("HeureFin").toString(), r.text("IndicateurReel")})
        .join('|');
}

// The x range a widget covers in window coordinates.
QPair<int, int> span(QWidget* w) {
    // Cells and column buttons have different parents, so their own x values cannot be compared.
    // Mapping to the window puts both on one scale and takes in the scroll offset. The second
    // value is one past the last pixel.
    const QPoint left = w->mapTo(w->window(), QPoint(0, 0));
    return {left.x(), left.x() + w->width()};
}

// Turns the name used in a data row into a grid. The fields of a sub-item are its code, its kind
// ("O" for hours), the variant of hours and its slot. A name that matches none of the tests falls
// through to the grid with every kind, which is how "mixed" gets there.
Grid columnCase(const QString& name) {
    if (name == "presence")
        return {activity("A1", "P", {{"E1"}})};
    if (name == "two presences")
        return {activity("A1", "P", {{"E1"}, {"E2"}})};
    if (name == "hours ''")
        return {activity("A1", "P", {{"E1", "O", ""}})};
    if (name == "hours N")
        return {activity("A1", "P", {{"E1", "O", "N"}})};
    if (name == "hours F")
        return {activity("A1", "P", {{"E1", "O", "F"}})};
    if (name == "hours O")
        return {activity("A1", "P", {{"E1", "O", "O"}})};
    if (name == "hours X")
        return {activity("A1", "P", {{"E1", "O", "X"}})};
    if (name == "H")
        return {activity("A1", "H", {{"E1"}, {"E2"}, {"E3"}})};
    if (name == "tap slots")
        return {activity("A1", "P", {{"D1", "N", "", 1}, {"D1", "N", "", 2}}, 1)};
    // Every kind at once.
    return {activity("A1", "H", {{"E1"}}), activity("A2", "P", {{"E1", "O", "F"}, {"E2"}, {"E3", "O", ""}}),
            activity("A3", "P", {{"D1", "N", "", 1}, {"D1", "O", "O", 2}}, 1)};
}

// A row that counts its bindings.
class CountingRenderer : public PtgRenderer {
public:
    // Lets a test show that cells changed without the row being given its child again: the count
    // must be the same before and after.
    int bindings = 0;
    void setData(const QVariant& data) override {
        ++bindings;
        PtgRenderer::setData(data);
    }
};
} // namespace

class TestGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInGridScreen> screen;

    // Replaces the screen of the test, so rows, cells and buttons fetched from an earlier call are
    // no longer valid. The children are shared and live on. initTotalisation() comes last because
    // the buttons show their labels alone until the counts are set. The returned pointer is
    // borrowed from the member.
    StandInGridScreen* show(const Grid& grid, const QList<std::shared_ptr<personne>>& children,
                            int etat = fichier::ETAT_POINTAGE, QSize size = {1280, 800}) {
        screen = std::make_unique<StandInGridScreen>();
        screen->init(day(etat), grid, children);
        screen->resize(size);
        screen->show();
        screen->bar->initTotalisation(children);
        QCoreApplication::processEvents();
        return screen.get();
    }
    // Every cell stands under the button of its column.
    void cellsUnderTheirButtons(PtgRowCells& cells) {
        for (const GridColumn& c : cells.columns()) {
            // A column of an activity of kind "H" stands for the whole activity and its button is
            // filed under the activity code alone, such as A1. Other buttons are filed under code,
            // element and slot, such as A1#/#E1#/#0.
            const QString key = c.activityLevel() ? c.activite->CodeActi
                                                  : GridColumns::columnKey(c.activite->CodeActi, *c.subItem);
            // value() gives a null pointer for an unknown key, so the button must exist. columns()
            // checks the keys it expects before it calls this.
            const QPair<int, int> button = span(screen->bar->CBArray.value(key));
            for (QWidget* cell : cells.cellsOf(c)) {
                const QPair<int, int> place = span(cell);
                // Containment is enough, since a cell is narrower than its column, for instance 50
                // in 55. A failure leaves only this helper, so a caller that loops has to ask
                // whether the test has failed.
                QVERIFY2(place.first >= button.first && place.second <= button.second,
                         qPrintable(QString("%1 col %2: cell %3-%4 button %5-%6")
                                        .arg(key)
                                        .arg(c.index)
                                        .arg(place.first)
                                        .arg(place.second)
                                        .arg(button.first)
                                        .arg(button.second)));
            }
        }
    }
    void renderIfAsked(const QString& name) {
        // The picture is written only when the folder is given in the environment; otherwise
        // nothing happens.
        const QByteArray dir = qgetenv("POINTAGE_RENDER_DIR");
        if (!dir.isEmpty() && screen)
            screen->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }

private slots:
    void initTestCase() {
        // The tables are made once for the run; init() only empties them before each test.
        buildTables();
        tovakSkin::getInstance();
    }
    void init() {
        clearTables();
        // Written after the tables are emptied, so each test starts from mode "P", no horizontal
        // scrolling and the medium size, whatever the previous one chose.
        setMode("P");
        QVERIFY(parametreHandler().setParametre("PA_AFFCRI", QString()));
        QVERIFY(parametreHandler().setParametre("PA_HSCROLL", "false"));
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }
    void cleanup() {
        // The screen goes first, so no widget is left to react when the clock and the size class
        // are put back.
        screen.reset();
        Clock::reset();
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }

    void geometryOfARow() {
        // Columns are 55 wide, the cell of 50 plus 5, and are packed against the right edge. Three
        // take 165, so the first begins at 800 - 165 = 635 and its cell, centred in it, at 637.5.
        // The next ones follow at steps of 55.
        QCOMPARE(PtgRenderer::cellRect(800, 50, 3, 0, 50), QRectF(637.5, 0, 50, 50));
        QCOMPARE(PtgRenderer::cellRect(800, 50, 3, 1, 50).x(), 692.5);
        QCOMPARE(PtgRenderer::cellRect(800, 50, 3, 2, 50).x(), 747.5);
        QCOMPARE(PtgRenderer::separatorX(800, 3, 0, 50), 635);
        QCOMPARE(PtgRenderer::separatorX(800, 3, 1, 50), 690);
        QCOMPARE(PtgRenderer::separatorX(800, 3, 2, 50), 745);
        // The label begins at x 31, so it ends at 632, three pixels before the first separator at
        // 635.
        QCOMPARE(PtgRenderer::labelWidth(800, 3, 50), 601);
        // Cells of 35 in a row 50 high: y = 7.5 rounded.
        QCOMPARE(PtgRenderer::cellRect(800, 50, 1, 0, 35).y(), 8.0);
        // A row too narrow for its cells keeps a label of 0.
        QCOMPARE(PtgRenderer::labelWidth(100, 3, 50), 0);

        // A real row: one presence element in mode "P" and one hours "F".
        const Grid grid{activity("A1", "P", {{"E1"}, {"E2", "O", "F"}})};
        // The presence element takes two columns in mode "P" and the hours element of variant "F"
        // takes one, which gives the three columns of the calculation above.
        show(grid, {child("P1", "Martin", "Léa", "F", grid)}, fichier::ETAT_POINTAGE, {800, 400});
        PtgRenderer* row = screen->rowOf(0);
        QCOMPARE(row->width(), 800);
        QCOMPARE(row->nbColonne(), 3);
        QCOMPARE(row->labelDisplay()->geometry(),
                 QRect(31, row->labelDisplay()->y(), 601, row->labelDisplay()->height()));
        ptgPresenceButton* box = row->cells().getPtgGraph("A1", "E1", 0);
        // The box is in the second column. Its calculated x is 692.5, and the widget, which can
        // only stand on whole pixels, is at 692.
        QCOMPARE(box->geometry(), QRect(692, 0, 50, 50));
        QCOMPARE(row->cells().getPtgGraphHor("A1", "E2", 0, HoraireChangeEvent::DEBUT)->BU->geometry(),
                 QRect(747, 0, 50, 50));
        // The box stays where the row put it once shown (no anchoring over the row).
        row->resize(900, 50);
        // The columns follow the right edge: 100 more pixels of row move the box from 692 to 792.
        QCOMPARE(box->geometry().x(), 792);
    }

    void columns_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("columns");
        // Key of each column button and its width in columns.
        QTest::addColumn<QStringList>("buttons");
        // A presence column is two wide in mode "P" and one wide in mode "C". The row with "Z"
        // shows that a mode other than "C" is handled like "P".
        QTest::newRow("presence P") << "presence"
                                    << "P" << 2 << QStringList{"A1#/#E1#/#0:2"};
        QTest::newRow("presence C") << "presence"
                                    << "C" << 1 << QStringList{"A1#/#E1#/#0:1"};
        QTest::newRow("mode other than C") << "presence"
                                           << "Z" << 2 << QStringList{"A1#/#E1#/#0:2"};
        QTest::newRow("two presences C") << "two presences"
                                         << "C" << 2 << QStringList{"A1#/#E1#/#0:1", "A1#/#E2#/#0:1"};
        QTest::newRow("hours ''") << "hours ''"
                                  << "P" << 2 << QStringList{"A1#/#E1#/#0:2"};
        QTest::newRow("hours N") << "hours N"
                                 << "P" << 2 << QStringList{"A1#/#E1#/#0:2"};
        QTest::newRow("hours F") << "hours F"
                                 << "P" << 1 << QStringList{"A1#/#E1#/#0:1"};
        QTest::newRow("hours O") << "hours O"
                                 << "P" << 1 << QStringList{"A1#/#E1#/#0:1"};
        QTest::newRow("hours X as ''") << "hours X"
                                       << "P" << 2 << QStringList{"A1#/#E1#/#0:2"};
        QTest::newRow("H") << "H"
                           << "P" << 2 << QStringList{"A1:2"};
        QTest::newRow("tap slots") << "tap slots"
                                   << "P" << 4 << QStringList{"A1#/#D1#/#1:2", "A1#/#D1#/#2:2"};
        // The widths add up as 2 + 1 + 2 + 2 + 2 + 1 = 10.
        QTest::newRow("mixed P") << "mixed"
                                 << "P" << 10
                                 << QStringList{"A1:2",          "A2#/#E1#/#0:1", "A2#/#E2#/#0:2",
                                                "A2#/#E3#/#0:2", "A3#/#D1#/#1:2", "A3#/#D1#/#2:1"};
        // Only the two presence columns shrink, A2 with E2 and slot 1 of A3, so the 10 columns
        // become 8. Hours columns and the "H" activity do not depend on the mode.
        QTest::newRow("mixed C") << "mixed"
                                 << "C" << 8
                                 << QStringList{"A1:2",          "A2#/#E1#/#0:1", "A2#/#E2#/#0:1",
                                                "A2#/#E3#/#0:2", "A3#/#D1#/#1:1", "A3#/#D1#/#2:1"};
    }
    void columns() {
        QFETCH(QString, grid);
        QFETCH(QString, mode);
        QFETCH(int, columns);
        QFETCH(QStringList, buttons);
        setMode(mode);
        // Each data row is run six times, with and without scrolling in each of the three size
        // classes. The setting and the size are changed before show(), which builds a new screen
        // from them.
        for (const bool scrolling : {false, true}) {
            QVERIFY(parametreHandler().setParametre("PA_HSCROLL", scrolling ? "true" : "false"));
            for (int size : {tovakSkin::SMALL_SIZE, tovakSkin::MEDIUM_SIZE, tovakSkin::BIG_SIZE}) {
                tovakSkin::getInstance()->setCurrentSize(size);
                const Grid g = columnCase(grid);
                // The scrolling grid narrow enough for its columns to scroll.
                show(g, {child("P1", "Martin", "Léa", "F", g, "P"), child("P2", "Durand", "Tom", "M", g)},
                     fichier::ETAT_POINTAGE, scrolling ? QSize(560, 800) : QSize(1280, 800));
                // A column is the button height plus 5 in each size class, so expected widths can
                // be given as a number of columns.
                const int ew = tovakSkin::getInstance()->getheadWidth();
                QCOMPARE(ew, tovakSkin::getInstance()->getbuttonHeight() + 5);
                ItemRenderer* row = screen->list->rendererAt(1);
                QVERIFY(row);
                // scrollingRowOf() gives null when the row is of the plain kind, which tells the
                // two grids apart and decides which accessor is used next.
                QCOMPARE(bool(screen->scrollingRowOf(1)), scrolling);
                PtgRowCells& cells =
                    scrolling ? screen->scrollingRowOf(1)->cells() : screen->rowOf(1)->cells();
                QCOMPARE(cells.nbColonne, columns);
                QCOMPARE(row->width(), screen->bar->width()); // the scroll bar takes nothing
                int covered = 0;
                for (const QString& b : buttons) {
                    // The text before the colon is the key of the button and the number after it
                    // its width: A1:2 is button A1, two columns wide.
                    const QString key = b.section(':', 0, 0);
                    QPushButton* button = screen->bar->CBArray.value(key);
                    QVERIFY2(button, qPrintable(key));
                    QCOMPARE(button->width(), b.section(':', 1).toInt() * ew);
                    covered += b.section(':', 1).toInt();
                }
                // Together the listed buttons must account for all the columns, so a button absent
                // from the list shows up as a sum that is too small.
                QCOMPARE(covered, columns);
                const QString name =
                    QString("columns-%1-%2").arg(QTest::currentDataTag()).arg(size).replace(' ', '_');
                if (!scrolling) {
                    cellsUnderTheirButtons(cells);
                    renderIfAsked(name);
                    continue;
                }
                QScrollBar* bar = screen->scrollingBar()->scroller()->horizontalScrollBar();
                // Start, middle and end of the scroll range. At each stop the row must already
                // have followed the bar, without the event loop being run, and the cells must
                // still stand under their buttons.
                for (const int position : {0, bar->maximum() / 2, bar->maximum()}) {
                    bar->setValue(position);
                    QCOMPARE(screen->scrollingRowOf(1)->horizontalScrollPosition(), double(position));
                    cellsUnderTheirButtons(cells);
                    // A failed check inside cellsUnderTheirButtons() only returns from that
                    // helper, so the loop has to be left here.
                    if (QTest::currentTestFailed())
                        return;
                }
                renderIfAsked(name + "-hscroll");
            }
        }
        QVERIFY(parametreHandler().setParametre("PA_HSCROLL", "false"));
    }

    void bindingTwiceKeepsOneListenerEach() {
        const Grid grid{activity("A1", "P", {{"E1"}, {"E2", "O", ""}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid);
        auto p2 = child("P2", "Durand", "Tom", "M", grid);
        show(grid, {p1, p2});
        PtgRenderer* row = screen->rowOf(0);
        // show() has already bound the row to this child, so these two calls make it three
        // bindings in all. The counts below must still be 1.
        row->setData(QVariant::fromValue(p1));
        row->setData(QVariant::fromValue(p1));
        auto presence = p1->getPointage("A1", "E1", 0);
        auto hours = p1->getPointage("A1", "E2", 0);
        QCOMPARE(presence->listenerCount("ptgChange"), 1);
        QCOMPARE(presence->listenerCount("ptgPresenceQuestion"), 1);
        QCOMPARE(hours->listenerCount("ptgHoraireChange"), 1);
        QCOMPARE(hours->listenerCount("ptgHoraireErreur"), 1);
        QCOMPARE(row->cells().getPtgGraph("A1", "E1", 0)->listenerCount("ptgButtonClick"), 1);
        const auto* pair = row->cells().getPtgGraphHor("A1", "E2", 0, HoraireChangeEvent::DEBUT);
        QCOMPARE(pair->CB->listenerCount("ptgHoraireClick"), 1);
        QCOMPARE(pair->BU->listenerCount("ptgHoraireClick"), 1);
        QCOMPARE(pair->CB->listenerCount("DateSelectorRetour"), 1);
        // Shown another child, the row no longer hears the first one.
        row->setData(QVariant::fromValue(p2));
        // The listeners left the old records when the row took the new child. A change to the
        // first child's record must therefore not tick the box, which now belongs to the second.
        QCOMPARE(presence->listenerCount("ptgChange"), 0);
        QCOMPARE(hours->listenerCount("ptgHoraireChange"), 0);
        std::static_pointer_cast<ptgPresence>(presence)->setSelected(true);
        QVERIFY(!row->cells().getPtgGraph("A1", "E1", 0)->selected());
    }

    void tapSavesAndCounts() {
        const Grid grid{activity("A1", "P", {{"E1"}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid);
        // Only the first child is stored, as only its box is tapped.
        store(*p1);
        show(grid, {p1, child("P2", "Durand", "Tom", "M", grid)});
        QPushButton* column = screen->bar->CBArray.value("A1#/#E1#/#0");
        QCOMPARE(column->text(), QString("0/2"));
        ptgPresenceButton* box = screen->rowOf(0)->cells().getPtgGraph("A1", "E1", 0);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->selected());
        QVERIFY(std::static_pointer_cast<ptgPresence>(p1->getPointage("A1", "E1", 0))->isSelected());
        // One tap must be counted once, move the column from 0/2 to 1/2, and make the child of the
        // tapped row the selected item of the list.
        QCOMPARE(screen->taps, 1);
        QCOMPARE(column->text(), QString("1/2"));
        QCOMPARE(screen->list->selectedItem().value<std::shared_ptr<personne>>(), p1);
    }

    void finishedDay() {
        const Grid grid{activity("A1", "H", {{"E1"}}), activity("A2", "P", {{"E1"}, {"E2", "O", ""}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "P");
        // The hour is written to the record before show(), so the cell finds it when the row is
        // bound.
        p1->getPointage("A2", "E2", 0)->_heureDebut = at(8, 0);
        show(grid, {p1}, fichier::ETAT_TERMINE);
        PtgRowCells& cells = screen->rowOf(0)->cells();
        // On a finished day there is no box to tap for a presence element. Its cell is a pair of
        // images instead, of which the ticked one is shown here: the child is planned "P" and the
        // column counts 1/1.
        QVERIFY(!cells.getPtgGraph("A2", "E1", 0));
        const auto* reel = cells.getPtgGraphTermine("A2", "E1", 0);
        QVERIFY(reel->REELimages.COCHE->isVisible());
        QVERIFY(!reel->REELimages.DECOCHE->isVisible());
        for (int kind : {HoraireChangeEvent::DEBUT, HoraireChangeEvent::FIN}) {
            const auto* h = cells.getPtgGraphPavun("A1", kind);
            // No hour was given for A1, so on a finished day its cells stay empty, with neither
            // the selector nor the button.
            QVERIFY(!h->CB->isVisible() && !h->BU->isVisible());
            const auto* pair = cells.getPtgGraphHor("A2", "E2", 0, kind);
            QVERIFY(!pair->CB->isEnabled() && !pair->BU->isEnabled());
            // The pair still exists, but disabled and without listeners, so nothing can be entered
            // through it. The start selector remains visible because it has an hour to show.
            QCOMPARE(pair->CB->listenerCount("ptgHoraireClick") + pair->BU->listenerCount("ptgHoraireClick"),
                     0);
        }
        QVERIFY(cells.getPtgGraphHor("A2", "E2", 0, HoraireChangeEvent::DEBUT)->CB->isVisible());
        for (auto r :
             {p1->getPointage("A2", "E1", 0), p1->getPointage("A2", "E2", 0), p1->getPointage("A1", "E1", 0)})
            QCOMPARE(r->listenerCount("ptgChange") + r->listenerCount("ptgHoraireChange"), 0);
        for (QPushButton* b : screen->bar->CBArray)
            QVERIFY(!b->isEnabled());
        // The column buttons are locked but the search field is not: a finished day can still be
        // searched.
        QVERIFY(screen->bar->recherche()->isEnabled());
        QCOMPARE(screen->bar->CBArray.value("A2#/#E1#/#0")->text(), QString("Lib E1\n1/1"));
        renderIfAsked("finished-day");
    }

    void hourTapReachesEverySubItemOfAnH() {
        Clock::set(at(9, 5));
        const Grid grid{activity("A1", "H", {{"E1"}, {"E2"}, {"E3"}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "P");
        store(*p1);
        show(grid, {p1});
        PtgRowCells& cells = screen->rowOf(0)->cells();
        // An activity of kind "H" has one pair of cells per kind of hour for all its sub-items, so
        // it is looked up without an element code.
        const auto* start = cells.getPtgGraphPavun("A1", HoraireChangeEvent::DEBUT);
        QVERIFY(start->BU->isVisible());
        // The button enters the current time, 09:05 by the clock set above, in all three records.
        // Even so the screen counts a single tap.
        QTest::mouseClick(start->BU, Qt::LeftButton);
        for (const QString& e : {"E1", "E2", "E3"})
            QCOMPARE(p1->getPointage("A1", e, 0)->heureDebut().time(), QTime(9, 5));
        // The binding set the sub-items to presence in the child's model.
        QCOMPARE(p1->getActivite("A1")->getSubElement("E2", 0)->TypePtg(), QString("N"));
        // Once there is an hour, the button gives way to the selector that shows it.
        QVERIFY(start->CB->isVisible());
        QVERIFY(!start->BU->isVisible());
        QCOMPARE(start->CB->text(), QString("09:05"));
        QCOMPARE(screen->taps, 1);
    }

    void undoOnAnHStartSelector() {
        const Grid grid{activity("A1", "H", {{"E1"}, {"E2"}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "P");
        for (const QString& e : {"E1", "E2"}) {
            auto r = p1->getPointage("A1", e, 0);
            // The entry differs from the plan in both respects: 08:30 against 09:00, written as
            // 900, and absent against expected. Undo must bring both back to the plan.
            r->_heureDebut = at(8, 30);
            r->setHeudeb(900);
            r->setIndicateurReel("A");
            r->setDatePtg(at(8, 30));
        }
        store(*p1);
        show(grid, {p1});
        const auto* start = screen->rowOf(0)->cells().getPtgGraphPavun("A1", HoraireChangeEvent::DEBUT);
        QVERIFY(start->CB->isVisible());
        const int taps = screen->taps;
        // The event is sent from the selector by hand, without opening its callout. The element
        // code is empty because the cell stands for the whole activity, and the undo has to reach
        // both sub-items.
        start->CB->dispatchEvent(DateSelectorEvent("DateSelectorRetour", DateSelectorEvent::UNDO,
                                                   HoraireChangeEvent::DEBUT, "A1", "", 0));
        for (const QString& e : {"E1", "E2"}) {
            auto r = p1->getPointage("A1", e, 0);
            QCOMPARE(r->IndicateurReel(), QString("P"));
            QCOMPARE(r->heureDebut().toString("HH:mm"), QString("09:00"));
        }
        QCOMPARE(screen->taps, taps + 1); // recounted
        QCOMPARE(start->CB->text(), QString("09:00"));
    }

    // Remove takes away the hour of its own selector and leaves the other.
    void removeClearsItsOwnHourOnly() {
        const Grid grid{activity("A1", "P", {{"E1", "O", ""}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "P");
        auto r = p1->getPointage("A1", "E1", 0);
        r->_heureDebut = at(8, 10);
        r->_heureFin = at(17, 20);
        r->setDatePtg(at(8, 10));
        store(*p1);
        show(grid, {p1});
        const auto* end = screen->rowOf(0)->cells().getPtgGraphHor("A1", "E1", 0, HoraireChangeEvent::FIN);
        const auto* start =
            screen->rowOf(0)->cells().getPtgGraphHor("A1", "E1", 0, HoraireChangeEvent::DEBUT);
        QVERIFY(end->CB->isVisible() && start->CB->isVisible());
        // FIN names the departure as the hour to clear. The pair then falls back to its button,
        // while the arrival of 08:10 keeps its selector and its text.
        end->CB->dispatchEvent(DateSelectorEvent("DateSelectorRetour", DateSelectorEvent::REMOVE,
                                                 HoraireChangeEvent::FIN, "A1", "E1", 0));
        QVERIFY(screen->errors.isEmpty());
        QVERIFY(!r->heureFin().isValid());
        QCOMPARE(r->heureDebut(), at(8, 10));
        QVERIFY(end->BU->isVisible() && !end->CB->isVisible());
        QVERIFY(start->CB->isVisible());
        QCOMPARE(start->CB->text(), QString("08:10"));
    }

    // An hours column counts a child present once both hours are entered.
    void hoursColumnCounts_data() {
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::addColumn<QString>("reel");
        QTest::addColumn<QString>("counts");
        QTest::newRow("arrival only") << true << false << "P"
                                      << "0/1";
        QTest::newRow("departure only") << false << true << "P"
                                        << "0/1";
        QTest::newRow("both") << true << true << "P"
                              << "1/1";
        // The entered indicator wins over the hours: with "A" the child is not counted even though
        // both hours are there.
        QTest::newRow("both, entered absent") << true << true << "A"
                                              << "0/1";
    }
    void hoursColumnCounts() {
        QFETCH(bool, start);
        QFETCH(bool, end);
        QFETCH(QString, reel);
        QFETCH(QString, counts);
        // The second element is there so that the button keeps its label above the count, as the
        // expected text has it. With a single sub-item the count would stand alone.
        const Grid grid{activity("A1", "P", {{"E1", "O", ""}, {"E2"}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "P");
        auto r = p1->getPointage("A1", "E1", 0);
        if (start)
            r->_heureDebut = at(8, 10);
        if (end)
            r->_heureFin = at(17, 20);
        r->setIndicateurReel(reel);
        r->setDatePtg(at(8, 10));
        show(grid, {p1});
        QCOMPARE(screen->bar->CBArray.value("A1#/#E1#/#0")->text(), "Lib E1\n" + counts);
    }

    // The cells of a discipline's slots 1 and 2 show and change each its
    // own record.
    void slotsBindTheirOwnRecords() {
        // Both sub-items have the same code D1 and differ only by their slot, so a lookup that
        // ignored the slot would mix up their records.
        const Grid grid{activity("A1", "P", {{"D1", "N", "", 1}, {"D1", "N", "", 2}}, 1)};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "A");
        auto p2 = child("P2", "Durand", "Tom", "M", grid, "A");
        auto slot = [](const std::shared_ptr<personne>& p, int creneau) {
            return std::static_pointer_cast<ptgPresence>(p->getPointage("A1", "D1", creneau));
        };
        slot(p1, 1)->setSelected(true);
        slot(p2, 2)->setSelected(true);
        store(*p1);
        store(*p2);
        show(grid, {p1, p2});
        // The first child has only slot 1 ticked and the second only slot 2, so each box must
        // match the row for its slot.
        for (int i = 0; i < 2; ++i) {
            PtgRowCells& cells = screen->rowOf(i)->cells();
            QCOMPARE(cells.getPtgGraph("A1", "D1", 1)->selected(), i == 0);
            QCOMPARE(cells.getPtgGraph("A1", "D1", 2)->selected(), i == 1);
        }
        PtgRowCells& first = screen->rowOf(0)->cells();
        QTest::mouseClick(first.getPtgGraph("A1", "D1", 2), Qt::LeftButton);
        QVERIFY(slot(p1, 2)->isSelected());
        QVERIFY(slot(p1, 1)->isSelected());
        QTest::mouseClick(first.getPtgGraph("A1", "D1", 1), Qt::LeftButton);
        QVERIFY(!slot(p1, 1)->isSelected());
        QVERIFY(slot(p1, 2)->isSelected());
        // After the two taps the first child has slot 2 alone, like the second child. That leaves
        // nobody in slot 1 and both in slot 2.
        QCOMPARE(screen->bar->CBArray.value("A1#/#D1#/#1")->text(), QString("Lib D1\n0/2"));
        QCOMPARE(screen->bar->CBArray.value("A1#/#D1#/#2")->text(), QString("Lib D1\n2/2"));
        // A record's own change reaches the box of its slot alone.
        slot(p2, 1)->setSelected(true);
        // Slot 2 of this child was ticked from the start, so both boxes are on now. Unticking slot
        // 2 below must leave slot 1 on.
        QVERIFY(screen->rowOf(1)->cells().getPtgGraph("A1", "D1", 1)->selected());
        QVERIFY(screen->rowOf(1)->cells().getPtgGraph("A1", "D1", 2)->selected());
        slot(p2, 2)->setSelected(false);
        QVERIFY(screen->rowOf(1)->cells().getPtgGraph("A1", "D1", 1)->selected());
        QVERIFY(!screen->rowOf(1)->cells().getPtgGraph("A1", "D1", 2)->selected());
    }

    void endTapBeforeStartOpensTheSelector() {
        // The tap would enter 08:00 as the departure of a child who arrived at 10:00. Instead of
        // saving it, the cell shows its selector already open, and no error is told.
        Clock::set(at(8, 0));
        const Grid grid{activity("A1", "P", {{"E1", "O", ""}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "P");
        p1->getPointage("A1", "E1", 0)->_heureDebut = at(10, 0);
        store(*p1);
        show(grid, {p1});
        const auto* end = screen->rowOf(0)->cells().getPtgGraphHor("A1", "E1", 0, HoraireChangeEvent::FIN);
        QVERIFY(end->BU->isVisible());
        QTest::mouseClick(end->BU, Qt::LeftButton);
        QVERIFY(end->CB->isVisible());
        QVERIFY(!end->BU->isVisible());
        QVERIFY(end->CB->isDropDownOpen());
        QVERIFY(screen->errors.isEmpty());
        // Changing from the button to the open selector must not add a second listener, or a later
        // save would be handled twice.
        QCOMPARE(end->CB->listenerCount("ptgHoraireClick"), 1);
    }

    // One child with an hours element of two columns, its record stored
    // with these hours, expected present and entered absent; planned 9:00.
    std::shared_ptr<ptg> hoursRecord(const QString& start, const QString& end) {
        const Grid grid{activity("A1", "P", {{"E1", "O", ""}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "P");
        const std::shared_ptr<ptg> r = p1->getPointage("A1", "E1", 0);
        r->_heureDebut = hourAt(start);
        r->_heureFin = hourAt(end);
        // Entered absent although planned present, so a saved hour, which turns the entry to "P",
        // can be told from one that was refused.
        r->setIndicateurReel("A");
        r->setHeudeb(900);
        store(*p1);
        pointageHandler records;
        records.setPointage(*r); // inserts the row
        records.setPointage(*r); // and writes the hours as the record has them
        // The screen is built after the rows are written, so record, row and cell agree when the
        // test begins.
        show(grid, {p1});
        return r;
    }

    // An hours entry the database refuses is told, and the record, its row
    // and its cell show the stored hours again.
    void hourNotSavedIsUndone_data() {
        // "tap" presses the cell's button; other values are the object names of the callout button
        // to press.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("typeHeure");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("stored");
        // Without an arrival the cell shows its button, so the entry is made by a tap. The rows
        // with an hour already in the cell have to go through the selector's callout.
        QTest::newRow("arrival") << "tap" << int(HoraireChangeEvent::DEBUT) << ""
                                 << ""
                                 << "||A";
        QTest::newRow("departure") << "tap" << int(HoraireChangeEvent::FIN) << "08:00"
                                   << ""
                                   << "800||A";
        QTest::newRow("clear") << "btnRemove" << int(HoraireChangeEvent::FIN) << "08:00"
                               << "17:00"
                               << "800|1700|A";
        QTest::newRow("undo") << "btnUndo" << int(HoraireChangeEvent::DEBUT) << "08:00"
                              << "17:00"
                              << "800|1700|A";
    }
    void hourNotSavedIsUndone() {
        QFETCH(QString, command);
        QFETCH(int, typeHeure);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, stored);
        Clock::set(at(9, 5));
        const std::shared_ptr<ptg> r = hoursRecord(start, end);
        QCOMPARE(storedRow(), stored);
        const auto* pair = screen->rowOf(0)->cells().getPtgGraphHor("A1", "E1", 0, typeHeure);
        // The hour the tested cell held at the start. It also decides which half of the pair must
        // be visible at the end.
        const QString hour = typeHeure == HoraireChangeEvent::DEBUT ? start : end;

        // Turned on only now, because hoursRecord() itself has to write the row.
        setQueryOnly(true);
        if (command == "tap") {
            QVERIFY(pair->BU->isVisible());
            QTest::mouseClick(pair->BU, Qt::LeftButton);
        } else {
            QVERIFY(pair->CB->isVisible());
            QTest::mouseClick(pair->CB, Qt::LeftButton);
            QTest::mouseClick(pair->CB->calloutContent()->findChild<QPushButton*>(command), Qt::LeftButton);
        }
        // Work still pending from the tap is carried out while the database refuses writes.
        QCoreApplication::processEvents();
        setQueryOnly(false);

        // Exactly one message is expected, so telling the same failure twice would fail here too.
        QCOMPARE(screen->errors, QStringList({"Le pointage n'a pas pu être enregistré."}));
        QCOMPARE(storedRow(), stored);
        QCOMPARE(shownHour(r->heureDebut()), start);
        QCOMPARE(shownHour(r->heureFin()), end);
        QCOMPARE(r->IndicateurReel(), QString("A"));
        // hoursRecord() leaves this date unset, so the failed entry must not leave one behind.
        QVERIFY(!r->DatePtg().isValid());
        // The pair is fetched again after the failure instead of reusing the pointer from before
        // the tap.
        const auto* shown = screen->rowOf(0)->cells().getPtgGraphHor("A1", "E1", 0, typeHeure);
        QCOMPARE(shown->CB->isVisible(), !hour.isEmpty());
        QCOMPARE(shown->BU->isVisible(), hour.isEmpty());
        if (!hour.isEmpty())
            QCOMPARE(shown->CB->text(), hour);
    }

    // What the time selector saves is the hour read back with the day;
    // 00:00, which would read back as no hour, is refused and told.
    void hourChosenIsTheHourReadBack_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("errors");
        // Hours are stored as numbers, 08:00 as 800, so 00:00 has nothing to set it apart from no
        // hour. The kept value is the old 08:00. The next row, 00:01, is the earliest hour that is
        // accepted.
        QTest::newRow("00:00") << "00:00"
                               << "08:00"
                               << QStringList{"L'heure 00:00 ne peut pas être enregistrée : veuillez "
                                              "sélectionner une autre heure."};
        QTest::newRow("00:01") << "00:01"
                               << "00:01" << QStringList{};
        QTest::newRow("12:00") << "12:00"
                               << "12:00" << QStringList{};
        QTest::newRow("23:59") << "23:59"
                               << "23:59" << QStringList{};
    }
    void hourChosenIsTheHourReadBack() {
        QFETCH(QString, chosen);
        QFETCH(QString, kept);
        QFETCH(QStringList, errors);
        Clock::set(at(9, 5));
        const std::shared_ptr<ptg> r = hoursRecord("08:00", "");
        const auto* start =
            screen->rowOf(0)->cells().getPtgGraphHor("A1", "E1", 0, HoraireChangeEvent::DEBUT);
        QTest::mouseClick(start->CB, Qt::LeftButton);
        QVERIFY(start->CB->isDropDownOpen());
        start->CB->calloutContent()->findChild<QDateTimeEdit*>("dtSp")->setTime(
            QTime::fromString(chosen, "HH:mm"));
        QTest::mouseClick(start->CB->calloutContent()->findChild<QPushButton*>("btnSave"), Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(screen->errors, errors);
        QCOMPARE(shownHour(r->heureDebut()), kept);
        QCOMPARE(start->CB->text(), kept);
        // Read from the database through a new handler, not from the record on screen, so the
        // check covers what was really stored.
        const QList<std::shared_ptr<ptg>> read =
            pointageHandler().getPointagesElement("P1", "A1", "E1", 0, kDay);
        QCOMPARE(read.size(), 1);
        QCOMPARE(shownHour(read.first()->heureDebut()), kept);
        // Saving an hour turns the entry from absent to present. A refused hour leaves the "A"
        // that hoursRecord() wrote.
        QCOMPARE(read.first()->IndicateurReel(), QString(errors.isEmpty() ? "P" : "A"));
    }

    void selectAllTicksShownBoxesWithoutRebinding() {
        const Grid grid{activity("A1", "P", {{"E1"}})};
        QList<std::shared_ptr<personne>> people;
        for (int i = 0; i < 4; ++i)
            people << child(QString("P%1").arg(i), QString("Nom%1").arg(i), "X", "M", grid);
        show(grid, people);
        // Replaces the rows that show() made with counting ones, so the row must be fetched
        // afterwards. The grid is captured by value, which keeps its activities alive for as long
        // as the factory is. Each row gets its file and its activities before it is returned to
        // the list.
        screen->list->setItemRenderer([grid] {
            auto* row = new CountingRenderer;
            row->setFichier(day(fichier::ETAT_POINTAGE));
            row->setActivites(grid);
            return row;
        });
        auto* row = static_cast<CountingRenderer*>(screen->rowOf(2));
        // The bindings made so far are the base for the comparison; only the difference matters.
        const int bindings = row->bindings;
        QList<bool> sent;
        QStringList elements;
        // The event is copied field by field, since the reference is only good during the call.
        // The two lists are locals of this test, so the column must not be used after it returns.
        screen->bar->addEventListener(headerClickEvent::ENABLE_CHANGED, [&](Event& e) {
            sent << static_cast<headerClickEvent&>(e).allSelected;
            elements << static_cast<headerClickEvent&>(e)._element;
        });
        auto* column = dynamic_cast<CalloutButton*>(screen->bar->CBArray.value("A1#/#E1#/#0"));
        QVERIFY(column);
        QTest::mouseClick(column, Qt::LeftButton);
        QVERIFY(column->isDropDownOpen());
        // The button in the callout has the same object name as the key of its column.
        auto* selectAll = column->calloutContent()->findChild<QPushButton*>("A1#/#E1#/#0");
        QVERIFY(selectAll);
        QCOMPARE(selectAll->text(), QString("Tout sélectionner"));
        QTest::mouseClick(selectAll, Qt::LeftButton);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0]);
        QCOMPARE(elements[0], QString("E1"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(screen->rowOf(i)->cells().getPtgGraph("A1", "E1", 0)->selected());
        // The boxes were ticked through their records, not by giving the rows their children
        // again.
        QCOMPARE(row->bindings, bindings);
        QVERIFY(!column->isDropDownOpen());
        QCOMPARE(column->text(), QString("4/4"));
        // The label changes to the opposite action once everybody is ticked, so the next tap sends
        // allSelected as false and clears the boxes.
        QCOMPARE(selectAll->text(), QString("Tout déselectionner"));
        QTest::mouseClick(column, Qt::LeftButton);
        QTest::mouseClick(selectAll, Qt::LeftButton);
        QVERIFY(!sent[1]);
        QVERIFY(!screen->rowOf(0)->cells().getPtgGraph("A1", "E1", 0)->selected());
    }

    void headerLabelsAndCounts() {
        QVERIFY(parametreHandler().setParametre("PA_AFFCRI", QString()));
        const Grid grid{activity("A1", "P", {{"E1"}}, 0, "Cantine"),
                        activity("A2", "P", {{"D1", "N", "", 1}, {"D1", "N", "", 2}}, 1, "Ateliers")};
        QList<std::shared_ptr<personne>> people;
        // The first seven of the twelve children are planned present, which gives the 7/12 below.
        for (int i = 0; i < 12; ++i)
            people << child(QString("P%1").arg(i), "N", "P", "M", grid, i < 7 ? "P" : "A");
        // Built by hand instead of with show(), because show() sets the counts at once and the
        // labels are to be seen before that.
        screen = std::make_unique<StandInGridScreen>();
        screen->init(day(fichier::ETAT_POINTAGE), grid, people);
        screen->resize(1280, 800);
        screen->show();
        QCOMPARE(screen->bar->CBArray.value("A1#/#E1#/#0")->text(), QString("Lib E1"));
        QCOMPARE(screen->bar->CBActiArray.value("A1")->text(), QString("Cantine"));
        // The only sub-item of A1 is a presence in mode "P", which is two columns wide, and the
        // title spans them both.
        QCOMPARE(screen->bar->CBActiArray.value("A1")->width(), 2 * screen->bar->elementWidth());
        // The title shows its label alone, cut with "…" when the block is narrower.
        QVERIFY(qobject_cast<TextButtonSkin*>(ButtonSkin::of(screen->bar->CBActiArray.value("A1"))));
        screen->bar->initTotalisation(people);
        // The single sub-item of A1 shows the count alone. A2 has two, so theirs keep the label on
        // a line above it.
        QCOMPARE(screen->bar->CBArray.value("A1#/#E1#/#0")->text(), QString("7/12"));
        QCOMPARE(screen->bar->CBArray.value("A2#/#D1#/#2")->text(), QString("Lib D1\n7/12"));
        // Adds one to the count already held, 7 to 8, without going through the children again.
        screen->bar->setTotalisation("A1", "E1", 0, true);
        QCOMPARE(screen->bar->CBArray.value("A1#/#E1#/#0")->text(), QString("8/12"));
        // An activity that has no column is simply passed over.
        screen->bar->setTotalisation("A9", "E1", 0, true);
        // Without a slot in the call, the first sub-item with that code is returned, here slot 1.
        // An unknown element gives an object with an empty code, while a header that has no
        // activities gives null, so callers have to expect both.
        QCOMPARE(screen->bar->getElement("A2", "D1")->getCreneau(), 1);
        QVERIFY(screen->bar->getElement("A2", "none")->getCode().isEmpty());
        header empty;
        QVERIFY(!empty.getElement("A1", "E1"));
        // Typing sends one "inputChange" per letter and filters the list.
        int changes = 0;
        // The listener uses a local counter, so the field must not be edited once the test has
        // returned.
        screen->bar->addEventListener(header::INPUT_CHANGE, [&](Event& e) {
            ++changes;
            QVERIFY(!e.bubbles());
        });
        // QLineEdit tells a text set by code from one typed by the user. Only typing may send the
        // event, so the counter stays at 0 here and through clear().
        screen->bar->recherche()->setText("x"); // not a user's edit
        QCOMPARE(changes, 0);
        screen->bar->recherche()->clear();
        // Two letters make two events, and since no child has "zz" in the name the list ends up
        // empty.
        QTest::keyClicks(screen->bar->recherche(), "zz");
        QCOMPARE(changes, 2);
        QCOMPARE(screen->view->length(), 0);
    }

    void iconAndNameOrder() {
        const Grid one{activity("A1", "H", {{"E1"}, {"E2"}})};
        auto girl = child("P1", "Martin", "Léa", "F", one, "A");
        // The child is planned absent except for this one sub-item, and that is enough for the
        // icon with the Prev ending.
        girl->getPointage("A1", "E2", 0)->setIndicateurPrevu("P");
        show(one, {girl});
        PtgRenderer* row = screen->rowOf(0);
        // Compared as images because QPixmap has no equality operator.
        QCOMPARE(row->getIcon(girl).toImage(), PtgRowCells::image("imgFillePrev", 16).toImage());
        QCOMPARE(row->label(), QString("Martin Léa"));
        const Grid two{one.first(), activity("A2", "P", {{"E1"}})};
        auto girl2 = child("P1", "Martin", "Léa", "F", two, "P");
        // This replaces the screen, so the row pointer from the first one is no longer valid and
        // the row is fetched again.
        show(two, {girl2});
        QCOMPARE(screen->rowOf(0)->getIcon(girl2).toImage(), PtgRowCells::image("imgFille", 16).toImage());
        screen->list->setSortLabel(ListePointage::SORT_PRENOM);
        // Setting the sort label does not redraw the rows. The name order changes only after the
        // view is refreshed.
        QCOMPARE(screen->rowOf(0)->label(), QString("Martin Léa"));
        screen->view->refresh();
        QCOMPARE(screen->rowOf(0)->label(), QString("Léa Martin"));
    }

    void badInput() {
        const Grid grid{activity("A1", "P", {{"E1"}, {"E2", "O", ""}})};
        auto lacking = child("P1", "Martin", "Léa", "F", grid);
        // A record of the other kind, and no record at all.
        auto e1 = std::static_pointer_cast<element>(lacking->getActivite("A1")->getSubElement("E1", 0));
        // An hours record is put where the grid expects a presence record, and the next statement
        // leaves the other element with no record at all.
        e1->ListePointages = {std::make_shared<ptgHoraire>()};
        std::static_pointer_cast<element>(lacking->getActivite("A1")->getSubElement("E2", 0))
            ->ListePointages.clear();
        auto without = child("P2", "Durand", "Tom", "M", grid, "A", {"none"});
        show(grid, {lacking, without});
        for (int i = 0; i < 2; ++i) {
            PtgRowCells& cells = screen->rowOf(i)->cells();
            // The cells are still built, so the row keeps its columns; they are only hidden.
            QVERIFY(!cells.getPtgGraph("A1", "E1", 0)->isVisible());
            QVERIFY(!cells.getPtgGraphPre("A1", "E1", 0)->COCHE->isVisible());
            QVERIFY(!cells.getPtgGraphHor("A1", "E2", 0, 0)->BU->isVisible());
            // No listener is attached either, so a cell without a usable record cannot change
            // anything.
            QCOMPARE(cells.getPtgGraph("A1", "E1", 0)->listenerCount("ptgButtonClick"), 0);
        }
        QVERIFY(
            applicationLogMessages().contains("Pointage non affiché dans la grille : enfant P1, activité A1, "
                                              "sous-élément E1 (créneau 0) : pointage horaire, pointage de "
                                              "présence attendu"));
        // No columns and no children: the field alone.
        show({}, {});
        QCOMPARE(screen->bar->CBArray.size(), 0);
        QVERIFY(screen->bar->recherche()->isVisible());
    }

    // Records of the other kind than the grid shows (hours records under an
    // activity of kind "H", as the demo once had): the cells stay hidden and
    // the log says why, once per sub-item of the child, however often the
    // row is bound.
    void recordsOfTheOtherKindAreLoggedOnce() {
        const Grid grid{activity("H9", "H", {{"MATIN", "O"}, {"SOIR", "O", "F"}})};
        auto p = child("P9", "Petit", "Jade", "F", grid, "P");
        // Both sub-items get an hours record, whereas an activity of kind "H" works with presence
        // records. Two messages are therefore expected, one for MATIN and one for SOIR.
        for (const std::shared_ptr<SubListe>& s : p->getActivite("H9")->getSubList())
            std::static_pointer_cast<element>(s)->ListePointages = {std::make_shared<ptgHoraire>()};
        // The log is shared by the whole run and keeps growing, so only what is added from here on
        // is looked at.
        const int before = applicationLogMessages().size();
        show(grid, {p});
        PtgRowCells& cells = screen->rowOf(0)->cells();
        // With the binding done by show() the row is bound three times, yet each sub-item may be
        // logged only once.
        cells.bind(p);
        cells.bind(p);
        for (int type : {HoraireChangeEvent::DEBUT, HoraireChangeEvent::FIN}) {
            const auto* pair = cells.getPtgGraphPavun("H9", type);
            QVERIFY(!pair->CB->isVisible() && !pair->BU->isVisible());
        }
        const QStringList logged = applicationLogMessagesSince(before).filter("Pointage non affiché");
        QCOMPARE(
            logged,
            QStringList({"Pointage non affiché dans la grille : enfant P9, activité H9, sous-élément MATIN "
                         "(créneau 0) : pointage horaire, pointage de présence attendu",
                         "Pointage non affiché dans la grille : enfant P9, activité H9, sous-élément SOIR "
                         "(créneau 0) : pointage horaire, pointage de présence attendu"}));
    }

    // The demo's after-school care, as its scenario defines it: a child
    // expected there sees an arrival and a departure cell for the morning and
    // an arrival cell for the evening, and an hour tapped is shown.
    void theDemosHoursActivityShowsItsCells() {
        QFile file(QStringLiteral(POINTAGE_SIMULATOR_SCENARIOS "/demo.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject care;
        // Goes through the activities of all the children and keeps the first PERI with exactly
        // two elements. The isEmpty() test stops later matches from replacing it.
        for (const QJsonValue& c :
             QJsonDocument::fromJson(file.readAll()).object().value("enfants").toArray())
            for (const QJsonValue& a : c.toObject().value("ListeActivites").toArray())
                if (care.isEmpty() && a.toObject().value("CodeActi").toString() == "PERI" &&
                    a.toObject().value("ListeElements").toArray().size() == 2)
                    care = a.toObject();
        QVERIFY(!care.isEmpty());
        // Kind and variant are read from the scenario instead of being repeated here, so a change
        // to the demo that hides its cells makes this test fail.
        QList<Sub> subs;
        for (const QJsonValue& e : care.value("ListeElements").toArray())
            subs.append(Sub{e.toObject().value("CodeElement").toString(),
                            e.toObject().value("TypePtg").toString(),
                            e.toObject().value("PtgAuto").toString()});
        const Grid grid{activity("PERI", care.value("TypePtg").toString(), subs)};
        auto p = child("P8", "Roux", "Lina", "F", grid, "P");
        store(*p);
        const int before = applicationLogMessages().size();
        show(grid, {p});
        PtgRowCells& cells = screen->rowOf(0)->cells();
        // Two columns for the morning, arrival and departure, and one for the evening.
        QCOMPARE(cells.nbColonne, 3);
        // The evening departure is looked up as well: the pair must exist, but its button has to
        // be hidden and disabled.
        for (const auto& [code, type, shown] : {std::tuple{"MATIN", HoraireChangeEvent::DEBUT, true},
                                                std::tuple{"MATIN", HoraireChangeEvent::FIN, true},
                                                std::tuple{"SOIR", HoraireChangeEvent::DEBUT, true},
                                                std::tuple{"SOIR", HoraireChangeEvent::FIN, false}}) {
            const auto* pair = cells.getPtgGraphHor("PERI", code, 0, type);
            QVERIFY2(pair && pair->BU->isVisible() == shown && pair->BU->isEnabled() == shown,
                     qPrintable(QString("%1 %2").arg(code).arg(type)));
        }
        // Set after the grid is shown, because the tap takes the time at the moment it is made.
        Clock::set(at(7, 50));
        const auto* arrival = cells.getPtgGraphHor("PERI", "MATIN", 0, HoraireChangeEvent::DEBUT);
        QTest::mouseClick(arrival->BU, Qt::LeftButton);
        QTRY_VERIFY(arrival->CB->isVisible());
        QCOMPARE(arrival->CB->text(), QString("07:50"));
        QVERIFY(applicationLogMessagesSince(before).filter("Pointage non affiché").isEmpty());
        renderIfAsked("demo-accueil-periscolaire");
    }

    void selectAllOnSavedChildrenAfterTheScreenIsGone() {
        const Grid grid{activity("A1", "P", {{"E1"}})};
        QList<std::shared_ptr<personne>> saved{child("P1", "Martin", "Léa", "F", grid),
                                               child("P2", "Durand", "Tom", "M", grid)};
        // Without transitions the change of view does not wait for an animation before the old
        // screen can go.
        ViewNavigator::setTransitionsEnabled(false);
        ViewNavigator nav;
        nav.resize(1280, 800);
        nav.show();
        // The navigator owns the screen. A QPointer turns null when the screen is deleted, which
        // is what the wait below looks for.
        QPointer<StandInGridScreen> first;
        nav.pushView(ViewFactory([&](QWidget* parent) -> View* {
            auto* s = new StandInGridScreen(parent);
            s->init(day(fichier::ETAT_POINTAGE), grid, saved);
            first = s;
            return s;
        }));
        QVERIFY(first);
        QVERIFY(first->rowOf(0));
        // Pushing an empty view is what makes the navigator drop the grid, while the test still
        // holds the children.
        nav.pushView(ViewFactory([](QWidget* parent) -> View* { return new View(parent); }));
        // The deletion may only happen once the event loop runs, so it is given up to a second.
        QTRY_VERIFY_WITH_TIMEOUT(!first, 1000);
        // The records the rows listened to live on; their notices reach no row.
        for (const auto& p : saved)
            std::static_pointer_cast<ptgPresence>(p->getPointage("A1", "E1", 0))->setSelected(true);
        // The rows must take their listeners off as they are destroyed. One left behind would be
        // called with a deleted row by the setSelected() above.
        QCOMPARE(saved[0]->getPointage("A1", "E1", 0)->listenerCount("ptgChange"), 0);
    }
};

// The test class is declared in this .cpp, so its generated moc code is included after it.
POINTAGE_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
