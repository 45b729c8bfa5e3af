/*
 * Exercises the attendance screen from its read of the database to what a tap stores there.
 * Children are built as answer nodes and stored by personneHandler, open() pushes the screen and
 * waits for its read, and clicks and typed keys are then checked against both the widgets and
 * MB_POINTAGE. init() seeds the usual day and sets two parameters before each test; a test that
 * needs other data or parameters replaces them before it calls open(). cleanup() then empties the
 * view stack and sets the clock, the size class and the window back. A cell is found by activity,
 * code and slot, and a column by the same three joined in one key.
 */
#include "AnswerFixture.h"
#include "ScreenFixture.h"
#include "ScreenShots.h"
#include "SqlRows.h"
#include "TestSupport.h"
#include "skins/PointageStyle.h"

#include "comps/AdvancedTextInput.h"
#include "comps/BottomBar.h"
#include "comps/ListePointage.h"
#include "comps/WaitIndicator.h"
#include "comps/header.h"
#include "comps/headerHScroll.h"
#include "comps/popupInfo.h"
#include "comps/ptgPresenceButton.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/PersonnePersistenceList.h"
#include "model/SubListe.h"
#include "model/personne.h"
#include "model/ptgPresence.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "platform/CollectionView.h"
#include "platform/ProgressEvent.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/widgets/ViewNavigator.h"
#include "renderers/PtgRenderer.h"
#include "renderers/PtgRendererHScroll.h"
#include "utils/PopUpUtils.h"
#include "utils/dateutils/DateUtils.h"
#include "views/listePersonnes.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

// The attendance screen over a day of five children in the local database:
// a presence element and an hours element "F" in one activity, a discipline
// in slots 1 and 2 in another; the next day is finished.
namespace {
// The finished day has to be the one right after kDay: the tests of the day buttons go from one to
// the other, and expect nothing before the first or after the second.
const QDate kDay(2030, 3, 5);
const QDate kFinished(2030, 3, 6);
// Activity, then element or discipline, then slot, joined with "#/#". An element has no slot and
// uses 0, while the second slot of the discipline is "A2#/#D1#/#2".
const QString kPresence = QStringLiteral("A1#/#E1#/#0");

QString dbValue(const QString& codePers, const QString& field, const QDate& day = kDay) {
    // A column name cannot be bound as a parameter, so it is pasted into the query and must be a
    // plain name written in the test. The date is matched as a prefix, whatever time follows it in
    // Jour.
    const SqlResult r = run("SELECT " + field +
                                " FROM MB_POINTAGE WHERE CodePers = :p AND CodeActi = 'A1' AND "
                                "CodeElement = 'E1' AND Jour LIKE :j || '%'",
                            {{":p", codePers}, {":j", day.toString("yyyy-MM-dd")}});
    // No record and an empty field give different words, "missing" and "NULL", so a comparison
    // that fails tells which of the two it met.
    if (r.data.isEmpty())
        return "missing";
    return r.data.first().value(0).isNull() ? QString("NULL") : r.data.first().value(0).toString();
}

// A field of one record of the day, by child, activity, sub-item and slot.
QString recordValue(const QString& codePers, const QString& codeActi, const QString& code, int creneau,
                    const QString& field) {
    // One code serves for both kinds of sub-item, as it is looked for in the element and in the
    // discipline column. A slot stored as null counts as 0, so an element is found with slot 0
    // either way. Only kDay is searched.
    const SqlResult r = run("SELECT " + field +
                                " FROM MB_POINTAGE WHERE CodePers = :p AND CodeActi = :a AND "
                                "(CodeElement = :c OR CodeDisc = :c) AND ifnull(CodeCreneau, 0) = :s AND "
                                "Jour LIKE :j || '%'",
                            {{":p", codePers},
                             {":a", codeActi},
                             {":c", code},
                             {":s", creneau},
                             {":j", kDay.toString("yyyy-MM-dd")}});
    if (r.data.isEmpty())
        return "missing";
    return r.data.first().value(0).isNull() ? QString("NULL") : r.data.first().value(0).toString();
}

using namespace LoadAnswer;

// Four records for one child and one day: the presence E1, the hours E2, and the discipline D1 in
// slots 1 and 2. The codes are the same for each child, so the children share the same columns,
// and each column counts as many children as were stored.
AnswerNode childNode(const QString& code, const QString& nom, const QString& prenom, const QDate& day) {
    const QString jour = day.toString("yyyy-MM-dd");
    const AnswerNode hours =
        elementNode(code, "A1", "E2", "Arrivée", 2, {pointageNode(code, "A1", "E2", "", 0, jour)})
            .with("TypePtg", "O")
            .with("PtgAuto", "F");
    // The presence record starts at "A", the unticked value, which is why the tests expect a count
    // of 0 before the first tap. The discipline records below are not given a value here, and they
    // count as ticked: the test of the name tap expects 3/3 for slot 2.
    const AnswerNode a1 =
        activiteNode(code, "A1", "Cantine", 1, 0,
                     {elementNode(code, "A1", "E1", "Repas", 1,
                                  {pointageNode(code, "A1", "E1", "", 0, jour).with("IndicateurReel", "A")}),
                      hours});
    const AnswerNode a2 =
        activiteNode(code, "A2", "Sport", 2, 1,
                     {disciplineNode(code, "A2", "D1", "Judo", 1,
                                     {pointageNode(code, "A2", "", "D1", 1, jour),
                                      pointageNode(code, "A2", "", "D1", 2, jour, 1330, 1630)})});
    return {"mbPersonne",
            {{"CodePers", code},
             {"Nom", nom},
             {"Prenom", prenom},
             {"Sexe", "F"},
             {"Age", "7"},
             {"NumDossier", "D-" + code},
             {"TypeIns", "A"}},
            {{"ListeActivites", {a1, a2}}}};
}

// Code, name, first name. "Martel" is in mixed case on purpose of the order checks: compared by
// character codes it comes after "MARTINEZ", since capitals come before small letters, but without
// regard to case it comes before "MARTIN". C1, C3 and C5 are the three names starting with "mar"
// in any case, which the filter tests count on.
const QList<QStringList> kChildren = {{"C1", "MARTIN", "Léa"},
                                      {"C2", "BERNARD", "Hugo"},
                                      {"C3", "MARTINEZ", "Zoé"},
                                      {"C4", "DUBOIS", "Adam"},
                                      {"C5", "Martel", "Inès"}};

// The five children on the day, and the same on the finished day; or n
// children on the day alone.
void seed(int n = 0) {
    personneHandler people;
    activiteHandler activities;
    elementHandler elements;
    disciplineHandler disciplines;
    pointageHandler records;
    // Emptied first because init() seeds before each test and some tests seed again with their own
    // number of children.
    for (const QString table : {"MB_PERSONNE", "MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_POINTAGE"})
        run("DELETE FROM " + table);
    // A test that fails stops before its own DROP TRIGGER, and a trigger left in place would go on
    // refusing updates in the tests after it.
    run("DROP TRIGGER IF EXISTS refus");
    SqlConnection* db = sqlHandler::getInstance()->sqlConnection();
    // One transaction for all the children. Outside it SQLite would commit each statement on its
    // own, which is much slower when 250 children are stored.
    QVERIFY(db->begin());
    if (n == 0) {
        for (const QDate& day : {kDay, kFinished})
            for (const QStringList& c : kChildren)
                QVERIFY(people.setXmlPersonne(answerElement(childNode(c[0], c[1], c[2], day)), false, false,
                                              false));
    } else {
        // The number is padded to four digits so that the order of the codes as text is also their
        // numeric order: 7 gives "P0007", 12 gives "P0012".
        for (int i = 0; i < n; ++i)
            QVERIFY(people.setXmlPersonne(answerElement(childNode(QString("P%1").arg(i, 4, 10, QChar('0')),
                                                                  "NOM", QString::number(i), kDay)),
                                          false, false, false));
    }
    QVERIFY(db->commit());
    // Done once the records exist. With n children only kDay is filled, so this update then
    // matches no row.
    run("UPDATE MB_POINTAGE SET Termine = 1 WHERE Jour LIKE :j || '%'",
        {{":j", kFinished.toString("yyyy-MM-dd")}});
}

// A day of `columns` presence columns in that entry mode (one per element
// in "C", two in "P"), in activities of four elements, for `children`
// children with long names.
void seedWide(int columns, const QString& mode, int children = 24) {
    personneHandler people;
    activiteHandler activities;
    elementHandler elements;
    pointageHandler records;
    for (const QString table : {"MB_PERSONNE", "MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_POINTAGE"})
        run("DELETE FROM " + table);
    // The mode decides how many elements give the wanted number of columns: 10 columns are ten
    // elements in "C" and five in "P". In "P" the number must be even, as the division drops a
    // remainder and 9 would give four elements, or 8 columns.
    const int perElement = mode == "C" ? 1 : 2;
    const QString jour = kDay.toString("yyyy-MM-dd");
    SqlConnection* db = sqlHandler::getInstance()->sqlConnection();
    QVERIFY(db->begin());
    for (int c = 0; c < children; ++c) {
        const QString code = QString("W%1").arg(c, 3, 10, QChar('0'));
        QList<AnswerNode> acts;
        QList<AnswerNode> subs;
        for (int e = 0; e < columns / perElement; ++e) {
            // Whole division by four puts E1 to E4 in A1, E5 to E8 in A2, and so on.
            const QString acti = QString("A%1").arg(e / 4 + 1);
            subs << elementNode(code, acti, QString("E%1").arg(e + 1), QString("Atelier %1").arg(e + 1),
                                e + 1,
                                {pointageNode(code, acti, QString("E%1").arg(e + 1), "", 0, jour)
                                     .with("IndicateurReel", "A")});
            // An activity is closed after its fourth element, or after the last element of all.
            // Without the second condition a short last group would be lost: of ten elements, E9
            // and E10 would never reach A3.
            if (subs.size() == 4 || e + 1 == columns / perElement) {
                acts << activiteNode(code, acti, "Activité " + acti, e / 4 + 1, 0, subs);
                subs.clear();
            }
        }
        // The names end in a two-digit number, which gives the filter a known count: with 24
        // children, "martinez-dubois0" matches the ten from 00 to 09, and one more digit leaves a
        // single child.
        const AnswerNode child{"mbPersonne",
                               {{"CodePers", code},
                                {"Nom", QString("MARTINEZ-DUBOIS%1").arg(c, 2, 10, QChar('0'))},
                                {"Prenom", "Clémence"},
                                {"Sexe", c % 2 ? "F" : "M"},
                                {"Age", "7"},
                                {"NumDossier", "D-" + code},
                                {"TypeIns", "A"}},
                               {{"ListeActivites", acts}}};
        QVERIFY(people.setXmlPersonne(answerElement(child), false, false, false));
    }
    QVERIFY(db->commit());
}

// The cells of a grid row of either kind.
PtgRowCells* cellsOf(ItemRenderer* row) {
    // The fixed and the scrolling grid use different row classes, but both hand out the same kind
    // of cells, so one test can check either. A row of another class, or a null, gives null.
    if (auto* fixed = qobject_cast<PtgRenderer*>(row))
        return &fixed->cells();
    if (auto* scrolling = qobject_cast<PtgRendererHScroll*>(row))
        return &scrolling->cells();
    return nullptr;
}

// The x range a widget covers in window coordinates.
QPair<int, int> span(QWidget* w) {
    // Window coordinates make widgets under different parents comparable, such as a button of the
    // bar and a cell of a row. The second number is one past the last pixel. Inside a scrolled
    // area the range may lie outside the window.
    const int left = w->mapTo(w->window(), QPoint(0, 0)).x();
    return {left, left + w->width()};
}

// Without further arguments this is the presence cell of the seeded day. The result is null when
// rowOf() finds no row for the child, so a child outside the filter has no box.
ptgPresenceButton* boxOf(listePersonnes* screen, const QString& codePers, const QString& codeActi = "A1",
                         const QString& code = "E1", int creneau = 0) {
    PtgRenderer* row = rowOf(screen, codePers);
    return row ? row->cells().getPtgGraph(codeActi, code, creneau) : nullptr;
}

// QVERIFY returns from this helper only. A null widget marks the test as failed, but the caller
// goes on with its next line.
void click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Polls for up to two seconds, as a message may appear only after the event loop has turned. The
// lambda keeps the popup it found in shown, so the result is null when the time runs out.
popupInfo* waitMessage() {
    popupInfo* shown = nullptr;
    waitUntil([&] { return (shown = openMessage()) != nullptr; }, 2000);
    return shown;
}
} // namespace

