/*
 * Types, clicks and scrolls in a real window to check an input field that filters a list of names
 * into a drop-down. Keys go to the input, which keeps the focus throughout; the field filters and
 * sorts its view, opens or closes the drop-down, and raises SELECT, ENTER or CHANGE. Most tests
 * build a Screen, give it entries and call show() before typing, since keyboard focus needs an
 * active window. The checks read the filtered view, the inner widgets of the skin and the events
 * that Screen has collected.
 */
#include "TestSupport.h"
#include "comps/AdvancedTextInput.h"
#include "org/tessaloom/components/AutoComplete.h"
#include "org/tessaloom/components/AutoCompleteSkin.h"
#include "org/tessaloom/components/ListAutoComplete.h"
#include "org/tessaloom/event/CustomEvent.h"
#include "platform/widgets/ItemRenderer.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// Not in label order, so a sorted result comes from the field. "mar" stands at the start of MARTIN
// and MARCEL and inside Marie, Lamar and Amaro; three names hold characters that mean something in
// a regular expression.
const QStringList kNames = {"MARTIN Paul", "DURAND Marie", "PETIT Léa",  "Lamar Tom",  "BERNARD Luc",
                            "a.b Point",   "c[d Crochet",  "e*f Etoile", "MARCEL Zoé", "Amaro Jo"};

QList<QVariant> entries(const QStringList& names) {
    QList<QVariant> list;
    for (const QString& n : names)
        list << n;
    return list;
}

// A window with the field and another input to move the focus to.
struct Screen {
    // Parent of the two widgets below, which it deletes, so they are plain pointers. A field
    // deleted earlier takes itself off its parent and is not deleted twice.
    QWidget window;
    AutoComplete* field;
    QLineEdit* other;
    QList<QVariant> selected;
    int enters = 0;
    int changes = 0;

    Screen() {
        auto* column = new QVBoxLayout(&window);
        field = new AutoComplete(&window);
        other = new QLineEdit(&window);
        other->setObjectName("other");
        column->addWidget(field);
        column->addWidget(other);
        // Keeps the two inputs at the top. The rest of the tall window stays empty, which leaves
        // room for the drop-down and a place to press outside it.
        column->addStretch();
        window.resize(500, 700);
        field->addEventListener(AutoComplete::SELECT, [this](Event& e) {
            // A failure here leaves the listener only, before the entry is noted, so the checks on
            // selected would fail too.
            QVERIFY(!e.bubbles());
            selected << static_cast<CustomEvent&>(e).data;
        });
        field->addEventListener(AutoComplete::ENTER, [this](Event&) { ++enters; });
        field->addEventListener(AutoComplete::CHANGE, [this](Event&) { ++changes; });
    }
    bool show() {
        window.show();
        // A widget gets the keyboard focus only in the active window, so activation is waited for
        // before the focus is asked for.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        input()->setFocus();
        return QTest::qWaitFor([this] { return input()->hasFocus(); }, 2000);
    }
    // This and the next two accessors go through field at each call, so they must not be used once
    // a test has deleted it.
    AdvancedTextInput* input() const { return field->skin->inputTxt; }
    ListAutoComplete* list() const { return field->skin->list; }
    QWidget* dropDown() const { return field->skin->dropDown; }
    // Labels of the entries that pass the filter, in the order of the view. It reads the view and
    // not the list widget, so it works with the drop-down closed as well.
    QStringList shown() const {
        QStringList labels;
        for (const QVariant& v : field->dataProvider()->items())
            labels << field->itemToLabel(v);
        return labels;
    }
};
} // namespace

class TestAutoComplete : public QObject {
    Q_OBJECT
private slots:
    void partsOfTheSkin() {
        AutoComplete field;
        QCOMPARE(field.skin->inputTxt->placeholderText(), QString("Rechercher un enfant..."));
        QCOMPARE(field.skin->inputTxt->height(), 66);
        QCOMPARE(field.skin->inputTxt->minimumHeight(), 66);
        // Styles are applied when a widget is polished, normally at its first show. This field is
        // not shown, so polishing is forced before the font is read.
        field.skin->inputTxt->ensurePolished();
        QCOMPARE(field.skin->inputTxt->font().pixelSize(), 18);
        // The list must not take the focus, or typing would stop reaching the input as soon as the
        // list is used.
        QCOMPARE(field.skin->list->focusPolicy(), Qt::NoFocus);
        QCOMPARE(field.maxRows, 6);
        field.setEnabled(false);
        QVERIFY(!field.skin->inputTxt->isEnabled());
    }

