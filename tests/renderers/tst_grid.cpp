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
#include "model/Activite.h"
#include "model/SubListe.h"
#include "model/element.h"
#include "model/fichier.h"
#include "model/personne.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "model/tovakSkin.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/Clock.h"
#include "platform/widgets/ViewNavigator.h"
#include "renderers/DateSelectorComponent.h"
#include "renderers/PtgRenderer.h"
#include "renderers/PtgRendererHScroll.h"
#include "skins/TextButtonSkin.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace GridFixture;

namespace {
using Grid = QList<std::shared_ptr<Activite>>;

void setMode(const QString& mode) {
    QVERIFY(parametreHandler().setParametre("PA_TYPPTG", mode));
}

QDateTime at(int h, int m) {
    return QDateTime(kDay, QTime(h, m), Qt::LocalTime);
}

// The x range a widget covers in window coordinates.
QPair<int, int> span(QWidget* w) {
    const QPoint left = w->mapTo(w->window(), QPoint(0, 0));
    return {left.x(), left.x() + w->width()};
}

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
            const QString key = c.activityLevel() ? c.activite->CodeActi
                                                  : GridColumns::columnKey(c.activite->CodeActi, *c.subItem);
            const QPair<int, int> button = span(screen->bar->CBArray.value(key));
            for (QWidget* cell : cells.cellsOf(c)) {
                const QPair<int, int> place = span(cell);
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
        clearTables();
        setMode("P");
        QVERIFY(parametreHandler().setParametre("PA_AFFCRI", QString()));
        QVERIFY(parametreHandler().setParametre("PA_HSCROLL", "false"));
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }
    void cleanup() {
        screen.reset();
        Clock::reset();
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }

    void geometryOfARow() {
        QCOMPARE(PtgRenderer::cellRect(800, 50, 3, 0, 50), QRectF(637.5, 0, 50, 50));
        QCOMPARE(PtgRenderer::cellRect(800, 50, 3, 1, 50).x(), 692.5);
        QCOMPARE(PtgRenderer::cellRect(800, 50, 3, 2, 50).x(), 747.5);
        QCOMPARE(PtgRenderer::separatorX(800, 3, 0, 50), 635);
        QCOMPARE(PtgRenderer::separatorX(800, 3, 1, 50), 690);
        QCOMPARE(PtgRenderer::separatorX(800, 3, 2, 50), 745);
        QCOMPARE(PtgRenderer::labelWidth(800, 3, 50), 601);
        // Cells of 35 in a row 50 high: y = 7.5 rounded.
        QCOMPARE(PtgRenderer::cellRect(800, 50, 1, 0, 35).y(), 8.0);
        // A row too narrow for its cells keeps a label of 0.
        QCOMPARE(PtgRenderer::labelWidth(100, 3, 50), 0);

        // A real row: one presence element in mode "P" and one hours "F".
        const Grid grid{activity("A1", "P", {{"E1"}, {"E2", "O", "F"}})};
        show(grid, {child("P1", "Martin", "Léa", "F", grid)}, fichier::ETAT_POINTAGE, {800, 400});
        PtgRenderer* row = screen->rowOf(0);
        QCOMPARE(row->width(), 800);
        QCOMPARE(row->nbColonne(), 3);
        QCOMPARE(row->labelDisplay()->geometry(),
                 QRect(31, row->labelDisplay()->y(), 601, row->labelDisplay()->height()));
        ptgPresenceButton* box = row->cells().getPtgGraph("A1", "E1", 0);
        QCOMPARE(box->geometry(), QRect(692, 0, 50, 50));
        QCOMPARE(row->cells().getPtgGraphHor("A1", "E2", 0, HoraireChangeEvent::DEBUT)->BU->geometry(),
                 QRect(747, 0, 50, 50));
        // The box stays where the row put it once shown (no anchoring over the row).
        row->resize(900, 50);
        QCOMPARE(box->geometry().x(), 792);
    }

