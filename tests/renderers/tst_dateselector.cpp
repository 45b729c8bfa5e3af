/*
 * Checks the time selector of a grid row: its label, the callout it opens, and the events it sends
 * when an hour is saved, undone or removed. Each test gets a fresh window holding a row, which
 * holds the selector, with the clock held at 08:00 on 12 March 2024. Listeners on the row copy the
 * events that bubble up to it into a shared list, which the tests read once the tap has returned.
 * The window must go before the clock and the size class are put back, since both outlive a test.
 */
#include "TestSupport.h"
#include "events/DateSelectorEvent.h"
#include "events/HoraireChangeEvent.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "renderers/DateSelectorComponent.h"
#include "skins/PointageStyle.h"
#include "skins/TextButtonSkin.h"
#include "utils/PopUpUtils.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionSpinBox>

namespace {
// The row has to be a widget, to hold the selector, and a dispatcher, so that listeners can be put
// on it to catch what bubbles up from the selector.
class DispatchingWidget : public QWidget, public EventDispatcher {
public:
    using QWidget::QWidget;
};

// One record serves both kinds of event, so a field that the event does not carry keeps its
// default: typeRetour stays -1 for an hour event, and heure stays an invalid date for a return
// event.
struct Sent {
    QString type;
    QDateTime heure;
    int typeRetour = -1;
    int typeHeure = -1;
    QString codeActi, codeEle;
    int codeCreneau = -1;
    bool bubbles = false, cancelable = false, isEnabled = false;
};

// Same day as the clock set in init(), so a saved hour can be compared together with its date.
const QDateTime AT_1430(QDate(2024, 3, 12), QTime(14, 30));
} // namespace

class TestDateSelector : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // The window owns the row and the row owns the selector through Qt parenting. window.reset()
    // therefore deletes all three, and both pointers are stale until the next init().
    DispatchingWidget* row = nullptr;
    DateSelectorComponent* selector = nullptr;
    QList<Sent> sent;

    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    void listen(EventDispatcher* on) {
        // The cast is unchecked: it relies on this event name being sent with a HoraireChangeEvent
        // and with no other class.
        on->addEventListener("ptgHoraireClick", [this](Event& e) {
            auto& h = static_cast<HoraireChangeEvent&>(e);
            // The values are copied because the event is only a reference held during the
            // dispatch. The fields are positional, so the -1 in third place is typeRetour.
            sent << Sent{h.type(),    h.heure(),       -1,          h.typeHeure(),  h.CodeActi(),
                         h.CodeEle(), h.CodeCreneau(), h.bubbles(), h.cancelable(), h.isEnabled};
        });
        on->addEventListener(DateSelectorEvent::RETOUR, [this](Event& e) {
            auto& d = static_cast<DateSelectorEvent&>(e);
            sent << Sent{d.type(),    QDateTime(),     d.typeRetour(), d.typeHeure(),  d.CodeActi(),
                         d.CodeEle(), d.CodeCreneau(), d.bubbles(),    d.cancelable(), d.isEnabled};
        });
    }