// One window serves every test. Qt Test calls cleanup() after each test and data row, failed ones
// included, so what a test leaves open does not reach the next.
class TestListePersonnes : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    // The size class of the run, which a test that changes it gives back.
    int sizeClass = tovakSkin::MEDIUM_SIZE;

    ViewNavigator* navigator() { return window->navigator(); }

    // The screen of that day on top of the stand-in, once its children show.
    listePersonnes* open(const QDate& day = kDay, bool settle = true) {
        // The view is pushed with the parameters it would get from the screen before it. With
        // settle set to false the pointer comes back while the children are still being read, for
        // the tests that look at that moment; otherwise null means that the read did not finish in
        // time.
        ScreenParams params;
        params.contxt = "pointage";
        params.compt = 2;
        // An invalid day is passed on as a null date and time, for the case of a screen opened
        // without a date.
        params.date = day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
        params.listParents = std::make_shared<CritereList>();
        navigator()->pushView(ViewFactory::of<listePersonnes>(), params);
        auto* screen = qobject_cast<listePersonnes*>(navigator()->activeView());
        // Both conditions are needed: the collection must be there and the waiting popup gone,
        // since a popup still open would take the first clicks of the test.
        if (settle && !waitUntil([&] { return screen->_enfant && !PopUpUtils::hasVisiblePopups(); }))
            return nullptr;
        return screen;
    }

    // Opens the column's select-all callout and taps its button.
    QPushButton* tapSelectAll(listePersonnes* screen, const QString& key = kPresence) {
        // The column's button is a callout only when it has something to open, so the cast also
        // tells whether select-all is offered. Null covers that case and a callout without the
        // button.
        auto* column = qobject_cast<CalloutButton*>(screen->head->CBArray.value(key));
        if (!column)
            return nullptr;
        click(column);
        // Looked up after the click that opens the callout, by its object name, which is the key
        // of the column. The button is returned so that a test can read its text once it has been
        // tapped.
        auto* selectAll = column->calloutContent()->findChild<QPushButton*>(key);
        if (selectAll)
            click(selectAll);
        return selectAll;
    }