    void columns_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("columns");
        // Key of each column button and its width in columns.
        QTest::addColumn<QStringList>("buttons");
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
        QTest::newRow("mixed P") << "mixed"
                                 << "P" << 10
                                 << QStringList{"A1:2",          "A2#/#E1#/#0:1", "A2#/#E2#/#0:2",
                                                "A2#/#E3#/#0:2", "A3#/#D1#/#1:2", "A3#/#D1#/#2:1"};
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
        for (const bool scrolling : {false, true}) {
            QVERIFY(parametreHandler().setParametre("PA_HSCROLL", scrolling ? "true" : "false"));
            for (int size : {tovakSkin::SMALL_SIZE, tovakSkin::MEDIUM_SIZE, tovakSkin::BIG_SIZE}) {
                tovakSkin::getInstance()->setCurrentSize(size);
                const Grid g = columnCase(grid);
                // The scrolling grid narrow enough for its columns to scroll.
                show(g, {child("P1", "Martin", "Léa", "F", g, "P"), child("P2", "Durand", "Tom", "M", g)},
                     fichier::ETAT_POINTAGE, scrolling ? QSize(560, 800) : QSize(1280, 800));
                const int ew = tovakSkin::getInstance()->getheadWidth();
                QCOMPARE(ew, tovakSkin::getInstance()->getbuttonHeight() + 5);
                ItemRenderer* row = screen->list->rendererAt(1);
                QVERIFY(row);
                QCOMPARE(bool(screen->scrollingRowOf(1)), scrolling);
                PtgRowCells& cells =
                    scrolling ? screen->scrollingRowOf(1)->cells() : screen->rowOf(1)->cells();
                QCOMPARE(cells.nbColonne, columns);
                QCOMPARE(row->width(), screen->bar->width()); // the scroll bar takes nothing
                int covered = 0;
                for (const QString& b : buttons) {
                    const QString key = b.section(':', 0, 0);
                    QPushButton* button = screen->bar->CBArray.value(key);
                    QVERIFY2(button, qPrintable(key));
                    QCOMPARE(button->width(), b.section(':', 1).toInt() * ew);
                    covered += b.section(':', 1).toInt();
                }
                QCOMPARE(covered, columns);
                const QString name =
                    QString("columns-%1-%2").arg(QTest::currentDataTag()).arg(size).replace(' ', '_');
                if (!scrolling) {
                    cellsUnderTheirButtons(cells);
                    renderIfAsked(name);
                    continue;
                }
                QScrollBar* bar = screen->scrollingBar()->scroller()->horizontalScrollBar();
                for (const int position : {0, bar->maximum() / 2, bar->maximum()}) {
                    bar->setValue(position);
                    QCOMPARE(screen->scrollingRowOf(1)->horizontalScrollPosition(), double(position));
                    cellsUnderTheirButtons(cells);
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
        QCOMPARE(presence->listenerCount("ptgChange"), 0);
        QCOMPARE(hours->listenerCount("ptgHoraireChange"), 0);
        std::static_pointer_cast<ptgPresence>(presence)->setSelected(true);
        QVERIFY(!row->cells().getPtgGraph("A1", "E1", 0)->selected());
    }

    void tapSavesAndCounts() {
        const Grid grid{activity("A1", "P", {{"E1"}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid);
        store(*p1);
        show(grid, {p1, child("P2", "Durand", "Tom", "M", grid)});
        QPushButton* column = screen->bar->CBArray.value("A1#/#E1#/#0");
        QCOMPARE(column->text(), QString("0/2"));
        ptgPresenceButton* box = screen->rowOf(0)->cells().getPtgGraph("A1", "E1", 0);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->selected());
        QVERIFY(std::static_pointer_cast<ptgPresence>(p1->getPointage("A1", "E1", 0))->isSelected());
        QCOMPARE(screen->taps, 1);
        QCOMPARE(column->text(), QString("1/2"));
        QCOMPARE(screen->list->selectedItem().value<std::shared_ptr<personne>>(), p1);
    }

    void finishedDay() {
        const Grid grid{activity("A1", "H", {{"E1"}}), activity("A2", "P", {{"E1"}, {"E2", "O", ""}})};
        auto p1 = child("P1", "Martin", "Léa", "F", grid, "P");
        p1->getPointage("A2", "E2", 0)->_heureDebut = at(8, 0);
        show(grid, {p1}, fichier::ETAT_TERMINE);
        PtgRowCells& cells = screen->rowOf(0)->cells();
        QVERIFY(!cells.getPtgGraph("A2", "E1", 0));
        const auto* reel = cells.getPtgGraphTermine("A2", "E1", 0);
        QVERIFY(reel->REELimages.COCHE->isVisible());
        QVERIFY(!reel->REELimages.DECOCHE->isVisible());
        for (int kind : {HoraireChangeEvent::DEBUT, HoraireChangeEvent::FIN}) {
            const auto* h = cells.getPtgGraphPavun("A1", kind);
            QVERIFY(!h->CB->isVisible() && !h->BU->isVisible());
            const auto* pair = cells.getPtgGraphHor("A2", "E2", 0, kind);
            QVERIFY(!pair->CB->isEnabled() && !pair->BU->isEnabled());
            QCOMPARE(pair->CB->listenerCount("ptgHoraireClick") + pair->BU->listenerCount("ptgHoraireClick"),
                     0);
        }
        QVERIFY(cells.getPtgGraphHor("A2", "E2", 0, HoraireChangeEvent::DEBUT)->CB->isVisible());
        for (auto r :
             {p1->getPointage("A2", "E1", 0), p1->getPointage("A2", "E2", 0), p1->getPointage("A1", "E1", 0)})
            QCOMPARE(r->listenerCount("ptgChange") + r->listenerCount("ptgHoraireChange"), 0);
        for (QPushButton* b : screen->bar->CBArray)
            QVERIFY(!b->isEnabled());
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
        const auto* start = cells.getPtgGraphPavun("A1", HoraireChangeEvent::DEBUT);
        QVERIFY(start->BU->isVisible());
        QTest::mouseClick(start->BU, Qt::LeftButton);
        for (const QString& e : {"E1", "E2", "E3"})
            QCOMPARE(p1->getPointage("A1", e, 0)->heureDebut().time(), QTime(9, 5));
        // The binding set the sub-items to presence in the child's model.
        QCOMPARE(p1->getActivite("A1")->getSubElement("E2", 0)->TypePtg(), QString("N"));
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

    void endTapBeforeStartOpensTheSelector() {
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
        QCOMPARE(end->CB->listenerCount("ptgHoraireClick"), 1);
    }

    void selectAllTicksShownBoxesWithoutRebinding() {
        const Grid grid{activity("A1", "P", {{"E1"}})};
        QList<std::shared_ptr<personne>> people;
        for (int i = 0; i < 4; ++i)
            people << child(QString("P%1").arg(i), QString("Nom%1").arg(i), "X", "M", grid);
        show(grid, people);
        screen->list->setItemRenderer([grid] {
            auto* row = new CountingRenderer;
            row->setFichier(day(fichier::ETAT_POINTAGE));
            row->setActivites(grid);
            return row;
        });
        auto* row = static_cast<CountingRenderer*>(screen->rowOf(2));
        const int bindings = row->bindings;
        QList<bool> sent;
        QStringList elements;
        screen->bar->addEventListener(headerClickEvent::ENABLE_CHANGED, [&](Event& e) {
            sent << static_cast<headerClickEvent&>(e).allSelected;
            elements << static_cast<headerClickEvent&>(e)._element;
        });
        auto* column = dynamic_cast<CalloutButton*>(screen->bar->CBArray.value("A1#/#E1#/#0"));
        QVERIFY(column);
        QTest::mouseClick(column, Qt::LeftButton);
        QVERIFY(column->isDropDownOpen());
        auto* selectAll = column->calloutContent()->findChild<QPushButton*>("A1#/#E1#/#0");
        QVERIFY(selectAll);
        QCOMPARE(selectAll->text(), QString("Tout sélectionner"));
        QTest::mouseClick(selectAll, Qt::LeftButton);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0]);
        QCOMPARE(elements[0], QString("E1"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(screen->rowOf(i)->cells().getPtgGraph("A1", "E1", 0)->selected());
        QCOMPARE(row->bindings, bindings);
        QVERIFY(!column->isDropDownOpen());
        QCOMPARE(column->text(), QString("4/4"));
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
        for (int i = 0; i < 12; ++i)
            people << child(QString("P%1").arg(i), "N", "P", "M", grid, i < 7 ? "P" : "A");
        screen = std::make_unique<StandInGridScreen>();
        screen->init(day(fichier::ETAT_POINTAGE), grid, people);
        screen->resize(1280, 800);
        screen->show();
        QCOMPARE(screen->bar->CBArray.value("A1#/#E1#/#0")->text(), QString("Lib E1"));
        QCOMPARE(screen->bar->CBActiArray.value("A1")->text(), QString("Cantine"));
        QCOMPARE(screen->bar->CBActiArray.value("A1")->width(), 2 * screen->bar->elementWidth());
        // The title shows its label alone, cut with "…" when the block is narrower.
        QVERIFY(qobject_cast<TextButtonSkin*>(ButtonSkin::of(screen->bar->CBActiArray.value("A1"))));
        screen->bar->initTotalisation(people);
        QCOMPARE(screen->bar->CBArray.value("A1#/#E1#/#0")->text(), QString("7/12"));
        QCOMPARE(screen->bar->CBArray.value("A2#/#D1#/#2")->text(), QString("Lib D1\n7/12"));
        screen->bar->setTotalisation("A1", "E1", 0, true);
        QCOMPARE(screen->bar->CBArray.value("A1#/#E1#/#0")->text(), QString("8/12"));
        screen->bar->setTotalisation("A9", "E1", 0, true);
        QCOMPARE(screen->bar->getElement("A2", "D1")->getCreneau(), 1);
        QVERIFY(screen->bar->getElement("A2", "none")->getCode().isEmpty());
        header empty;
        QVERIFY(!empty.getElement("A1", "E1"));
        // Typing sends one "inputChange" per letter and filters the list.
        int changes = 0;
        screen->bar->addEventListener(header::INPUT_CHANGE, [&](Event& e) {
            ++changes;
            QVERIFY(!e.bubbles());
        });
        screen->bar->recherche()->setText("x"); // not a user's edit
        QCOMPARE(changes, 0);
        screen->bar->recherche()->clear();
        QTest::keyClicks(screen->bar->recherche(), "zz");
        QCOMPARE(changes, 2);
        QCOMPARE(screen->view->length(), 0);
    }

    void iconAndNameOrder() {
        const Grid one{activity("A1", "H", {{"E1"}, {"E2"}})};
        auto girl = child("P1", "Martin", "Léa", "F", one, "A");
        girl->getPointage("A1", "E2", 0)->setIndicateurPrevu("P");
        show(one, {girl});
        PtgRenderer* row = screen->rowOf(0);
        QCOMPARE(row->getIcon(girl).toImage(), PtgRowCells::image("imgFillePrev", 16).toImage());
        QCOMPARE(row->label(), QString("Martin Léa"));
        const Grid two{one.first(), activity("A2", "P", {{"E1"}})};
        auto girl2 = child("P1", "Martin", "Léa", "F", two, "P");
        show(two, {girl2});
        QCOMPARE(screen->rowOf(0)->getIcon(girl2).toImage(), PtgRowCells::image("imgFille", 16).toImage());
        screen->list->setSortLabel(ListePointage::SORT_PRENOM);
        QCOMPARE(screen->rowOf(0)->label(), QString("Martin Léa"));
        screen->view->refresh();
        QCOMPARE(screen->rowOf(0)->label(), QString("Léa Martin"));
    }

    void badInput() {
        const Grid grid{activity("A1", "P", {{"E1"}, {"E2", "O", ""}})};
        auto lacking = child("P1", "Martin", "Léa", "F", grid);
        // A record of the other kind, and no record at all.
        auto e1 = std::static_pointer_cast<element>(lacking->getActivite("A1")->getSubElement("E1", 0));
        e1->ListePointages = {std::make_shared<ptgHoraire>()};
        std::static_pointer_cast<element>(lacking->getActivite("A1")->getSubElement("E2", 0))
            ->ListePointages.clear();
        auto without = child("P2", "Durand", "Tom", "M", grid, "A", {"none"});
        show(grid, {lacking, without});
        for (int i = 0; i < 2; ++i) {
            PtgRowCells& cells = screen->rowOf(i)->cells();
            QVERIFY(!cells.getPtgGraph("A1", "E1", 0)->isVisible());
            QVERIFY(!cells.getPtgGraphPre("A1", "E1", 0)->COCHE->isVisible());
            QVERIFY(!cells.getPtgGraphHor("A1", "E2", 0, 0)->BU->isVisible());
            QCOMPARE(cells.getPtgGraph("A1", "E1", 0)->listenerCount("ptgButtonClick"), 0);
        }
        // No columns and no children: the field alone.
        show({}, {});
        QCOMPARE(screen->bar->CBArray.size(), 0);
        QVERIFY(screen->bar->recherche()->isVisible());
    }

    void selectAllOnSavedChildrenAfterTheScreenIsGone() {
        const Grid grid{activity("A1", "P", {{"E1"}})};
        QList<std::shared_ptr<personne>> saved{child("P1", "Martin", "Léa", "F", grid),
                                               child("P2", "Durand", "Tom", "M", grid)};
        ViewNavigator::setTransitionsEnabled(false);
        ViewNavigator nav;
        nav.resize(1280, 800);
        nav.show();
        QPointer<StandInGridScreen> first;
        nav.pushView(ViewFactory([&](QWidget* parent) -> View* {
            auto* s = new StandInGridScreen(parent);
            s->init(day(fichier::ETAT_POINTAGE), grid, saved);
            first = s;
            return s;
        }));
        QVERIFY(first);
        QVERIFY(first->rowOf(0));
        nav.pushView(ViewFactory([](QWidget* parent) -> View* { return new View(parent); }));
        QTRY_VERIFY_WITH_TIMEOUT(!first, 1000);
        // The records the rows listened to live on; their notices reach no row.
        for (const auto& p : saved)
            std::static_pointer_cast<ptgPresence>(p->getPointage("A1", "E1", 0))->setSelected(true);
        QCOMPARE(saved[0]->getPointage("A1", "E1", 0)->listenerCount("ptgChange"), 0);
    }
};

POINTAGE_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