private slots:
    void initTestCase() { PointageStyle::install(); }
    void init() {
        // The clock is set before the selector is built, because the selector takes its first time
        // from it at construction.
        Clock::set(QDateTime(QDate(2024, 3, 12), QTime(8, 0)));
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        row = new DispatchingWidget(window.get());
        // The row covers y 100 to 149, which leaves the point (5, 5) free for the test that
        // presses outside, and room below for the test that moves the row to y 300.
        row->setGeometry(0, 100, 800, 50);
        selector = new DateSelectorComponent(row);
        selector->setGeometry(400, 0, 50, 50);
        selector->setCodeActi("ACT");
        selector->setCodeEle("EL1");
        selector->setCodeCreneau(2);
        selector->setTypeHeure(HoraireChangeEvent::FIN);
        // Qt Test runs every test function and data row on the same object, so events of the
        // previous run would still be in the list.
        sent.clear();
        listen(row); // what bubbles up to the row
        window->show();
        // isVisible() holds for a child only while its ancestors are shown, so the checks on the
        // callout's buttons depend on the window being up.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Runs after each data row, even a failed one. The clock and the size class belong to the
    // whole process, so a test that changed them would otherwise alter the next.
    void cleanup() {
        window.reset();
        Clock::reset();
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }

    void itHoldsTheMomentOfItsConstructionAndShowsTheHourItIsGiven() {
        QCOMPARE(selector->time(), QDateTime(QDate(2024, 3, 12), QTime(8, 0)));
        // The selector already has a time here, yet its label is empty: only setTime() with a
        // valid time writes it.
        QCOMPARE(selector->text(), QString());
        QVERIFY(dynamic_cast<TextButtonSkin*>(ButtonSkin::of(selector)));
        QVERIFY(selector->isCreationComplete());
        selector->setTime(QDateTime(QDate(2024, 3, 12), QTime(7, 3)));
        QCOMPARE(selector->text(), QString("07:03"));
        selector->setTime(QDateTime());
        QVERIFY(!selector->time().isValid());
        QCOMPARE(selector->text(), QString("07:03")); // an empty time keeps the label
    }

    void itsCalloutHoldsOneRowOfFingerSizedButtonsAndTheSpinner() {
        QVERIFY(selector->openDropDown());
        const int side = tovakSkin::getInstance()->getbuttonHeight();
        QList<QWidget*> order;
        // Listed in the order expected from left to right, so that each widget can be compared
        // with the next one in the list.
        for (const char* name : {"btnCourant", "btnSave", "btnUndo", "btnRemove", "dtSp"}) {
            auto* w = selector->calloutContent()->findChild<QWidget*>(name);
            QVERIFY2(w && w->isVisible(), name);
            order << w;
        }
        // Stops at the fourth widget because each pass looks at its right-hand neighbour. The
        // spinner, last in the list, is thus checked for its place but need not be square. Centres
        // may differ by one pixel: QRect rounds them to whole numbers, so heights of 50 and 51
        // from the same top give 24 and 25.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(order[i]->width() >= side && order[i]->width() == order[i]->height());
            QVERIFY(qAbs(order[i]->geometry().center().y() - order[i + 1]->geometry().center().y()) <= 1);
            QVERIFY(order[i]->x() < order[i + 1]->x());
        }
        QCOMPARE(selector->dtSp()->displayFormat(), QString("HH:mm"));
    }

    void saveSendsTheSpinnersHourAndLeavesTheLabel() {
        selector->setTime(AT_1430);
        QCOMPARE(selector->text(), QString("14:30"));
        tap(selector);
        QVERIFY(selector->isDropDownOpen());
        QCOMPARE(selector->dtSp()->time(), QTime(14, 30));        // proposes its time
        Clock::set(QDateTime(QDate(2024, 3, 12), QTime(16, 10))); // the clock elsewhere
        // Three different hours are now in play: 14:30 in the selector, 16:10 on the clock and
        // 15:45 in the spinner. Only the last may be sent.
        selector->dtSp()->setTime(QTime(15, 45));
        tap(selector->btnSave());
        QVERIFY(!selector->isDropDownOpen());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].type, QString("ptgHoraireClick"));
        QCOMPARE(sent[0].heure, QDateTime(QDate(2024, 3, 12), QTime(15, 45)));
        QCOMPARE(sent[0].typeHeure, HoraireChangeEvent::FIN);
        QCOMPARE(sent[0].codeActi, QString("ACT"));
        QCOMPARE(sent[0].codeEle, QString("EL1"));
        QCOMPARE(sent[0].codeCreneau, 2);
        QVERIFY(sent[0].bubbles && sent[0].cancelable && sent[0].isEnabled);
        // Saving only announces the hour. The selector keeps its own time and label until someone
        // calls setTime(), so a refused hour needs no repair here.
        QCOMPARE(selector->text(), QString("14:30"));
        QCOMPARE(selector->time(), AT_1430);
    }

    // Typed digits set the hour and the minutes: at once when the callout
    // opens, or after a tap on the hours or on the minutes.
    void typedDigitsSetTheHourAndTheMinutes_data() {
        QTest::addColumn<QString>("tapped"); // "", "hours", "minutes"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("sent");
        // Four digits run through both parts: 18 fills the hours, the spinner moves on to the
        // minutes, and 45 fills them.
        QTest::newRow("as it opens") << ""
                                     << "1845" << QTime(18, 45);
        QTest::newRow("the hours tapped") << "hours"
                                          << "0905" << QTime(9, 5);
        // Only the minutes are typed, so the 14 of 14:30 must stay and the result is 14:45.
        QTest::newRow("the minutes tapped") << "minutes"
                                            << "45" << QTime(14, 45);
        // The 9 could still be the start of a longer entry. Tapping save must take it as it
        // stands, with the minutes of 14:30 kept, which gives 09:30.
        QTest::newRow("one digit, then save") << "hours"
                                              << "9" << QTime(9, 30);
    }
    void typedDigitsSetTheHourAndTheMinutes() {
        QFETCH(QString, tapped);
        QFETCH(QString, typed);
        // This local hides the member of the same name, hence this->sent further down.
        QFETCH(QTime, sent);
        selector->setTime(AT_1430);
        tap(selector);
        QVERIFY(selector->isDropDownOpen());
        QDateTimeEdit* spinner = selector->dtSp();
        // Focus may only arrive once the event loop has run, so it is waited for rather than
        // checked once.
        QTRY_VERIFY(spinner->hasFocus());
        if (!tapped.isEmpty()) {
            // Away from the part first, so that the tap has to choose it.
            spinner->setSelectedSection(tapped == "hours" ? QDateTimeEdit::MinuteSection
                                                          : QDateTimeEdit::HourSection);
            // Between the two digits of the part: "1|4:30" or "14:3|0".
            auto* field = spinner->findChild<QLineEdit*>();
            const int inside = tapped == "hours" ? 1 : 4;
            QPoint at;
            // Digit widths depend on the font, so the point is searched pixel by pixel. The first
            // hit ends the loop: a QPoint is null only when both coordinates are 0, and y is half
            // the field's height.
            for (int x = 0; x < field->width() && at.isNull(); ++x)
                if (field->cursorPositionAt(QPoint(x, field->height() / 2)) == inside)
                    at = QPoint(x, field->height() / 2);
            QVERIFY(!at.isNull());
            // The click goes to the inner line edit, since that is the widget lying under the
            // digits.
            QTest::mouseClick(field, Qt::LeftButton, {}, at);
        }
        QTest::keyClicks(spinner, typed);
        tap(selector->btnSave());
        QCOMPARE(this->sent.size(), 1);
        QCOMPARE(this->sent[0].heure.time(), sent);
    }

    // Each step of the spinner reacts over a finger's area in every class.
    void theSpinnersStepsAreFingerSized_data() {
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<int>("least");
        QTest::newRow("small") << tovakSkin::SMALL_SIZE << 30;
        QTest::newRow("medium") << tovakSkin::MEDIUM_SIZE << 40;
        QTest::newRow("big") << tovakSkin::BIG_SIZE << 40;
    }
    void theSpinnersStepsAreFingerSized() {
        QFETCH(int, sizeClass);
        QFETCH(int, least);
        tovakSkin::getInstance()->setCurrentSize(sizeClass);
        // The selector from init() was built in the medium class, so a new one is made once the
        // class under test is set. The row is already on screen, and a child added to a visible
        // parent stays hidden until show().
        auto* cell = new DateSelectorComponent(row);
        cell->setGeometry(100, 0, 50, 50);
        cell->setTime(AT_1430);
        cell->show();
        QVERIFY(cell->openDropDown());
        // Lets the callout's layout settle before its spinner is measured.
        QCoreApplication::processEvents();
        QDateTimeEdit* spinner = cell->dtSp();
        // The spinner's own style option is protected, so an equal one is filled by hand.
        // initFrom() copies only general widget state; the button symbols must be added because a
        // style may place the steps by them.
        QStyleOptionSpinBox option;
        option.initFrom(spinner);
        option.rect = spinner->rect();
        option.buttonSymbols = spinner->buttonSymbols();
        option.subControls = QStyle::SC_All;
        for (auto sub : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            const QRect step = spinner->style()->subControlRect(QStyle::CC_SpinBox, &option, sub, spinner);
            QVERIFY2(step.width() >= least && step.height() >= least,
                     qPrintable(QString("%1x%2").arg(step.width()).arg(step.height())));
            QVERIFY(spinner->rect().contains(step));
        }
        // A tap on the up step adds to the part chosen (the hours when it opens).
        const QRect up =
            spinner->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spinner);
        // The hours are the chosen part on opening, so one step takes 14:30 to 15:30.
        QTest::mouseClick(spinner, Qt::LeftButton, {}, up.center());
        QCOMPARE(spinner->time(), QTime(15, 30));
    }

    void nowSendsTheCurrentTime() {
        selector->setTime(AT_1430);
        QVERIFY(selector->openDropDown());
        // The clock moves from 08:00 to 09:05 while the callout is open, so the hour sent must be
        // read at the tap and not at the opening.
        Clock::set(QDateTime(QDate(2024, 3, 12), QTime(9, 5)));
        tap(selector->btnCourant());
        QVERIFY(!selector->isDropDownOpen());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].heure, QDateTime(QDate(2024, 3, 12), QTime(9, 5)));
        QCOMPARE(selector->text(), QString("14:30"));
    }

    void anEmptyTimeProposesNow() {
        selector->setTime(QDateTime());
        // Moved on from the 08:00 of construction: the proposal has to be read from the clock at
        // opening time.
        Clock::set(QDateTime(QDate(2024, 3, 12), QTime(10, 20)));
        QVERIFY(selector->openDropDown());
        QCOMPARE(selector->dtSp()->dateTime(), QDateTime(QDate(2024, 3, 12), QTime(10, 20)));
    }

    void undoAndRemoveEachSendOneReturn_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("typeRetour");
        QTest::addColumn<QString>("codeEle");
        QTest::newRow("undo") << "btnUndo" << DateSelectorEvent::UNDO << "EL1";
        QTest::newRow("remove") << "btnRemove" << DateSelectorEvent::REMOVE << "EL1";
        // An empty element code must travel in the event as it is, without blocking the tap.
        QTest::newRow("remove on an H activity") << "btnRemove" << DateSelectorEvent::REMOVE << "";
    }
    void undoAndRemoveEachSendOneReturn() {
        QFETCH(QString, button);
        QFETCH(int, typeRetour);
        QFETCH(QString, codeEle);
        selector->setCodeEle(codeEle);
        selector->setTime(AT_1430);
        QVERIFY(selector->openDropDown());
        tap(selector->calloutContent()->findChild<QPushButton*>(button));
        QVERIFY(!selector->isDropDownOpen());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].type, QString("DateSelectorRetour"));
        QCOMPARE(sent[0].typeRetour, typeRetour);
        QCOMPARE(sent[0].typeHeure, HoraireChangeEvent::FIN);
        QCOMPARE(sent[0].codeActi, QString("ACT"));
        QCOMPARE(sent[0].codeEle, codeEle);
        QCOMPARE(sent[0].codeCreneau, 2);
        // A return event leaves with isEnabled false, whereas the hour event sent by save has it
        // true.
        QVERIFY(sent[0].bubbles && sent[0].cancelable && !sent[0].isEnabled);
        QCOMPARE(selector->text(), QString("14:30"));
    }

    void disabledItNeitherOpensNorSends() {
        selector->setTime(AT_1430);
        selector->setEnabled(false);
        tap(selector);
        QVERIFY(!selector->isDropDownOpen());
        // Opening by code is refused as well as the tap, and the refusal is reported by the
        // returned false.
        QVERIFY(!selector->openDropDown());
        QVERIFY(!PopUpUtils::hasVisiblePopups(window.get()));
        QVERIFY(sent.isEmpty());
    }

    void itClosesWithNoEvent_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("press outside") << "press";
        QTest::newRow("selector hidden") << "hide";
        QTest::newRow("disabled") << "disable";
        QTest::newRow("rebound: listeners removed") << "unbind";
        QTest::newRow("rebound: another slot") << "slot";
        // This value has no test of its own below: it is the final else, so a new way of closing
        // needs its own branch before that one.
        QTest::newRow("row moved (recycled)") << "move";
    }
    void itClosesWithNoEvent() {
        QFETCH(QString, how);
        // Listens on the selector as well as on the row. The unbind case needs a listener there to
        // take away, and an event that did not bubble would still be noticed.
        listen(selector);
        QVERIFY(selector->openDropDown());
        if (how == "press")
            QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        else if (how == "hide")
            selector->hide();
        else if (how == "disable")
            selector->setEnabled(false);
        else if (how == "unbind")
            selector->removeAllEventListeners("ptgHoraireClick");
        else if (how == "slot")
            selector->setCodeCreneau(3);
        else
            row->move(0, 300);
        QVERIFY(!selector->isDropDownOpen());
        QVERIFY(!PopUpUtils::hasVisiblePopups(window.get()));
        QVERIFY(sent.isEmpty());
    }

    void aHiddenSelectorShownPlacedAndOpenedAtOnceStaysOpen() {
        // As a row does with a refused hour: show the selector, give it its place, open its callout.
        selector->hide();
        selector->setTime(AT_1430);
        selector->show();
        selector->setGeometry(500, 0, 60, 50);
        QVERIFY(selector->openDropDown());
        // Delivers what show() and setGeometry() left pending while the callout is open. Hiding or
        // moving closes a callout, so a late notice of either kind must not close this one.
        QCoreApplication::processEvents();
        QVERIFY(selector->isDropDownOpen());
        QCOMPARE(selector->dtSp()->time(), QTime(14, 30));
        // Writing the time it shows is no rebinding.
        selector->setTime(AT_1430.addSecs(60));
        // Unlike setCodeCreneau(), which changes the slot and closes the callout, a new time
        // leaves it open.
        QVERIFY(selector->isDropDownOpen());
    }

    void aTapInsideTheCalloutNeverReachesTheRowAsATap() {
        int rowTaps = 0;
        row->addEventListener(CalloutButton::CLICK, [&](Event&) { ++rowTaps; });
        tap(selector);
        QCOMPARE(rowTaps, 1); // the tap on the selector itself
        tap(selector->dtSp());
        tap(selector->btnSave());
        QCOMPARE(rowTaps, 1);
        // The save event itself did reach the row, so the unchanged tap count is not due to
        // bubbling being cut off altogether.
        QCOMPARE(sent.size(), 1);
    }

    void theReturnEventsCloneKeepsEveryField() {
        DateSelectorEvent event(DateSelectorEvent::RETOUR, DateSelectorEvent::REMOVE, HoraireChangeEvent::FIN,
                                "ACT", "", 4);
        // Not a constructor argument, so a clone that only passed the arguments on again would
        // lose it.
        event.isEnabled = true;
        const std::unique_ptr<Event> copy = event.clone();
        auto* c = dynamic_cast<DateSelectorEvent*>(copy.get());
        QVERIFY(c);
        QCOMPARE(c->type(), QString("DateSelectorRetour"));
        // Compared with plain numbers although the event was built from the constants, which also
        // pins REMOVE and FIN to 1.
        QCOMPARE(c->typeRetour(), 1);
        QCOMPARE(c->typeHeure(), 1);
        QCOMPARE(c->CodeActi(), QString("ACT"));
        QCOMPARE(c->CodeEle(), QString(""));
        QCOMPARE(c->CodeCreneau(), 4);
        QVERIFY(c->isEnabled);
        QVERIFY(c->bubbles() && c->cancelable());
        QVERIFY(!DateSelectorEvent("x", 0, 0, "", "", 0).isEnabled);
    }

    // POINTAGE_RENDER_DIR=/some/dir: a selector at 14:30 and its open callout per size class.
    void render_data() {
        QTest::addColumn<int>("sizeClass");
        QTest::newRow("small") << tovakSkin::SMALL_SIZE;
        QTest::newRow("medium") << tovakSkin::MEDIUM_SIZE;
        QTest::newRow("big") << tovakSkin::BIG_SIZE;
    }
    void render() {
        QFETCH(int, sizeClass);
        // Without the variable the test is skipped, so ordinary runs write no pictures.
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        if (dir.isEmpty())
            QSKIP("no render folder");
        tovakSkin::getInstance()->setCurrentSize(sizeClass);
        const int side = tovakSkin::getInstance()->getbuttonHeight();
        QWidget screen;
        screen.resize(500, 300);
        // Owned by the screen on the stack, which deletes it when the function ends.
        auto* cell = new DateSelectorComponent(&screen);
        cell->setGeometry(150, 20, side, side);
        cell->setTime(AT_1430);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        cell->grab().save(QString("%1/selector_%2.png").arg(dir, QTest::currentDataTag()));
        QVERIFY(cell->openDropDown());
        // grab() draws a widget with its children. The callout is wider than the cell, so this
        // picture is taken from the whole screen.
        screen.grab().save(QString("%1/selector_open_%2.png").arg(dir, QTest::currentDataTag()));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the generated moc code has to be included
// after it.
POINTAGE_TEST_MAIN(TestDateSelector)
#include "tst_dateselector.moc"
