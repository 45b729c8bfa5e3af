/*
 * Checks that the events a record sends out keep their data and flags when they are cloned or
 * passed on. A record dispatches to its listeners, a row's listener dispatches the same event
 * again on the row, and a bubbling event then climbs to the screen through the widget parents.
 * Because the event was already in dispatch at the record, what travels on from the row is a
 * clone, so a field that clone() forgets is lost to the screen.
 */
#include "TestSupport.h"
#include "comps/ptgPresenceButton.h"
#include "events/ErreurEvent.h"
#include "events/HoraireChangeEvent.h"
#include "events/QuestionEvent.h"
#include "events/ptgChangeEvent.h"
#include "model/ptgPresence.h"

#include <QWidget>

namespace {
// Stands for a screen and for a grid row inside it: widgets of the display tree.
class DispatchingWidget : public QWidget, public EventDispatcher {
public:
    using QWidget::QWidget;
};

// Shared by the clone checks. Slot 3 and the enabled flag differ from 0 and false, the values an
// untouched field would hold, so a clone that drops one of them fails here. A failing check leaves
// this helper only; the calling test is marked failed but goes on.
void verifyCell(const CellEvent& e) {
    QCOMPARE(e.CodeActi(), QString("A1"));
    QCOMPARE(e.CodeEle(), QString("D2"));
    QCOMPARE(e.CodeCreneau(), 3);
    QVERIFY(e.isEnabled);
}
} // namespace

class TestRecordEvents : public QObject {
    Q_OBJECT
private slots:
    void flagsAndDefaults() {
        // The last argument, isEnabled, is left out to show that it defaults to false. This type
        // alone of the four neither bubbles nor can be cancelled.
        ptgChangeEvent change(ptgChangeEvent::ENABLE_CHANGED, true, "A1", "E1", 0);
        QCOMPARE(change.type(), QString("ptgChange"));
        QVERIFY(!change.bubbles() && !change.cancelable() && !change.isEnabled);

        HoraireChangeEvent hour("ptgHoraireClick", QDateTime(), HoraireChangeEvent::FIN, "A1", "E1", 0);
        QVERIFY(hour.bubbles() && hour.cancelable() && !hour.isEnabled);
        QCOMPARE(HoraireChangeEvent::DEBUT, 0);
        QCOMPARE(HoraireChangeEvent::FIN, 1);

        ErreurEvent error("ptgHoraireErreur", "", HoraireChangeEvent::DEBUT, "A1", "E1", 0);
        QVERIFY(error.bubbles() && error.cancelable());
        QVERIFY(!error.isErrorEvent()); // a message for the user, not an uncaught error

        QuestionEvent question("ptgPresenceQuestion", "?", "A1", "E1", 0, nullptr, nullptr, false);
        QVERIFY(question.bubbles() && question.cancelable());
    }

    void clonesCarryEveryField() {
        auto record = std::make_shared<ptgPresence>();
        ptgPresenceButton box;
        const QDateTime nine(QDate(2020, 3, 5), QTime(9, 0));

        ptgChangeEvent change("ptgButtonClick", true, "A1", "D2", 3, true);
        // clone() answers with a base Event pointer. The dynamic_cast gives null if a subclass did
        // not override clone() and the copy was built as its parent type.
        auto changeCopy = change.clone();
        auto* c = dynamic_cast<ptgChangeEvent*>(changeCopy.get());
        QVERIFY(c);
        QCOMPARE(c->type(), QString("ptgButtonClick"));
        QVERIFY(c->indice());
        QVERIFY(!c->bubbles() && !c->cancelable());
        verifyCell(*c);

        QuestionEvent question("ptgPresenceQuestion", "Souhaitez-vous annuler la valeur du pointage ?", "A1",
                               "D2", 3, record, &box, true, true);
        auto questionCopy = question.clone();
        auto* q = dynamic_cast<QuestionEvent*>(questionCopy.get());
        QVERIFY(q);
        QCOMPARE(q->msgQuestion(), QString("Souhaitez-vous annuler la valeur du pointage ?"));
        // The clone shares the record instead of copying it: both pointers must name the same
        // object.
        QCOMPARE(q->objPtg(), std::shared_ptr<ptg>(record));
        QCOMPARE(q->objGraphPtg(), &box);
        QVERIFY(q->valPtg());
        QVERIFY(q->bubbles() && q->cancelable());
        verifyCell(*q);

        HoraireChangeEvent hour("ptgHoraireChange", nine, HoraireChangeEvent::FIN, "A1", "D2", 3, true);
        auto hourCopy = hour.clone();
        auto* h = dynamic_cast<HoraireChangeEvent*>(hourCopy.get());
        QVERIFY(h);
        QCOMPARE(h->heure(), nine);
        QCOMPARE(h->typeHeure(), HoraireChangeEvent::FIN);
        QVERIFY(h->bubbles() && h->cancelable());
        verifyCell(*h);

        ErreurEvent error("ptgHoraireErreur", "Veuillez positionner l'heure de début avant l'heure de fin",
                          HoraireChangeEvent::FIN, "A1", "D2", 3, true);
        auto errorCopy = error.clone();
        auto* e = dynamic_cast<ErreurEvent*>(errorCopy.get());
        QVERIFY(e);
        QCOMPARE(e->msgErreur(), QString("Veuillez positionner l'heure de début avant l'heure de fin"));
        QCOMPARE(e->typeHeure(), HoraireChangeEvent::FIN);
        QVERIFY(e->bubbles() && e->cancelable());
        verifyCell(*e);
    }

