/*
 * Switches the size class of the shared tovakSkin and checks the fonts, colours, skins and scroll
 * policies that widgets end up with. Most checks read one window of sample widgets, built once in
 * initTestCase after the style is installed and reached through a global pointer; others make
 * their own widgets to see what late arrivals get. The size class is shared state that outlives a
 * test, so each test sets the one it needs before it measures.
 */
#include "GridFixture.h"
#include "TestSupport.h"
#include "comps/AdvancedTextInput.h"
#include "comps/ButtonBar.h"
#include "comps/InfoGrille.h"
#include "comps/InfoMulti.h"
#include "comps/ListePointage.h"
#include "comps/header.h"
#include "comps/infoSimple.h"
#include "comps/popupInfo.h"
#include "model/fichier.h"
#include "model/tovakSkin.h"
#include "org/tessaloom/components/AutoComplete.h"
#include "org/tessaloom/components/AutoCompleteSkin.h"
#include "platform/CollectionView.h"
#include "platform/widgets/ActionBar.h"
#include "platform/widgets/Calendar.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/widgets/HorizontalScrollPolicy.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/PooledList.h"
#include "renderers/PtgRenderer.h"
#include "skins/CustomButtonSkin.h"
#include "skins/PointageStyle.h"
#include "skins/TextButtonSkin.h"
#include "skins/calendar/DateChooserNextMonthSkin.h"
#include "skins/calendar/DateChooserNextYearSkin.h"
#include "skins/calendar/DateChooserPrevMonthSkin.h"
#include "skins/calendar/DateChooserPrevYearSkin.h"
#include "skins/calendar/DateChooserRollOverIndicatorSkin.h"
#include "skins/calendar/DateChooserSelectionIndicatorSkin.h"

#include <QDir>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// One of each kind of component the sheets give fonts and colours to, in a
// window shown for the whole test: a sheet restyles what is on the screen.
struct Components {
    // Parent of every widget below, and so their owner: the pointers are only for reading, and
    // destroying the window destroys them all.
    QWidget window;
    ActionBar* bar;
    QPushButton* button;
    QPushButton* setInCode;
    QPushButton* textButton;
    CalloutButton* calloutButton;
    ButtonBar* buttonBar;
    PooledList* list;
    popupInfo* popup;
    MonthCalendar* calendar;
    AutoComplete* search;
    QScrollArea* scroller;
    QScrollArea* sideways;

    Components() {
        auto* column = new QVBoxLayout(&window);
        bar = new ActionBar(&window);
        bar->titleDisplay()->setText("Accueil");
        button = new QPushButton("Charger", &window);
        setInCode = new QPushButton("ACTI", &window);
        // No sheet in fontsByClass_data gives 8, so reading 8 back can only mean that the widget's
        // own setting survived.
        setInCode->setStyleSheet("font-size: 8px;");
        textButton = new QPushButton("08:30", &window);
        // Put on before the window is shown, so the button already has a skin of its own when the
        // default one is handed out.
        ButtonSkin::setOn(textButton, new TextButtonSkin);
        calloutButton = new CalloutButton(&window);
        calloutButton->setText("Tous");
        buttonBar = new ButtonBar(&window);
        buttonBar->addButton("Dossier 1");
        buttonBar->addButton("Dossier 2");
        list = new PooledList(&window);
        list->setItemRenderer([] { return new ItemRenderer; });
        list->setRowHeight(40);
        list->setDataProvider(std::make_shared<CollectionView>(
            CollectionView::makeSource(QStringList{"DURAND Marie", "PETIT Léa"})));
        // Two rows of 40 pixels take 80, so a height of 100 keeps both in view and row(0) and
        // row(1) each have a renderer to return.
        list->setMinimumHeight(100);
        popup = new popupInfo(&window);
        popup->setLab("Message");
        calendar = new MonthCalendar(&window);
        search = new AutoComplete(&window);
        scroller = new QScrollArea(&window);
        sideways = new QScrollArea(&window);
        // Set before the window is shown, so the wish is already there when the scroll policy is
        // decided. The area above has no such property and is otherwise the same.
        sideways->setProperty(HorizontalScrollPolicy::PROPERTY, "auto");
        // Places the widgets from top to bottom. A widget added to the struct must be added here
        // too, or it stays outside the layout and lies over the others.
        for (QWidget* w :
             std::initializer_list<QWidget*>{bar, button, setInCode, textButton, calloutButton, buttonBar,
                                             list, popup, calendar, search, scroller, sideways})
            column->addWidget(w);
        window.resize(600, 1400);
        window.show();
    }
    // Looks the renderer up at each call, so a test reads the one the list uses after a switch of
    // size, not one remembered from before.
    ItemRenderer* row(int index) const { return list->rendererAt(index); }
};