    void matches_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("prefixOnly");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("anywhere, any case, label order")
            << "mar" << false
            << QStringList{"Amaro Jo", "DURAND Marie", "Lamar Tom", "MARCEL Zoé", "MARTIN Paul"};
        QTest::newRow("prefix only") << "mar" << true << QStringList{"MARCEL Zoé", "MARTIN Paul"};
        // The typed text is taken literally. As a regular expression the dot would match all the
        // names and the bracket would not even be valid.
        QTest::newRow("dot") << "." << false << QStringList{"a.b Point"};
        QTest::newRow("bracket") << "[" << false << QStringList{"c[d Crochet"};
        QTest::newRow("star") << "*" << false << QStringList{"e*f Etoile"};
        // Case is folded for accented letters too, so LÉA finds Léa, but the accent itself counts
        // and lea finds nothing.
        QTest::newRow("accented capital") << "LÉA" << false << QStringList{"PETIT Léa"};
        QTest::newRow("accents not ignored") << "lea" << false << QStringList{};
    }
    void matches() {
        QFETCH(QString, typed);
        QFETCH(bool, prefixOnly);
        QFETCH(QStringList, labels);
        Screen s;
        s.field->prefixOnly = prefixOnly;
        s.field->setDataProvider(entries(kNames));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), typed);
        QCOMPARE(s.shown(), labels);
        QCOMPARE(s.field->isDropDownOpen(), !labels.isEmpty());
        // One CHANGE for each key typed: "mar" gives three.
        QCOMPARE(s.changes, typed.size());
        QCOMPARE(s.list()->selectedIndex(), -1);
    }

    void heightAndWidthOfTheDropDown() {
        Screen s;
        QStringList many;
        for (int i = 0; i < 10; ++i)
            many << QString("Nom%1 Prenom").arg(i);
        many << "Autre Nom"
             << "Encore Nom";
        s.field->setDataProvider(entries(many));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "prenom");
        QVERIFY(s.field->isDropDownOpen());
        // Ten names match but maxRows is 6. The heights checked in these tests fit 44 pixels a row
        // plus 2: six rows give 266, two give 90 and none gives 2.
        QCOMPARE(s.dropDown()->height(), 266);
        QCOMPARE(s.dropDown()->width(), s.input()->width());
        QCOMPARE(s.dropDown()->mapTo(&s.window, QPoint(0, 0)),
                 s.input()->mapTo(&s.window, QPoint(0, s.input()->height())));
        // "prenomx" matches nothing and closes the drop-down; taking the x away brings the same
        // matches back and opens it again.
        QTest::keyClicks(s.input(), "x");
        QVERIFY(!s.field->isDropDownOpen());
        QTest::keyClick(s.input(), Qt::Key_Backspace);
        QCOMPARE(s.dropDown()->height(), 266);
        // Selected first so that the next keys replace the old text instead of adding to it.
        s.input()->selectAll();
        QTest::keyClicks(s.input(), "e nom");
        QCOMPARE(s.shown(), QStringList({"Autre Nom", "Encore Nom"}));
        QCOMPARE(s.dropDown()->height(), 90);
        // Erasing the whole text closes it.
        s.input()->selectAll();
        QTest::keyClick(s.input(), Qt::Key_Backspace);
        QVERIFY(!s.field->isDropDownOpen());
        QVERIFY(!s.dropDown()->isVisible());
    }

    void enterWithNothingSelected() {
        Screen s;
        s.field->setDataProvider(entries(kNames));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "mar");
        QVERIFY(s.field->isDropDownOpen());
        QTest::keyClick(s.input(), Qt::Key_Return);
        // With no row chosen, one press both closes the drop-down and raises ENTER, without a
        // SELECT.
        QVERIFY(!s.field->isDropDownOpen());
        QVERIFY(s.selected.isEmpty());
        QCOMPARE(s.enters, 1);
        QCOMPARE(s.field->selectedIndex(), -1);
        // With the drop-down closed the enter key still reaches the owner.
        QTest::keyClick(s.input(), Qt::Key_Return);
        QCOMPARE(s.enters, 2);
    }

    void downThenEnterChoosesTheFirst() {
        Screen s;
        s.field->setDataProvider(entries(kNames));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "mar");
        QTest::keyClick(s.input(), Qt::Key_Down);
        // Once, not twice.
        QCOMPARE(s.list()->selectedIndex(), 0);
        QTest::keyClick(s.input(), Qt::Key_Down);
        QCOMPARE(s.list()->selectedIndex(), 1);
        QTest::keyClick(s.input(), Qt::Key_Up);
        // The arrow moves the choice in the list and must leave the caret at the end of the text.
        QCOMPARE(s.input()->cursorPosition(), s.input()->text().size());
        QTest::keyClick(s.input(), Qt::Key_Return);
        QCOMPARE(s.selected, QList<QVariant>{QVariant("Amaro Jo")});
        // A return key that chooses a row is used up by the choice: SELECT is raised and ENTER is
        // not.
        QCOMPARE(s.enters, 0);
        QCOMPARE(s.input()->text(), QString("Amaro Jo"));
        QCOMPARE(s.field->selectedItem(), QVariant("Amaro Jo"));
        QCOMPARE(s.field->selectedIndex(), 0);
        QVERIFY(!s.field->isDropDownOpen());
        // Typing alone keeps the choice.
        QTest::keyClicks(s.input(), "x");
        QCOMPARE(s.field->selectedItem(), QVariant("Amaro Jo"));
    }

    void keysOfTheOpenDropDown() {
        Screen s;
        s.field->setDataProvider(entries(kNames));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "mar");
        QTest::keyClick(s.input(), Qt::Key_End);
        // Five names match "mar", so the last index is 4.
        QCOMPARE(s.list()->selectedIndex(), 4);
        QTest::keyClick(s.input(), Qt::Key_Home);
        QCOMPARE(s.list()->selectedIndex(), 0);
        QTest::keyClick(s.input(), Qt::Key_Escape);
        QVERIFY(!s.field->isDropDownOpen());
        // requireSelection preselects the first match and tab accepts it.
        s.field->requireSelection = true;
        s.input()->selectAll();
        QTest::keyClick(s.input(), Qt::Key_A);
        QCOMPARE(s.list()->selectedIndex(), 0);
        QTest::keyClick(s.input(), Qt::Key_Tab);
        // A single SELECT in total: moving with End and Home and closing with Escape chose
        // nothing.
        QCOMPARE(s.selected.size(), 1);
    }

    void tapOnTheThirdRow() {
        Screen s;
        s.field->setDataProvider(entries(kNames));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "mar");
        // The rows may be laid out a little after the drop-down opens, so the third one is waited
        // for before its size is used.
        QTRY_VERIFY(s.list()->rendererAt(2) && s.list()->rendererAt(2)->isVisible());
        ItemRenderer* third = s.list()->rendererAt(2);
        // Near the right edge, beyond the label, to show that the whole width of the row reacts.
        QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(third->width() - 5, third->height() / 2));
        QCOMPARE(s.selected, QList<QVariant>{QVariant("Lamar Tom")});
        QCOMPARE(s.input()->text(), QString("Lamar Tom"));
        QVERIFY(!s.field->isDropDownOpen());
        QVERIFY(s.input()->hasFocus());
    }

    void pressOrWheelOutsideCloses() {
        Screen s;
        s.field->setDataProvider(entries(kNames));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "mar");
        // A click in the input itself does not count as outside.
        QTest::mouseClick(s.input(), Qt::LeftButton);
        QVERIFY(s.field->isDropDownOpen());
        // The press alone has to close it, so the check comes before the release. The point lies
        // in the empty lower part of the 500 by 700 window, clear of the drop-down.
        QTest::mousePress(&s.window, Qt::LeftButton, {}, QPoint(450, 650));
        QVERIFY(!s.field->isDropDownOpen());
        QTest::mouseRelease(&s.window, Qt::LeftButton, {}, QPoint(450, 650));
        QTest::keyClicks(s.input(), "t");
        QVERIFY(s.field->isDropDownOpen());
        // Built by hand and sent straight to the window: one notch, 120 units, downwards.
        QWheelEvent wheel(QPointF(450, 650), s.window.mapToGlobal(QPointF(450, 650)), {}, {0, -120},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&s.window, &wheel);
        QVERIFY(!s.field->isDropDownOpen());
    }

    void focusLoss() {
        Screen s;
        s.field->setDataProvider(entries(kNames));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "mar");
        QTest::keyClick(s.input(), Qt::Key_Down);
        QTest::keyClick(s.input(), Qt::Key_Return);
        QCOMPARE(s.field->selectedIndex(), 0);
        // The text becomes "Amaro Jozzz", which is no entry. The choice outlives the typing and is
        // dropped when the focus goes, back to index -1 and an invalid value.
        QTest::keyClicks(s.input(), "zzz");
        s.other->setFocus();
        QTRY_VERIFY(s.other->hasFocus());
        QVERIFY(!s.field->isDropDownOpen());
        QCOMPARE(s.field->selectedIndex(), -1);
        QCOMPARE(s.field->selectedItem(), QVariant());
    }

    // Names given while the user is elsewhere show nothing until they type.
    void entriesGivenWithoutTheFocus() {
        Screen s;
        QVERIFY(s.show());
        s.other->setFocus();
        QTRY_VERIFY(s.other->hasFocus());
        s.field->setText("mar");
        auto view = std::make_shared<CollectionView>(CollectionView::makeSource(kNames));
        s.field->setDataProvider(view);
        QVERIFY(!s.field->isDropDownOpen());
        // Coming back to a field that has both a text and names is not enough to open it; the next
        // key is.
        s.input()->setFocus();
        QTRY_VERIFY(s.input()->hasFocus());
        QVERIFY(!s.field->isDropDownOpen());
        // Adds to the text given above, so the filter is "mart" and one name of the ten is left.
        QTest::keyClick(s.input(), Qt::Key_T);
        QCOMPARE(s.shown(), QStringList({"MARTIN Paul"}));
        // The owner's own view carries the filter and is watched for additions.
        QCOMPARE(view->length(), 1);
        // Passes the filter in force, so it joins the list and the height grows to two rows
        // without another key.
        view->addItem(QVariant("Martine Ana"));
        QCOMPARE(s.shown(), QStringList({"MARTIN Paul", "Martine Ana"}));
        QCOMPARE(s.dropDown()->height(), 90);
    }

    // No names: the drop-down stays closed, unless forceOpen opens it empty.
    void emptyNamesAndForceOpen() {
        Screen s;
        s.field->setDataProvider(entries({}));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "a");
        QVERIFY(!s.field->isDropDownOpen());
        s.field->forceOpen = true;
        // forceOpen acts when the field receives the focus, so the focus has to leave and come
        // back.
        s.other->setFocus();
        s.input()->setFocus();
        QTRY_VERIFY(s.field->isDropDownOpen());
        QCOMPARE(s.dropDown()->height(), 2);
    }

    // The drop-down shown in the window goes with the field.
    void destroyedWhileOpen() {
        Screen s;
        s.field->setDataProvider(entries(kNames));
        QVERIFY(s.show());
        QTest::keyClicks(s.input(), "mar");
        QPointer<QWidget> dropDown = s.dropDown();
        // The drop-down is a child of the window and not of the field, so Qt does not delete it
        // along with the field. The field has to do that itself, and the QPointer turns null when
        // it has.
        QCOMPARE(dropDown->parentWidget(), &s.window);
        delete s.field;
        QVERIFY(dropDown.isNull());
        // A press and a repaint would reach whatever the field had left behind in the window, such
        // as a filter still watching for presses outside.
        QTest::mouseClick(&s.window, Qt::LeftButton, {}, QPoint(10, 10));
        s.window.repaint();
    }

    void setFromOutside() {
        Screen s;
        QVariantMap a{{"nom", "DURAND"}, {"code", "D1"}};
        QVariantMap b{{"nom", "ABEL"}, {"code", "A7"}};
        // Entries are matched and listed by nom, while the input receives code once one is chosen.
        s.field->labelField = "nom";
        s.field->returnField = "code";
        s.field->setDataProvider({a, b});
        QVERIFY(s.show());
        QCOMPARE(s.field->itemToLabel(a), QString("DURAND"));
        QCOMPARE(s.field->itemToLabel(QVariant()), QString());
        QCOMPARE(s.field->defaultSortFunction(a, b), 1);
        // Labels are compared by character code: Z comes before a, and e before é. Ignoring case
        // would put a first.
        QCOMPARE(s.field->defaultSortFunction(QVariant("Z"), QVariant("a")), -1);
        QCOMPARE(s.field->defaultSortFunction(QVariant("e"), QVariant("é")), -1);
        s.field->setText("ab");
        QVERIFY(!s.field->isDropDownOpen());
        s.field->setSelectedItem(b);
        QCOMPARE(s.input()->text(), QString("A7"));
        // Two presses erase "A7". The "ab" typed next finds ABEL by its label, as its code does
        // not contain it.
        QTest::keyClick(s.input(), Qt::Key_Backspace);
        QTest::keyClick(s.input(), Qt::Key_Backspace);
        QTest::keyClicks(s.input(), "ab");
        QTest::keyClick(s.input(), Qt::Key_Down);
        QTest::keyClick(s.input(), Qt::Key_Return);
        QCOMPARE(s.input()->text(), QString("A7"));
        // SELECT hands over the whole entry, although the input shows only its code.
        QCOMPARE(s.selected.last().toMap().value("nom"), QVariant("ABEL"));
        // Takes precedence over labelField, which is still set to nom.
        s.field->labelFunction = [](const QVariant& v) { return "L:" + v.toMap().value("nom").toString(); };
        QCOMPARE(s.field->itemToLabel(a), QString("L:DURAND"));
    }
};

POINTAGE_TEST_MAIN(TestAutoComplete)
#include "tst_autocomplete.moc"