private slots:
    void initTestCase() {
        listePersonnes::listeInfosFactory() = ViewFactory::of<StandInView>();
        // The application's own style, as at start-up: its pictures are held
        // to the same finger sizes as the road's.
        PointageStyle::install();
        window = openWindow(1024, 700);
        // Read once the window exists, as the value cleanup() goes back to after each test.
        sizeClass = tovakSkin::getInstance()->currentSize();
    }

    void init() {
        // The two parameters are written each time because several tests change them: entry mode
        // "C", which asks before it changes a tick, and no choice about the scrolling grid.
        seed();
        parametreHandler().setParametre("PA_TYPPTG", "C");
        parametreHandler().setParametre("PA_HSCROLL", "");
    }

    void cleanup() {
        // Popups are closed before their screen is popped. The events are then processed while the
        // clock is still the test's own, and only after that is it reset.
        PopUpUtils::closeAllPopups();
        navigator()->popToFirstView();
        QCoreApplication::processEvents();
        Clock::reset();
        if (tovakSkin::getInstance()->currentSize() != sizeClass)
            tovakSkin::getInstance()->setCurrentSize(sizeClass);
        window->resize(1024, 700);
    }

    // Every column button over its column of cells, titles over their
    // blocks, names readable, at the widths of real tablets, after a
    // vertical scroll; a day too wide for its names is shown by the
    // scrolling grid, PA_HSCROLL left as it is.
    void gridStaysTrue_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("scrolling");
        const int s = tovakSkin::SMALL_SIZE, m = tovakSkin::MEDIUM_SIZE, b = tovakSkin::BIG_SIZE;
        const QSize portrait(800, 1280), landscape(1280, 800);
        // Seven rows in each mode, plus one with the small class: fifteen in all. They lie on both
        // sides of the limit where the names become too narrow: at 800 the big class holds 8
        // columns and not 10, at 1280 the medium class holds 16 and not 20.
        for (const QString mode : {"P", "C"}) {
            auto row = [&](const char* name, int size, int columns, QSize screen, bool scrolling) {
                QTest::newRow(qPrintable(mode + " " + name))
                    << mode << size << columns << screen << scrolling;
            };
            row("big, 8 at 800", b, 8, portrait, false);
            row("big, 10 at 800", b, 10, portrait, true);
            row("medium, 16 at 1280", m, 16, landscape, false);
            row("medium, 20 at 1280", m, 20, landscape, true);
            row("medium, 24 at 1280", m, 24, landscape, true);
            row("big, 20 at 1280", b, 20, landscape, true);
            row("big, 24 at 1280", b, 24, landscape, true);
        }
        QTest::newRow("P small, 24 at 1280") << "P" << s << 24 << landscape << false;
    }
    void gridStaysTrue() {
        QFETCH(QString, mode);
        QFETCH(int, size);
        QFETCH(int, columns);
        QFETCH(QSize, screen);
        QFETCH(bool, scrolling);
        // Mode, data, size class and window are all in place before the screen opens, as the
        // choice between the two grids depends on them.
        parametreHandler().setParametre("PA_TYPPTG", mode);
        // More children than rows shown, so that rows are recycled.
        const int children = 24;
        seedWide(columns, mode, children);
        tovakSkin::getInstance()->setCurrentSize(size);
        window->resize(screen);
        QCoreApplication::processEvents();
        listePersonnes* view = open();
        QVERIFY(view);
        // The scrolling grid is chosen here from the room left, not from the parameter: PA_HSCROLL
        // is empty and must still be empty afterwards, or the choice made for one day would hold
        // for the others.
        QCOMPARE(view->scrollingShown(), scrolling);
        QCOMPARE(qobject_cast<headerHScroll*>(view->head) != nullptr, scrolling);
        QCOMPARE(parametreHandler().getParametre("PA_HSCROLL").value_or("?"), QString());
        header* bar = view->head;
        QCOMPARE(bar->width(), view->width());
        QVERIFY(!bar->CBArray.isEmpty());
        // The filter group takes what the columns leave, 300 or less.
        if (!scrolling)
            QCOMPARE(bar->recherche()->parentWidget()->width(),
                     bar->width() - columns * tovakSkin::getInstance()->getheadWidth());
        // The button carries the title, then present over total on a second line: "0/24" before
        // any tap.
        QCOMPARE(bar->CBArray.value("A1#/#E1#/#0")->text(), QString("Atelier 1\n0/%1").arg(children));
        // The list keeps more row widgets than it needs and reuses them. A hidden row, or one with
        // a negative index, holds no child at the moment and must not be measured.
        auto shownRows = [&] {
            QList<ItemRenderer*> rows;
            for (ItemRenderer* r : view->listPers->renderers())
                if (r->isVisible() && r->itemIndex() >= 0)
                    rows << r;
            return rows;
        };
        // Remembers which child each row widget showed before the scroll, so that a reused one can
        // be recognised at the end of the test.
        QHash<ItemRenderer*, int> before;
        for (ItemRenderer* r : shownRows())
            before.insert(r, r->itemIndex());
        // Half way down plus seven pixels, 507 for a range of 1000. The list has to travel far
        // enough for row widgets to be given other children.
        view->listPers->setVerticalScrollPosition(view->listPers->maxVerticalScrollPosition() / 2 + 7);
        QCoreApplication::processEvents();
        QVERIFY(shownRows().size() > 3);
        // Null in the fixed grid, and used below as the sign that there is nothing to move
        // sideways.
        QScrollBar* sideways =
            scrolling ? qobject_cast<headerHScroll*>(bar)->scroller()->horizontalScrollBar() : nullptr;
        if (scrolling)
            QVERIFY(sideways->maximum() > 0);
        // Start, middle and end of the sideways range, for example 0, 200 and 400. The fixed grid
        // is checked once.
        const QList<int> positions =
            scrolling ? QList<int>{0, sideways->maximum() / 2, sideways->maximum()} : QList<int>{0};
        const QPair<int, int> inBar = span(bar);
        for (const int position : positions) {
            if (sideways)
                sideways->setValue(position);
            for (ItemRenderer* row : shownRows()) {
                PtgRowCells* cells = cellsOf(row);
                QVERIFY(cells);
                QCOMPARE(cells->nbColonne, columns);
                for (const GridColumn& c : cells->columns()) {
                    const QString key = GridColumns::columnKey(c.activite->CodeActi, *c.subItem);
                    QPushButton* button = bar->CBArray.value(key);
                    QVERIFY2(button, qPrintable(key));
                    const QPair<int, int> over = span(button);
                    // Only the fixed grid must keep its buttons inside the bar. In the scrolling
                    // one a column may be out of sight, though it still has to line up with its
                    // cells.
                    if (!scrolling)
                        QVERIFY2(over.first >= inBar.first && over.second <= inBar.second, qPrintable(key));
                    // Each cell must lie within the width of its column's button: under a button
                    // from 300 to 364, a cell from 308 to 356 passes and one from 296 to 344 does
                    // not. Checking every shown row also catches a reused one that was laid out
                    // differently.
                    for (QWidget* cell : cells->cellsOf(c)) {
                        const QPair<int, int> under = span(cell);
                        QVERIFY2(under.first >= over.first && under.second <= over.second,
                                 qPrintable(QString("%1 at %2: cell %3-%4 under %5-%6")
                                                .arg(key)
                                                .arg(position)
                                                .arg(under.first)
                                                .arg(under.second)
                                                .arg(over.first)
                                                .arg(over.second)));
                    }
                }
                // The whole name when it fits, cut with "…" only when not.
                QLabel* name = row->labelDisplay();
                QVERIFY(name->width() >= PtgRenderer::minimumNameWidth(size));
                // The comparison works both ways: a name that fits must be shown in full, and one
                // that does not fit must have been cut.
                const bool whole = name->fontMetrics().horizontalAdvance(row->label()) <= name->width();
                QCOMPARE(name->text() == row->label(), whole);
                if (!whole)
                    QVERIFY(name->text().endsWith(QChar(0x2026)));
            }
            // The title's parent is the block of its activity, so a title may not run over into
            // the next activity.
            for (QPushButton* title : bar->CBActiArray) {
                const QPair<int, int> block = span(title->parentWidget());
                const QPair<int, int> over = span(title);
                QVERIFY(over.first >= block.first && over.second <= block.second);
                if (!scrolling)
                    QVERIFY(block.first >= inBar.first && block.second <= inBar.second);
            }
        }

        // A tap on a recycled row stores on the child that row shows.
        if (sideways)
            sideways->setValue(0);
        // The row to tap must show another child than before the scroll, and lie entirely inside
        // the list's area so that its cells can be clicked. The last one that qualifies is kept.
        ItemRenderer* recycled = nullptr;
        const QRect area(QPoint(0, 0), view->listPers->rowArea()->size());
        for (ItemRenderer* r : shownRows())
            if (before.contains(r) && before.value(r) != r->itemIndex() && area.contains(r->geometry()))
                recycled = r;
        QVERIFY(recycled);
        // The child is taken before the tap, to be compared with what is stored after it.
        const auto shown = cellsOf(recycled)->child();
        QCOMPARE(recycled->label(), shown->Nom() + " " + shown->Prenom());
        // Mode "C" asks a question first and btn2 is an answer that changes the value; mode "P"
        // stores at once. The count over the whole table must then be 1, which shows that no other
        // child was written in place of this one.
        click(cellsOf(recycled)->getPtgGraph("A1", "E1", 0));
        if (mode == "C")
            click(waitMessage()->btn2);
        QCOMPARE(recordValue(shown->CodePers(), "A1", "E1", 0, "IndicateurReel"), QString("P"));
        QCOMPARE(
            run("SELECT COUNT(*) FROM MB_POINTAGE WHERE IndicateurReel = 'P'").data.first().value(0).toInt(),
            1);
        QCOMPARE(bar->CBArray.value("A1#/#E1#/#0")->text(), QString("Atelier 1\n1/%1").arg(children));
    }

    // Pictures of a day of 24 columns on a landscape and a portrait tablet,
    // and of 10 columns on a portrait one, in each size class and both entry
    // modes, beside the road's: nothing stands out of the window.
    void wideDayPictures() {
        // The same pictures in every zone: taken in one.
        const QString zone = qEnvironmentVariable("TZ");
        // No TZ, or an empty one, is treated as UTC; any other zone skips the test.
        if (!zone.isEmpty() && zone != "UTC")
            QSKIP("pictures are taken in the UTC run");
        struct Picture {
            int columns;
            QSize screen;
        };
        // Three shapes in two modes make six sets of three pictures, one per size class.
        const QList<Picture> pictures{{24, {1280, 800}}, {24, {800, 1280}}, {10, {800, 1280}}};
        // Goes up once per set and not per picture, so the three size classes of a set share a
        // number: 31 to 33 in mode "P", 34 to 36 in mode "C".
        int number = 31;
        for (const QString mode : {"P", "C"}) {
            parametreHandler().setParametre("PA_TYPPTG", mode);
            for (const Picture& picture : pictures) {
                seedWide(picture.columns, mode, 14);
                // Columns, mode and direction: the first set is "grille-24-P-paysage", the last
                // "grille-10-C-portrait".
                const QString name =
                    QString("grille-%1-%2-%3")
                        .arg(QString::number(picture.columns), mode,
                             picture.screen.width() > picture.screen.height() ? "paysage" : "portrait");
                for (int size = 0; size < 3; ++size) {
                    tovakSkin::getInstance()->setCurrentSize(size);
                    window->resize(picture.screen);
                    listePersonnes* view = open();
                    QVERIFY(view);
                    QCoreApplication::processEvents();
                    // The faults come back as texts, and all of them go into the failure message,
                    // so one run tells everything wrong with a picture.
                    const QStringList faults = ScreenShots::shoot(window.get(), size, number, name);
                    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
                    // The screen is dropped before the next size class, so that each picture is of
                    // a screen opened at its own size and the stack does not grow.
                    navigator()->popView();
                }
                ++number;
            }
        }
    }

    // A day shown in the fixed grid goes to the scrolling one when the
    // screen becomes too narrow for its names, and back when it widens.
    void tooNarrowScrollsAndBack() {
        parametreHandler().setParametre("PA_TYPPTG", "C");
        seedWide(16, "C");
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
        window->resize(1280, 800);
        QCoreApplication::processEvents();
        listePersonnes* view = open();
        QVERIFY(view);
        QVERIFY(!view->scrollingShown());
        // Typed while the fixed grid is shown: ten of the 24 children remain, 00 to 09. This is
        // the state that has to survive the change of grid.
        QTest::keyClicks(view->head->recherche(), "martinez-dubois0");
        QCOMPARE(view->shownChildren().size(), 10);
        window->resize(800, 1280);
        // The grid changes some time after the resize, so the test waits for it. From here
        // view->head is another bar, which is why it is read from the view each time and not kept
        // in a variable.
        QTRY_VERIFY_WITH_TIMEOUT(view->scrollingShown(), 2000);
        QVERIFY(qobject_cast<headerHScroll*>(view->head));
        QVERIFY(view->head->isVisible());
        QVERIFY(qobject_cast<PtgRendererHScroll*>(rowAt(view->listPers, 0)));
        // The filter and the counts carry over to the other bar.
        QCOMPARE(view->head->recherche()->text(), QString("martinez-dubois0"));
        QCOMPARE(view->shownChildren().size(), 10);
        QCOMPARE(view->head->CBArray.value("A1#/#E1#/#0")->text(), QString("Atelier 1\n0/10"));
        // The new digit is added to the text carried over, giving "martinez-dubois01" and one
        // child. This shows that the bar now in place filters, and does not merely display the old
        // text.
        QTest::keyClicks(view->head->recherche(), "1");
        QCOMPARE(view->shownChildren().size(), 1);
        window->resize(1280, 800);
        QTRY_VERIFY_WITH_TIMEOUT(!view->scrollingShown(), 2000);
        QVERIFY(!qobject_cast<headerHScroll*>(view->head));
        QVERIFY(view->head->isVisible());
        QCOMPARE(view->head->recherche()->text(), QString("martinez-dubois01"));
        QVERIFY(qobject_cast<PtgRenderer*>(rowAt(view->listPers, 0)));
        QCOMPARE(view->head->CBArray.value("A1#/#E1#/#0")->text(), QString("Atelier 1\n0/1"));
        QCOMPARE(parametreHandler().getParametre("PA_HSCROLL").value_or("?"), QString());
    }

    // A turn of the tablet that changes the grid keeps the rows the user
    // scrolled to, the last ones included, as a turn that does not.
    void aTurnThatChangesTheGridKeepsTheScroll_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("medium") << int(tovakSkin::MEDIUM_SIZE);
        QTest::newRow("big") << int(tovakSkin::BIG_SIZE);
    }
    void aTurnThatChangesTheGridKeepsTheScroll() {
        QFETCH(int, size);
        parametreHandler().setParametre("PA_TYPPTG", "C");
        // In each class the number of columns fits at 1280 and not at 800, so that a turn has to
        // change the grid. Forty children keep the list longer than the window in both positions.
        seedWide(size == tovakSkin::BIG_SIZE ? 10 : 16, "C", 40);
        tovakSkin::getInstance()->setCurrentSize(size);
        window->resize(1280, 800);
        QCoreApplication::processEvents();
        listePersonnes* view = open();
        QVERIFY(view);
        QVERIFY(!view->scrollingShown());
        PooledList* list = view->listPers;
        // At the end of the list: after the turn, at its end still.
        list->setVerticalScrollPosition(list->maxVerticalScrollPosition());
        window->resize(800, 1280);
        // The height of the window changes with the turn and the range with it, so the end of the
        // list is compared with the new maximum and not with the old position.
        QTRY_VERIFY_WITH_TIMEOUT(view->scrollingShown(), 2000);
        QCoreApplication::processEvents();
        QVERIFY(list->maxVerticalScrollPosition() > 0);
        QCOMPARE(list->verticalScrollPosition(), list->maxVerticalScrollPosition());
        // Within the range of both: the same position after the turn back.
        const int position = list->maxVerticalScrollPosition() - 5;
        // The range was read in the tall window, where more rows show at once and less is left to
        // scroll. Five pixels short of its end is thus a position that both windows can hold.
        list->setVerticalScrollPosition(position);
        window->resize(1280, 800);
        QTRY_VERIFY_WITH_TIMEOUT(!view->scrollingShown(), 2000);
        QCOMPARE(list->verticalScrollPosition(), position);
        window->resize(800, 1280);
        QTRY_VERIFY_WITH_TIMEOUT(view->scrollingShown(), 2000);
        QCOMPARE(list->verticalScrollPosition(), position);
    }

    void opensTheDay_data() {
        QTest::addColumn<QString>("hscroll");
        QTest::newRow("absent") << "";
        QTest::newRow("false") << "false";
        QTest::newRow("true") << "true";
    }
    void opensTheDay() {
        QFETCH(QString, hscroll);
        parametreHandler().setParametre("PA_HSCROLL", hscroll);
        listePersonnes* screen = open();
        QVERIFY(screen);
        // Only "true" turns the scrolling grid on by choice. An empty parameter and "false" both
        // leave the fixed one at this width.
        QCOMPARE(screen->hscrollActivated, hscroll == "true");
        QCOMPARE(screen->headHScroll != nullptr, hscroll == "true");
        // The read order: name, then first name, in the database's order.
        QCOMPARE(shownNames(screen),
                 QStringList({"BERNARD Hugo", "DUBOIS Adam", "MARTIN Léa", "MARTINEZ Zoé", "Martel Inès"}));
        QCOMPARE(screen->titleBar->text(), DateUtils::DateToString(kDay));
        // The buttons follow the days that have records: nothing before kDay hides the one, the
        // finished day after it shows the other.
        QVERIFY(screen->prevDay->isHidden());
        QVERIFY(!screen->nxtDay->isHidden());
        QVERIFY(screen->botBar->nextBtn->isHidden());
        QCOMPARE(screen->botBar->buttonGroupRight->layout()->itemAt(0)->widget(), screen->btnTri);
        QVERIFY(screen->TriNom->isChecked());
        QVERIFY(screen->head->isUpdatable());
        // Five children in the column and none present, as each presence record was stored with
        // "A".
        QCOMPARE(screen->head->TotalArray.value(kPresence), 5);
        QCOMPARE(screen->head->PresentArray.value(kPresence), 0);
        QCOMPARE(rowAt(screen->listPers, 0)->label(), QString("BERNARD Hugo"));
        QCOMPARE(qobject_cast<headerHScroll*>(screen->head) != nullptr, hscroll == "true");
        QCOMPARE(qobject_cast<PtgRendererHScroll*>(rowAt(screen->listPers, 0)) != nullptr, hscroll == "true");
    }

    // With PA_HSCROLL "true", a sideways scroll of the bar moves every row
    // shown, and one of a row moves the bar and the other rows.
    void scrollingGridKeepsInStep() {
        parametreHandler().setParametre("PA_HSCROLL", "true");
        listePersonnes* screen = open();
        QVERIFY(screen);
        auto* bar = qobject_cast<headerHScroll*>(screen->head);
        QVERIFY(bar);
        // Narrow enough for the day's columns not to fit beside the names.
        window->resize(480, 600);
        // A scroll bar keeps its value within its range, so asking for 30 before there is room to
        // scroll would leave it at 0.
        QVERIFY(waitUntil([&] { return bar->scroller()->horizontalScrollBar()->maximum() > 0; }));
        // Collected anew at each call, so that the checks are made on the rows the list shows at
        // that moment.
        auto rows = [&] {
            QList<PtgRendererHScroll*> out;
            for (int i = 0; i < screen->shownChildren().size(); ++i)
                if (auto* row = qobject_cast<PtgRendererHScroll*>(rowAt(screen->listPers, i)))
                    out << row;
            return out;
        };
        QVERIFY(!rows().isEmpty());
        QVERIFY(waitUntil([&] { return rows().first()->scroller()->horizontalScrollBar()->maximum() > 0; }));

        bar->scroller()->horizontalScrollBar()->setValue(30);
        for (PtgRendererHScroll* row : rows())
            QCOMPARE(row->horizontalScrollPosition(), 30.0);

        // The other direction, started from the last row: the bar must follow, and through it the
        // rows above. A value lower than 30 shows that they also move back.
        rows().last()->scroller()->horizontalScrollBar()->setValue(10);
        QCOMPARE(bar->horizontalScrollPosition(), 10.0);
        for (PtgRendererHScroll* row : rows())
            QCOMPARE(row->horizontalScrollPosition(), 10.0);
        window->resize(1024, 700);
    }

    void sortsAndFilters() {
        listePersonnes* screen = open();
        QVERIFY(screen);
        // The sort choices are in a callout, opened once here. The second choice below is tapped
        // without opening it again.
        click(screen->btnTri);
        click(screen->TriPrenom);
        QCOMPARE(shownNames(screen),
                 QStringList({"DUBOIS Adam", "BERNARD Hugo", "Martel Inès", "MARTIN Léa", "MARTINEZ Zoé"}));
        QCOMPARE(screen->listPers->sortLabel(), ListePointage::SORT_PRENOM);
        // The label turns round with the sort: first name first when sorting by first name.
        QCOMPARE(static_cast<PtgRenderer*>(rowAt(screen->listPers, 0))->label(), QString("Adam DUBOIS"));
        click(screen->TriNom);
        // Not the order of the first read: this sort pays no attention to case, so "Martel" now
        // comes before "MARTIN", while the database had put it last.
        QCOMPARE(shownNames(screen),
                 QStringList({"BERNARD Hugo", "DUBOIS Adam", "Martel Inès", "MARTIN Léa", "MARTINEZ Zoé"}));

        // Capitals match any case; a text further in does not.
        QTest::keyClicks(screen->head->recherche(), "MAR");
        QCOMPARE(shownNames(screen), QStringList({"Martel Inès", "MARTIN Léa", "MARTINEZ Zoé"}));
        screen->head->recherche()->clear();
        // The text is matched against the start of the name or of the first name. "in" finds Inès
        // but not MARTIN, which has those letters at its end only.
        QTest::keyClicks(screen->head->recherche(), "in");
        QCOMPARE(shownNames(screen), QStringList({"Martel Inès"}));
        QTest::keyClicks(screen->head->recherche(), "x");
        QVERIFY(shownNames(screen).isEmpty());
    }

    // Each row gives the mode, the button tapped, and what must follow: the value stored, whether
    // the record is stamped with a time, whether the box is ticked, and the count. The rows follow
    // one rule: btnPopup changes the value without a stamp, btn2 changes it with one, and btn3
    // leaves everything as it was.
    void answers_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reel");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("present");
        QTest::newRow("C oui") << "C"
                               << "btnPopup"
                               << "P" << false << true << 1;
        QTest::newRow("C non") << "C"
                               << "btn2"
                               << "P" << true << true << 1;
        QTest::newRow("C annuler") << "C"
                                   << "btn3"
                                   << "A" << false << false << 0;
        QTest::newRow("P asks nothing") << "P"
                                        << ""
                                        << "P" << true << true << 1;
        // Ticked, expected absent: the untick asks, and its answer lowers the count.
        QTest::newRow("C untick oui") << "C"
                                      << "btnPopup"
                                      << "A" << false << false << 0;
        QTest::newRow("C untick non") << "C"
                                      << "btn2"
                                      << "A" << true << false << 0;
        QTest::newRow("C untick annuler") << "C"
                                          << "btn3"
                                          << "P" << false << true << 1;
    }
    void answers() {
        QFETCH(QString, mode);
        QFETCH(QString, answer);
        QFETCH(QString, reel);
        QFETCH(bool, stamped);
        QFETCH(bool, ticked);
        QFETCH(int, present);
        parametreHandler().setParametre("PA_TYPPTG", mode);
        // The name of the row decides the starting state, so renaming an "untick" row would change
        // what it tests. The record is set before the screen opens, and the count starts at 1
        // instead of 0.
        if (QString(QTest::currentDataTag()).contains("untick"))
            run("UPDATE MB_POINTAGE SET IndicateurPrevu = 'A', IndicateurReel = 'P' WHERE CodePers = 'C2' "
                "AND CodeElement = 'E1'");
        listePersonnes* screen = open();
        QVERIFY(screen);
        ptgPresenceButton* box = boxOf(screen, "C2");
        click(box);
        // An empty answer stands for a mode that asks nothing. Any name other than the first two
        // means btn3.
        if (!answer.isEmpty()) {
            popupInfo* question = waitMessage();
            QVERIFY(question);
            QCOMPARE(question->lab(), QString("Souhaitez-vous annuler la valeur du pointage ?"));
            click(answer == "btnPopup" ? question->btnPopup
                  : answer == "btn2"   ? question->btn2
                                       : question->btn3);
        }
        // Nothing more may appear after the answer: a second message would mean that the record
        // was not saved.
        QVERIFY(!openMessage());
        QCOMPARE(dbValue("C2", "IndicateurReel"), reel);
        QCOMPARE(dbValue("C2", "DatePtg") != "NULL", stamped);
        QCOMPARE(screen->head->CBArray.value(kPresence)->text(), QString("Repas\n%1/5").arg(present));
        QCOMPARE(box->selected(), ticked);
        QCOMPARE(screen->head->PresentArray.value(kPresence), present);
    }

    void failedAnswerIsNotShownAsSaved() {
        listePersonnes* screen = open();
        QVERIFY(screen);
        // Created after the screen has read its children. The trigger aborts each update of the
        // table, while reads go on working, so the failure comes exactly when the answer is
        // stored.
        run("CREATE TRIGGER refus BEFORE UPDATE ON MB_POINTAGE BEGIN SELECT RAISE(ABORT, 'refus'); END");
        ptgPresenceButton* box = boxOf(screen, "C2");
        click(box);
        popupInfo* question = waitMessage();
        QVERIFY(question);
        click(question->btnPopup);
        popupInfo* message = waitMessage();
        QVERIFY(message);
        QCOMPARE(message->lab(), QString("Le pointage n'a pas pu être enregistré."));
        // Table, box and count must all still say absent, so that the user does not leave the
        // screen believing the tap was kept.
        QCOMPARE(dbValue("C2", "IndicateurReel"), QString("A"));
        QVERIFY(!box->selected());
        QCOMPARE(screen->head->PresentArray.value(kPresence), 0);
        // The record in memory is the stored one, which the next count reads.
        std::shared_ptr<ptgPresence> record;
        for (const auto& c : screen->shownChildren())
            if (c->CodePers() == "C2")
                record = std::dynamic_pointer_cast<ptgPresence>(c->getPointage("A1", "E1", 0));
        // The object shared with the row must be back to its old value too. If it kept the refused
        // "P", the next count would show a presence that the table does not have.
        QVERIFY(record);
        QCOMPARE(record->IndicateurReel(), QString("A"));
        QVERIFY(!record->isSelected());
        QVERIFY(!record->DatePtg().isValid());
        run("DROP TRIGGER refus");
    }

    void selectAllOverTheChildrenShown() {
        listePersonnes* screen = open();
        QVERIFY(screen);
        // Leaves C1, C3 and C5. The two children out of the filter are in the same column, so they
        // show whether select-all goes by what is displayed or by the whole day.
        QTest::keyClicks(screen->head->recherche(), "mar");
        QCOMPARE(screen->shownChildren().size(), 3);
        QPushButton* selectAll = tapSelectAll(screen);
        QVERIFY(selectAll);
        for (const QString c : {"C1", "C3", "C5"}) {
            QCOMPARE(dbValue(c, "IndicateurReel"), QString("P"));
            QVERIFY(dbValue(c, "DatePtg") != "NULL");
            QVERIFY(boxOf(screen, c)->selected());
        }
        for (const QString c : {"C2", "C4"})
            QCOMPARE(dbValue(c, "IndicateurReel"), QString("A"));
        QCOMPARE(screen->head->PresentArray.value(kPresence), 3);
        // The button offers the reverse action once the column is full, and its text is the sign
        // of it.
        QCOMPARE(selectAll->text(), QString("Tout déselectionner"));

        // The second tap clears the same three children, so the count goes from 3 back to 0.
        tapSelectAll(screen);
        for (const QString c : {"C1", "C3", "C5"})
            QCOMPARE(dbValue(c, "IndicateurReel"), QString("A"));
        QCOMPARE(screen->head->PresentArray.value(kPresence), 0);
        QCOMPARE(selectAll->text(), QString("Tout sélectionner"));
    }

    // Select-all on a column of each slot: it stores the children it changes
    // and leaves alone those ticked already and the other slot's records.
    void selectAllStampsOnlyWhatItChanges_data() {
        QTest::addColumn<QString>("acti");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("slot");
        QTest::newRow("element") << "A1"
                                 << "E1" << 0;
        QTest::newRow("slot 1") << "A2"
                                << "D1" << 1;
        QTest::newRow("slot 2") << "A2"
                                << "D1" << 2;
    }
    void selectAllStampsOnlyWhatItChanges() {
        QFETCH(QString, acti);
        QFETCH(QString, code);
        QFETCH(int, slot);
        parametreHandler().setParametre("PA_TYPPTG", "P");
        // Sets each record to "A", the discipline slots too, as those would otherwise start ticked
        // and leave select-all nothing to change.
        run("UPDATE MB_POINTAGE SET IndicateurReel = 'A'");
        // The other slot of the discipline, 1 for 2 and 2 for 1. For the element the value has no
        // meaning and is not used, since the check below needs a slot other than 0.
        const int other = slot == 1 ? 2 : 1;
        // The clock is held at 8:05 for the single tap and moved to 9:40 for select-all, so the
        // stamp of a record tells which of the two wrote it.
        Clock::set(QDateTime(kDay, QTime(8, 5)));
        listePersonnes* screen = open();
        QVERIFY(screen);
        click(boxOf(screen, "C4", acti, code, slot));
        const QString ticked = recordValue("C4", acti, code, slot, "DatePtg");
        QVERIFY(ticked != "NULL");
        Clock::set(QDateTime(kDay, QTime(9, 40)));
        const QString key = acti + "#/#" + code + "#/#" + QString::number(slot);
        QVERIFY(tapSelectAll(screen, key));
        for (const QStringList& c : kChildren) {
            QCOMPARE(recordValue(c[0], acti, code, slot, "IndicateurReel"), QString("P"));
            QVERIFY(recordValue(c[0], acti, code, slot, "DatePtg") != "NULL");
            QVERIFY(boxOf(screen, c[0], acti, code, slot)->selected());
            if (slot)
                QCOMPARE(recordValue(c[0], acti, code, other, "DatePtg"), QString("NULL"));
        }
        // C4 was ticked before, so it must keep its earlier time: writing it again would replace
        // the moment the child was really ticked. C1 was ticked by select-all and must have
        // another time.
        QCOMPARE(recordValue("C4", acti, code, slot, "DatePtg"), ticked);
        QVERIFY(recordValue("C1", acti, code, slot, "DatePtg") != ticked);
        QCOMPARE(screen->head->PresentArray.value(key), 5);
        Clock::reset();
    }

    void selectAllIsAllOrNothing() {
        listePersonnes* screen = open();
        QVERIFY(screen);
        // Refuses the update of C3 alone. The four others could be stored, so finding them
        // unchanged shows that the column is written as a whole or not at all.
        run("CREATE TRIGGER refus BEFORE UPDATE ON MB_POINTAGE WHEN OLD.CodePers = 'C3' BEGIN "
            "SELECT RAISE(ABORT, 'refus'); END");
        QPushButton* selectAll = tapSelectAll(screen);
        QVERIFY(selectAll);
        popupInfo* message = waitMessage();
        QVERIFY(message);
        QCOMPARE(message->lab(), QString("Les pointages de la colonne n'ont pas pu être enregistrés."));
        // Checks the stored value, the stamp and the box of each child, C3 included, because a
        // column partly ticked on screen would be as wrong as one partly stored.
        for (const QStringList& c : kChildren) {
            QCOMPARE(dbValue(c[0], "IndicateurReel"), QString("A"));
            QCOMPARE(dbValue(c[0], "DatePtg"), QString("NULL"));
            QVERIFY(!boxOf(screen, c[0])->selected());
        }
        QCOMPARE(screen->head->PresentArray.value(kPresence), 0);
        QCOMPARE(selectAll->text(), QString("Tout sélectionner"));
        run("DROP TRIGGER refus");
    }

    void progress_data() {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("texts");
        QTest::newRow("40") << 40 << 0;
        QTest::newRow("250") << 250 << 125;
    }
    void progress() {
        QFETCH(int, children);
        QFETCH(int, texts);
        // Replaces the five children stored by init().
        seed(children);
        // Returns before the read is over, while the waiting popup can still be looked at.
        listePersonnes* screen = open(kDay, false);
        QVERIFY(screen && screen->waitingpopup);
        QCOMPARE(screen->waitingpopup->msg->text(), QString("Chargement des personnes à pointer ..."));
        QStringList seen;
        // The lambda holds references to local variables, so the read has to end before the test
        // does; the wait below sees to it.
        screen->persHdlr->addEventListener(ProgressEvent::PROGRESS,
                                           [&](Event&) { seen << screen->waitingpopup->msg->text(); });
        QVERIFY(waitUntil([&] { return screen->_enfant && !PopUpUtils::hasVisiblePopups(); }, 30000));
        // 250 children give 125 texts, one for two children: the first at 0 %, the second after 2
        // of 250, which is 0,8 %. The small group shows none and keeps its opening text.
        QCOMPARE(seen.size(), texts);
        if (texts) {
            QCOMPARE(seen.first(), QString("Chargement des personnes à pointer : \n0,0 %"));
            QCOMPARE(seen.at(1), QString("Chargement des personnes à pointer : \n0,8 %"));
        }
        QCOMPARE(screen->shownChildren().size(), children);
    }

    void nameTapAndBack_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("lower case") << "mar";
        QTest::newRow("capitals") << "MAR";
    }
    void nameTapAndBack() {
        QFETCH(QString, typed);
        // So low a window that three rows do not fit, which gives the filtered list a range to
        // scroll.
        window->resize(1024, 330);
        listePersonnes* screen = open();
        QVERIFY(screen);
        QTest::keyClicks(screen->head->recherche(), typed);
        click(boxOf(screen, "C1"));
        // Ticks C1 with a stamp. This change has to be seen again in the box and in the count when
        // the screen comes back.
        click(waitMessage()->btn2);
        QVERIFY(screen->listPers->maxVerticalScrollPosition() > 0);
        screen->listPers->setVerticalScrollPosition(screen->listPers->maxVerticalScrollPosition());
        // What the screen must find again later: the position here and the collection next to it.
        const int position = screen->listPers->verticalScrollPosition();
        auto collection = screen->_enfant;

        PtgRenderer* row = rowOf(screen, "C5");
        QVERIFY(row);
        // The tap is on the name and not on a cell, so it opens the child's screen and stores
        // nothing. C5 is the last of the filtered list, and the list has just been scrolled to its
        // end.
        click(row->labelDisplay());
        QVERIFY(waitUntil([&] { return navigator()->activeView()->objectName() == "StandInView"; }));
        QCOMPARE(StandInView::lastData.object<personne>()->CodePers(), QString("C5"));

        navigator()->popView();
        auto* back = qobject_cast<listePersonnes*>(navigator()->activeView());
        QVERIFY(back);
        // The same collection, at once: nothing read again.
        QCOMPARE(back->_enfant, collection);
        QVERIFY(!PopUpUtils::hasVisiblePopups());
        QCOMPARE(back->head->recherche()->text(), typed);
        // The order is that of the database, with "Martel" after the capitals, as no sort had been
        // chosen before leaving.
        QCOMPARE(shownNames(back), QStringList({"MARTIN Léa", "MARTINEZ Zoé", "Martel Inès"}));
        // The position can only be set once the rows are laid out again, so it is awaited and not
        // compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(back->listPers->verticalScrollPosition(), position, 2000);
        QVERIFY(boxOf(back, "C1")->selected());
        QCOMPARE(back->head->PresentArray.value(kPresence), 1);
        // Shown on the column buttons at once, not at the next tap.
        QCOMPARE(back->head->CBArray.value(kPresence)->text(), QString("Repas\n1/3"));
        // The column of the second slot, where no tap was made: its records count as ticked from
        // the start, hence three out of three.
        QCOMPARE(back->head->CBArray.value("A2#/#D1#/#2")->text(), QString("Judo\n3/3"));
        QCOMPARE(back->listPers->sortLabel(), ListePointage::SORT_NOM);
        // The restored filter filters the next sort as the one typed did.
        click(back->btnTri);
        click(back->TriPrenom);
        QCOMPARE(shownNames(back), QStringList({"Martel Inès", "MARTIN Léa", "MARTINEZ Zoé"}));
        QCOMPARE(back->head->recherche()->text(), typed);
        window->resize(1024, 700);
    }

    void finishedDayWritesNothing() {
        listePersonnes* screen = open(kFinished);
        QVERIFY(screen);
        QVERIFY(!screen->head->isUpdatable());
        QVERIFY(screen->nxtDay->isHidden());
        QVERIFY(!screen->prevDay->isHidden());
        PtgRenderer* row = rowOf(screen, "C2");
        QVERIFY(row);
        // A finished day may show no box at all, or a hidden one. If there is one it is tapped,
        // and in each case the table has to stay as it was.
        if (ptgPresenceButton* box = row->cells().getPtgGraph("A1", "E1", 0); box && box->isVisible())
            click(box);
        // The result is not looked at, for the same reason: the column may offer no select-all.
        tapSelectAll(screen);
        QCOMPARE(dbValue("C2", "IndicateurReel", kFinished), QString("A"));
        // Counted over the whole table, so a write to another child or to the open day would show
        // too.
        QCOMPARE(
            run("SELECT COUNT(*) FROM MB_POINTAGE WHERE DatePtg IS NOT NULL").data.first().value(0).toInt(),
            0);
    }

    void dayMovesKeepTheStack() {
        listePersonnes* screen = open();
        QVERIFY(screen);
        const int length = navigator()->length();
        click(screen->nxtDay);
        auto* next = qobject_cast<listePersonnes*>(navigator()->activeView());
        QVERIFY(next && next != screen);
        // Another screen but a stack of the same height: the day takes the place of the one before
        // it. Otherwise each change of day would add a step to the way back.
        QCOMPARE(navigator()->length(), length);
        QCOMPARE(next->currentDate.date(), kFinished);
        // The value given by open() goes along from one day to the next.
        QCOMPARE(next->compteur, 2);
        // The next button is tapped only once this day has been read and its waiting popup is
        // gone.
        QVERIFY(waitUntil([&] { return next->_enfant && !PopUpUtils::hasVisiblePopups(); }));
        click(next->prevDay);
        auto* prev = qobject_cast<listePersonnes*>(navigator()->activeView());
        QVERIFY(prev && prev != next);
        QCOMPARE(navigator()->length(), length);
        QCOMPARE(prev->currentDate.toLocalTime().date(), kDay);
    }

    void emptyDayAsks_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("yes");
        QTest::newRow("no child, oui") << QDate(2030, 3, 9) << true;
        QTest::newRow("no child, non") << QDate(2030, 3, 9) << false;
        QTest::newRow("null date") << QDate() << false;
    }
    void emptyDayAsks() {
        QFETCH(QDate, day);
        QFETCH(bool, yes);
        // One more view under the screen makes the two answers differ: "oui" goes back to the
        // first view, at a height of 1, "non" to this one, at a height of 2.
        navigator()->pushView(ViewFactory::of<StandInView>());
        const int below = navigator()->length();
        // Must not wait for the screen to settle, as the question is itself a popup and would stay
        // open until it is answered.
        open(day, false);
        popupInfo* question = waitMessage();
        QVERIFY(question);
        QCOMPARE(question->lab(), QString("Aucun pointage ne correspond aux critères choisis. Voulez vous "
                                          "retournez à l'acceuil ?"));
        // The buttons are the other way round from the question about a record: here btn2 means
        // yes and btnPopup no.
        click(yes ? question->btn2 : question->btnPopup);
        QVERIFY(waitUntil([&] { return navigator()->length() == (yes ? 1 : below); }));
        QVERIFY(!qobject_cast<listePersonnes*>(navigator()->activeView()));
    }

    void droppedMidReadIsNotCalledBack() {
        // Enough children for the read to be still under way when the view is popped.
        seed(250);
        // The pointer is not kept, since the view is dropped in the next line.
        open(kDay, false);
        navigator()->popView();
        // The dropped screen's read ends before the next one's: nothing of it runs.
        listePersonnes* next = open();
        QVERIFY(next);
        QCOMPARE(next->shownChildren().size(), 250);
    }

    // Renders of the three size classes, when POINTAGE_RENDER_DIR is set.
    void renders() {
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        const QList<QSize> sizes{{480, 320}, {1024, 700}, {1280, 800}};
        // The parameter is also part of the file name, so the two passes do not overwrite each
        // other: "listePersonnes_0.png", then "listePersonnestrue_0.png".
        for (const QString hscroll : {"", "true"}) {
            parametreHandler().setParametre("PA_HSCROLL", hscroll);
            for (int size = 0; size < 3; ++size) {
                tovakSkin::getInstance()->setCurrentSize(size);
                window->resize(sizes.at(size));
                listePersonnes* screen = open();
                QVERIFY(screen);
                QCoreApplication::processEvents();
                window->grab().save(dir +
                                    QString("/listePersonnes%1_%2.png").arg(hscroll, QString::number(size)));
                if (auto* column = qobject_cast<CalloutButton*>(screen->head->CBArray.value(kPresence))) {
                    click(column);
                    window->grab().save(
                        dir +
                        QString("/listePersonnes%1_%2_selectall.png").arg(hscroll, QString::number(size)));
                    // Closed before the view is popped, so that the callout does not appear in the
                    // next picture.
                    column->closeDropDown();
                }
                navigator()->popView();
            }
        }
        tovakSkin::getInstance()->setCurrentSize(1);
        window->resize(1024, 700);
    }
};

POINTAGE_TEST_MAIN(TestListePersonnes)
#include "tst_listepersonnes.moc"