// A pointer and not a static object, because no QWidget may be built before the application object
// exists. Null until initTestCase fills it.
Components* components = nullptr;

// Qt answers -1 for a font whose size was set in points, so a widget that never received a pixel
// size shows up as a mismatch.
int px(const QWidget* w) {
    return w->font().pixelSize();
}
} // namespace

// Qt Test runs the slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. The sample widgets are restyled again and again and never rebuilt between
// tests.
class TestSizeSheets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // As the application object does: the style beneath the sheets.
        PointageStyle::install();
        components = new Components;
        QVERIFY(QTest::qWaitForWindowExposed(&components->window));
        // The tests use these renderers without checking for null. A failure here stops Qt Test
        // from running any of them.
        QVERIFY(components->row(1));
    }
    void cleanupTestCase() { delete components; }

    // Each row gives a size class and the nine font sizes expected under it, in the same order as
    // the list built in fontsByClass. A size added or moved here must be added or moved there.
    void fontsByClass_data() {
        QTest::addColumn<int>("size");
        // action bar title, button, button bar, grid name, pop-up message, panel,
        // calendar header, week days, days
        QTest::addColumn<QList<int>>("fonts");
        QTest::newRow("small") << 0 << QList<int>{20, 10, 7, 15, 13, 11, 15, 13, 13};
        QTest::newRow("medium") << 1 << QList<int>{25, 15, 12, 20, 18, 11, 20, 18, 18};
        // Not everything grows with the class: the grid name stays at 20 as in medium, and the
        // panel is 11 in every row.
        QTest::newRow("big") << 2 << QList<int>{30, 20, 17, 20, 23, 11, 25, 23, 23};
        // 5 is none of the three classes, and its sizes are exactly those of medium, the class
        // used as the fallback.
        QTest::newRow("any other class") << 5 << QList<int>{25, 15, 12, 20, 18, 11, 20, 18, 18};
    }
    void fontsByClass() {
        QFETCH(int, size);
        QFETCH(QList<int>, fonts);
        // The fonts are read straight after this call without returning to the event loop, so
        // widgets already on the screen must be restyled before it returns.
        tovakSkin::getInstance()->setCurrentSize(size);
        Components& c = *components;
        // The pop-up appears twice because its message label and its panel have separate sizes:
        // under big, 23 for the label and 11 for the panel.
        const QList<int> polished = {px(c.bar->titleDisplay()),
                                     px(c.button),
                                     px(c.buttonBar->findChild<QPushButton*>()),
                                     px(c.row(0)->labelDisplay()),
                                     px(c.popup->labelPopup),
                                     px(c.popup),
                                     px(c.calendar->monthLabel),
                                     px(c.calendar->weekDays->findChild<QLabel*>()),
                                     px(c.calendar->days)};
        // On a mismatch Qt Test reports the first index that differs, which names the widget:
        // index 2 is the button bar, index 6 the calendar's month label.
        QCOMPARE(polished, fonts);
        // What is set in code wins under every sheet.
        QCOMPARE(px(c.setInCode), 8);
        // The search field ignores the class: 18 pixels of font and 66 of height hold for every
        // row of the table.
        QCOMPARE(px(c.search->skin->inputTxt), 18);
        QCOMPARE(c.search->skin->inputTxt->height(), 66);
        // Every button takes the default skin unless it set its own; a
        // callout button is a button and keeps the text colour of both rules.
        QVERIFY(qobject_cast<CustomButtonSkin*>(ButtonSkin::of(c.button)));
        // The cast gives null for a skin of another type, so the check fails for a replaced skin
        // as well as for a missing one.
        QVERIFY(qobject_cast<TextButtonSkin*>(ButtonSkin::of(c.textButton)));
        QVERIFY(qobject_cast<CustomButtonSkin*>(ButtonSkin::of(c.calloutButton)));
        // Index 1 is the plain button's size, so the callout button must follow it: 10, 15, 20,
        // then 15 again for the unknown class.
        QCOMPARE(px(c.calloutButton), fonts[1]);
        QCOMPARE(c.calloutButton->palette().color(QPalette::ButtonText), QColor(Qt::black));
        QVERIFY(c.calloutButton->callout()->skin());

        // Colours are those of every class.
        const QList<ItemRenderer*> rows = {c.row(0), c.row(1)};
        QCOMPARE(rows[0]->backgroundColor(), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(rows[1]->backgroundColor(), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(rows[0]->selectionColor(), QColor(0xFF, 0xFF, 0x99));
        QCOMPARE(rows[0]->downColor(), QColor(0xFF, 0xFF, 0x99));
        QCOMPARE(rows[0]->borderColor(), QColor(0xCC, 0xCC, 0xCC));
        QCOMPARE(c.row(0)->labelDisplay()->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(c.bar->palette().color(QPalette::Window), QColor(0xE4, 0xF3, 0xE4));
        QCOMPARE(c.button->palette().color(QPalette::Button), QColor(0xE4, 0xF3, 0xE4));
        QCOMPARE(c.calendar->days->selectionColor(), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(c.calendar->days->horizontalGap(), 15);
        QCOMPARE(c.calendar->cornerRadius(), 6);
        QCOMPARE(c.calendar->days->font().family(), QString("Verdana"));
        QCOMPARE(c.calendar->monthLabel->font().family(), QString("Verdana"));
        QCOMPARE(c.calendar->header->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
        // Components gives its calendar no arrow skins, yet both month arrows have a picture while
        // the previous-year arrow has none. In renders() all four skins are set by hand.
        QVERIFY(!c.calendar->prevMonth->image().isNull());
        QVERIFY(!c.calendar->nextMonth->image().isNull());
        QVERIFY(c.calendar->prevYear->image().isNull());
    }

    // The grid under every sheet: the names at the list rows' size, rows
    // alternating from light grey, the header bar's buttons at the sizes it
    // set itself when it was made, with its text-button look.
    void gridUnderEverySheet() {
        using namespace GridFixture;
        buildTables();
        tovakSkin* skin = tovakSkin::getInstance();
        // The screen is built under medium, so the header sizes recorded below are those it has
        // under that class.
        skin->setCurrentSize(tovakSkin::MEDIUM_SIZE);
        const QList<std::shared_ptr<Activite>> grid = {activity("A1", "P", {{"E1"}, {"E2"}})};
        StandInGridScreen screen;
        // Two children give the grid rows 0 and 1, enough to see both background colours. The same
        // activity list serves the screen and both children.
        screen.init(day(fichier::ETAT_POINTAGE), grid,
                    {child("P1", "MARTIN", "Léa", "F", grid), child("P2", "DURAND", "Tom", "M", grid)});
        screen.resize(900, 400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Collects the button fonts in child order. The buttons stay the same during the test, so
        // two results can be compared item by item.
        auto headerFonts = [&] {
            QList<int> fonts;
            for (QPushButton* b : screen.bar->findChildren<QPushButton*>())
                fonts << px(b);
            return fonts;
        };
        const QList<int> made = headerFonts();
        // Without buttons, the comparisons in the loop would match one empty list with another and
        // prove nothing.
        QVERIFY(!made.isEmpty());
        // The medium sheet gives 15 to a plain button and 12 to a button bar, so a 10 found here
        // is a size the header chose itself.
        QVERIFY(made.contains(10));
        // Medium is already in force, so starting with small makes every pass a real change, and
        // the last one ends where the test began.
        for (int size : {tovakSkin::SMALL_SIZE, tovakSkin::BIG_SIZE, tovakSkin::MEDIUM_SIZE}) {
            skin->setCurrentSize(size);
            QCOMPARE(headerFonts(), made);
            PtgRenderer* first = screen.rowOf(0);
            QVERIFY(first);
            // The same sizes as the grid name column of fontsByClass_data: 15 under small, 20
            // under medium and big.
            QCOMPARE(px(first->labelDisplay()), size == tovakSkin::SMALL_SIZE ? 15 : 20);
            QCOMPARE(first->backgroundColor(), QColor(0xF0, 0xF0, 0xF0));
            QCOMPARE(screen.rowOf(1)->backgroundColor(), QColor(0xFF, 0xFF, 0xFF));
            QCOMPARE(first->borderColor(), QColor(0xCC, 0xCC, 0xCC));
            // The rows stay as wide as the header bar above them.
            QCOMPARE(first->width(), screen.bar->width());
        }
    }

    // Big, then small, then big: nothing of the small sheet is left.
    void bigSmallBig() {
        tovakSkin* skin = tovakSkin::getInstance();
        skin->setCurrentSize(tovakSkin::BIG_SIZE);
        Components& c = *components;
        // Measures the widgets anew at each call. The panel is left out, as its 11 pixels are the
        // same in every class and would show nothing.
        auto snapshot = [&] {
            return QList<int>{px(c.bar->titleDisplay()),
                              px(c.button),
                              px(c.buttonBar->findChild<QPushButton*>()),
                              px(c.row(0)->labelDisplay()),
                              px(c.popup->labelPopup),
                              px(c.calendar->days)};
        };
        const QList<int> big = snapshot();
        skin->setCurrentSize(tovakSkin::SMALL_SIZE);
        // Guards the last comparison, which would also pass if switching did nothing. By the
        // table, the title should go from 30 to 20 and the button from 20 to 10.
        QVERIFY(snapshot() != big);
        skin->setCurrentSize(tovakSkin::BIG_SIZE);
        QCOMPARE(snapshot(), big);
        // A component made afterwards takes the big values too.
        QPushButton late("Plus tard");
        // The button is never shown, so its style has to be applied by hand before its font can be
        // read.
        late.ensurePolished();
        QCOMPARE(px(&late), 20);
    }

    // Only the areas that ask for it scroll sideways.
    void horizontalScrolling() {
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
        Components& c = *components;
        // A plain QScrollArea starts as ScrollBarAsNeeded in Qt, so finding it off shows that the
        // policy was really applied.
        QCOMPARE(c.scroller->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(c.sideways->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(c.list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Also for a scroller made after the sheet.
        QScrollArea later;
        later.ensurePolished();
        QCOMPARE(later.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QScrollArea asking;
        // The property must come before ensurePolished(), which is when it is read. No property
        // gives off, "auto" gives as needed and "on" gives always on.
        asking.setProperty(HorizontalScrollPolicy::PROPERTY, "on");
        asking.ensurePolished();
        QCOMPARE(asking.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // Pictures of the controls in each size class, for a person to look at:
    // written only when POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        QDir().mkpath(dir);
        components->window.hide();
        const QStringList classes = {"small", "medium", "big"};
        // The number is both the size class and the index of the file name: 2 selects big and ends
        // up in big.png.
        for (int size = 0; size < 3; ++size) {
            tovakSkin::getInstance()->setCurrentSize(size);
            // A new window for each class, built after the switch. It lives on the stack, so its
            // widgets are gone before the next pass.
            QWidget window;
            auto* row = new QHBoxLayout(&window);
            auto* left = new QVBoxLayout;
            auto* right = new QVBoxLayout;
            row->addLayout(left, 1);
            row->addLayout(right, 1);
            auto* search = new AutoComplete(&window);
            search->setDataProvider(QList<QVariant>{"MARTIN Paul", "DURAND Marie", "Lamar Tom", "MARCEL Zoé",
                                                    "PETIT Léa", "Amaro Jo", "BERNARD Luc"});
            left->addWidget(search);
            auto* list = new PooledList(&window);
            list->setItemRenderer([] { return new ItemRenderer; });
            // The line height comes from the current class, so it must be asked for after
            // setCurrentSize. The minimum height below uses it again to leave room for all five
            // names.
            list->setRowHeight(tovakSkin::getInstance()->getlineHeight());
            list->setDataProvider(std::make_shared<CollectionView>(CollectionView::makeSource(
                QStringList{"BERNARD Luc", "DURAND Marie", "MARTIN Paul", "PETIT Léa", "ROBERT Jade"})));
            list->setSelectedIndex(2);
            list->setMinimumHeight(5 * tovakSkin::getInstance()->getlineHeight() + 2);
            left->addWidget(list);
            auto* button = new QPushButton("Charger", &window);
            left->addWidget(button);
            auto* tabs = new ButtonBar(&window);
            tabs->addButton("Dossier 1");
            tabs->addButton("Dossier 2");
            left->addWidget(tabs);
            left->addStretch();
            // Builds a block with one line per value. The three components receive the same
            // values, the first much longer than the others, so the pictures show how each one
            // treats long text.
            auto block = [](const QString& type, const QString& title, const QStringList& values) {
                infosCompGraph graph;
                graph.type = type;
                graph.libelle = title;
                for (const QString& value : values) {
                    auto line = std::make_shared<infosComp>();
                    line->Value = value;
                    graph.lstInfosComp.append(line);
                }
                return graph;
            };
            const QStringList three = {"Arachide et fruits à coque, réaction sévère", "Gluten", "Lait"};
            auto* simple = new infoSimple(&window);
            simple->setInfo(block("LIBELL", "Régime", three));
            auto* multi = new InfoMulti(&window);
            multi->setInfo(block("MULTI", "Allergies", three));
            auto* grid = new InfoGrille(&window);
            grid->setInfo(block("GRILLE", "Contacts", three));
            right->addWidget(simple);
            right->addWidget(multi);
            right->addWidget(grid);
            auto* calendar = new MonthCalendar(&window);
            calendar->setPrevMonthSkin(std::make_shared<DateChooserPrevMonthSkin>());
            calendar->setNextMonthSkin(std::make_shared<DateChooserNextMonthSkin>());
            calendar->setPrevYearSkin(std::make_shared<DateChooserPrevYearSkin>());
            calendar->setNextYearSkin(std::make_shared<DateChooserNextYearSkin>());
            calendar->setSelectionIndicatorSkin(std::make_shared<DateChooserSelectionIndicatorSkin>());
            calendar->setRollOverIndicatorSkin(std::make_shared<DateChooserRollOverIndicatorSkin>());
            calendar->days->setRollOverColor(QColor(0xFF, 0xFF, 0x99));
            // The mouse is moved to the 17th further down, another day of the same month, so the
            // selection and roll-over marks appear on separate cells of one picture.
            calendar->setSelectedDate(QDate(2027, 3, 10));
            calendar->setMinimumHeight(360);
            right->addWidget(calendar);
            right->addStretch();
            window.resize(1100, 1000);
            window.show();
            window.activateWindow();
            // Only a widget in the active window can take the keyboard focus, which the search
            // field needs before anything is typed.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::mouseMove(calendar->days, calendar->days->cellRect(QDate(2027, 3, 17)).center().toPoint());
            // The move reaches the calendar through the event loop, so the check is repeated until
            // the day under the mouse is known.
            QTRY_COMPARE(calendar->days->rollOver(), QDate(2027, 3, 17));
            search->skin->inputTxt->setFocus();
            QTRY_VERIFY(search->skin->inputTxt->hasFocus());
            // Ignoring case, "mar" occurs in five of the seven names and begins two of them. Only
            // the opening of the list is checked, not which names it offers.
            QTest::keyClicks(search->skin->inputTxt, "mar");
            QVERIFY(search->isDropDownOpen());
            // The .png ending selects the format, and a picture left by an earlier run is
            // replaced. A folder that could not be created makes the save, and so the test, fail
            // here.
            QVERIFY(window.grab().save(dir + "/" + classes[size] + ".png"));
        }
        // Shows the shared window again, as the other tests expect to find it.
        components->window.show();
    }
};

POINTAGE_TEST_MAIN(TestSizeSheets)
#include "tst_sizesheets.moc"