    void questionPassedOnByARowReachesTheScreenAsACopy() {
        // The screen is on the stack and owns row and box through the QWidget parent link, which
        // is also the path the event climbs.
        DispatchingWidget screen;
        auto* row = new DispatchingWidget(&screen);
        auto* box = new ptgPresenceButton(row);
        auto record = std::make_shared<ptgPresence>();

        // The row listens to its record and passes the question on, as the grid does.
        record->addEventListener(
            "ptgPresenceQuestion", [row](Event& e) { row->dispatchEvent(e); }, static_cast<QObject*>(row));
        QuestionEvent question("ptgPresenceQuestion", "Souhaitez-vous annuler la valeur du pointage ?", "A1",
                               "D2", 3, record, box, false, true);
        // Starts as true so that the later check passes only if the screen's listener ran and saw
        // another object than the one dispatched.
        bool original = true;
        std::unique_ptr<Event> seen;
        EventDispatcher* seenTarget = nullptr;
        screen.addEventListener("ptgPresenceQuestion", [&](Event& e) {
            original = &e == &question;
            // Cloned once more because the event handed to a listener belongs to the dispatch,
            // while the checks come after it.
            seen = e.clone();
            seenTarget = e.target();
        });
        // Runs the whole chain before it returns: record, row, screen. The checks below need no
        // event loop.
        record->dispatchEvent(question);

        QVERIFY(seen);
        QVERIFY(!original); // a copy travels on
        // The copy begins a new dispatch at the row, so its target is the row and not the record.
        QCOMPARE(seenTarget, static_cast<EventDispatcher*>(row));
        auto* q = dynamic_cast<QuestionEvent*>(seen.get());
        QVERIFY(q);
        QCOMPARE(q->msgQuestion(), question.msgQuestion());
        QCOMPARE(q->objPtg(), std::shared_ptr<ptg>(record));
        QCOMPARE(q->objGraphPtg(), box);
        QVERIFY(!q->valPtg());
        verifyCell(*q);
    }

    void presenceChangePassedOnByARowStaysInTheRow() {
        DispatchingWidget screen;
        auto* row = new DispatchingWidget(&screen);
        auto record = std::make_shared<ptgPresence>();
        int atRow = 0, atScreen = 0;
        record->addEventListener(
            ptgChangeEvent::ENABLE_CHANGED, [row](Event& e) { row->dispatchEvent(e); },
            static_cast<QObject*>(row));
        row->addEventListener(ptgChangeEvent::ENABLE_CHANGED, [&](Event&) { ++atRow; });
        screen.addEventListener(ptgChangeEvent::ENABLE_CHANGED, [&](Event&) { ++atScreen; });
        // The row's own listener counts 1 because the second dispatch starts there; the screen
        // stays at 0 because this type does not bubble.
        record->dispatchEvent(ptgChangeEvent(ptgChangeEvent::ENABLE_CHANGED, true, "A1", "E1", 0, true));
        QCOMPARE(atRow, 1);
        QCOMPARE(atScreen, 0);
    }

    void errorPassedOnByARowReachesTheScreen() {
        DispatchingWidget screen;
        auto* row = new DispatchingWidget(&screen);
        auto record = std::make_shared<ptgPresence>();
        QString message;
        // -1 is neither DEBUT (0) nor FIN (1), so a listener that did not run cannot pass as
        // DEBUT.
        int typeHeure = -1;
        record->addEventListener(
            "ptgHoraireErreur", [row](Event& e) { row->dispatchEvent(e); }, static_cast<QObject*>(row));
        screen.addEventListener("ptgHoraireErreur", [&](Event& e) {
            auto& err = static_cast<ErreurEvent&>(e);
            message = err.msgErreur();
            typeHeure = err.typeHeure();
        });
        record->dispatchEvent(ErreurEvent("ptgHoraireErreur",
                                          "Vous ne pouvez pas annuler l'heure début avant "
                                          "l'heure de fin.",
                                          HoraireChangeEvent::DEBUT, "A1", "E1", 0, true));
        QCOMPARE(message, QString("Vous ne pouvez pas annuler l'heure début avant l'heure de fin."));
        QCOMPARE(typeHeure, HoraireChangeEvent::DEBUT);
    }

    void questionDoesNotKeepADestroyedCheckBox() {
        auto box = std::make_unique<ptgPresenceButton>();
        QuestionEvent question("ptgPresenceQuestion", "?", "A1", "E1", 0, nullptr, box.get(), true);
        QCOMPARE(question.objGraphPtg(), box.get());
        // After this the address is dead. The question has to notice the destruction by itself and
        // answer null, and a clone taken afterwards must start from that null instead of the old
        // address.
        box.reset();
        QVERIFY(!question.objGraphPtg());
        auto copy = question.clone();
        QVERIFY(!static_cast<QuestionEvent*>(copy.get())->objGraphPtg());
    }
};

POINTAGE_TEST_MAIN(TestRecordEvents)
#include "tst_recordevents.moc"
