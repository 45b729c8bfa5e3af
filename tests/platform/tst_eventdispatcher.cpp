/*
 * Pins down how events reach listeners: registration and removal, the order of a dispatch, the
 * climb through parent widgets, and what happens when listeners or owners change things midway.
 * Each test builds its own dispatchers and lets listeners write into local variables, read as soon
 * as dispatchEvent returns, so delivery has to be synchronous. The handler given to UncaughtErrors
 * is the one state that outlives a dispatcher, and the test that installs it clears it again.
 */
#include "TestSupport.h"
#include "platform/EventDispatcher.h"
#include "platform/UncaughtErrors.h"

#include <QWidget>

namespace {
// A widget that takes part in the event model, as the grid's rows and screens do.
class DispatchingWidget : public QWidget, public EventDispatcher {
public:
    using QWidget::QWidget;
};

class NamedEvent : public Event {
public:
    NamedEvent(const QString& type, int payload, bool bubbles = false)
        : Event(type, bubbles), payload(payload) {}
    // Copies the whole object as its own type; a copy made as a plain Event would lose the payload
    // that redispatchDeliversACopy reads through a cast.
    std::unique_ptr<Event> clone() const override { return std::make_unique<NamedEvent>(*this); }
    int payload;
};
} // namespace

class TestEventDispatcher : public QObject {
    Q_OBJECT
private slots:
    void listenersRunInOrderAndTwiceWhenAddedTwice() {
        EventDispatcher d;
        QStringList calls;
        auto a = [&](Event&) { calls << "a"; };
        d.addEventListener("x", a);
        d.addEventListener("x", [&](Event&) { calls << "b"; });
        // The same callable added again is a second registration with its own place, hence "a"
        // both before and after "b".
        d.addEventListener("x", a);
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, QStringList({"a", "b", "a"}));
    }

    void removalByTokenOwnerAndType() {
        EventDispatcher d;
        int x = 0, y = 0;
        QObject owner;
        // The steps of 1 and 10 tell the two listeners apart: x is 10 after the first dispatch, so
        // only the owner's ran.
        auto t = d.addEventListener("x", [&](Event&) { ++x; });
        d.addEventListener(
            "x", [&](Event&) { x += 10; }, &owner);
        d.addEventListener(
            "y", [&](Event&) { ++y; }, &owner);
        QVERIFY(d.removeEventListener(t));
        QVERIFY(!d.removeEventListener(t));
        d.dispatchEvent(Event("x"));
        QCOMPARE(x, 10);
        // The count covers the owner's "x" listener alone; its "y" listener remains until the
        // removal by type.
        QCOMPARE(d.removeEventListener("x", ListenerOwner(&owner)), 1);
        d.dispatchEvent(Event("x"));
        QCOMPARE(x, 10);
        d.removeAllEventListeners("y");
        d.dispatchEvent(Event("y"));
        QCOMPARE(y, 0);
        d.addEventListener("x", [&](Event&) { ++x; });
        d.addEventListener("y", [&](Event&) { ++y; });
        d.removeAllEventListeners();
        QVERIFY(!d.hasEventListener("x") && !d.hasEventListener("y"));
    }

    // An owner may be a plain QObject, an object held by a shared pointer, or a widget that is
    // itself a dispatcher; the end of each must end its registration.
    void destroyedOwnerIsDropped() {
        EventDispatcher d;
        int calls = 0;
        auto owner = std::make_unique<QObject>();
        d.addEventListener(
            "x", [&](Event&) { ++calls; }, owner.get());
        auto shared = std::make_shared<int>(1);
        // The registration must not keep the object alive, or the reset below would leave this
        // listener in place.
        d.addEventListener(
            "x", [&](Event&) { ++calls; }, ListenerOwner(shared));
        auto widget = std::make_unique<DispatchingWidget>();
        d.addEventListener(
            "x", [&](Event&) { ++calls; }, widget.get());
        owner.reset();
        shared.reset();
        widget.reset();
        // Asked before any dispatch, so a dead owner's listener must already count as gone and not
        // wait for an event to clear it.
        QVERIFY(!d.hasEventListener("x"));
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, 0);
    }

    void dispatchWorksOnSnapshot() {
        EventDispatcher d;
        QStringList calls;
        // Declared ahead of its registration because the first listener captures it by reference;
        // it has its value by the time of the dispatch.
        EventDispatcher::Token second = 0;
        d.addEventListener("x", [&](Event&) {
            calls << "first";
            d.addEventListener("x", [&](Event&) { calls << "added"; });
            d.removeEventListener(second);
        });
        second = d.addEventListener("x", [&](Event&) { calls << "second"; });
        d.dispatchEvent(Event("x"));
        // A listener added during a dispatch waits for the next one, while a removed one is
        // skipped even though its turn had not come.
        QCOMPARE(calls, QStringList({"first"}));
        calls.clear();
        // The first listener adds yet another "added" here, which also waits, so only the one from
        // the previous dispatch is heard.
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, QStringList({"first", "added"}));
    }

    void bubblesUpTheDisplayTreeAndStops() {
        DispatchingWidget top;
        QWidget plain(&top);
        // The plain widget between middle and top is no dispatcher; the climb has to pass over it
        // and go on.
        DispatchingWidget middle(&plain);
        DispatchingWidget leaf(&middle);
        QStringList seen;
        top.addEventListener("b", [&](Event& e) {
            seen << "top";
            QCOMPARE(e.target(), static_cast<EventDispatcher*>(&leaf));
            QCOMPARE(e.currentTarget(), static_cast<EventDispatcher*>(&top));
        });
        middle.addEventListener("b", [&](Event&) { seen << "middle"; });
        leaf.dispatchEvent(Event("b", true));
        QCOMPARE(seen, QStringList({"middle", "top"}));

        seen.clear();
        leaf.dispatchEvent(Event("b", false));
        QCOMPARE(seen, QStringList());

        // Added after the "middle" listener, so that one still runs; the stop then silences both
        // "after-stop" on the same widget and top above it.
        middle.addEventListener("b", [&](Event& e) { e.stopImmediatePropagation(); });
        middle.addEventListener("b", [&](Event&) { seen << "after-stop"; });
        leaf.dispatchEvent(Event("b", true));
        QCOMPARE(seen, QStringList({"middle"}));
        // willTrigger counts listeners on ancestors, hasEventListener only the widget's own, of
        // which leaf has none.
        QVERIFY(top.willTrigger("b") && leaf.willTrigger("b") && !leaf.hasEventListener("b"));
    }

    void redispatchDeliversACopy() {
        DispatchingWidget parent;
        DispatchingWidget child(&parent);
        EventDispatcher source;
        const Event* original = nullptr;
        const Event* received = nullptr;
        int payload = 0;
        // Sends on an event that is still being delivered, so child must dispatch a copy, whose
        // target is child and not source.
        source.addEventListener("q", [&](Event& e) { child.dispatchEvent(e); });
        parent.addEventListener("q", [&](Event& e) {
            received = &e;
            payload = static_cast<NamedEvent&>(e).payload;
            QCOMPARE(e.target(), static_cast<EventDispatcher*>(&child));
        });
        NamedEvent event("q", 42, true);
        original = &event;
        source.dispatchEvent(event);
        // Only the addresses are compared, as the copy may be gone once the dispatch has returned.
        QVERIFY(received && received != original);
        QCOMPARE(payload, 42);
    }

    void cancelableEvents() {
        EventDispatcher d;
        d.addEventListener("c", [](Event& e) { e.preventDefault(); });
        QVERIFY(!d.dispatchEvent(Event("c", false, true)));
        // preventDefault has no effect on an event not created cancelable, so the dispatch still
        // returns true.
        QVERIFY(d.dispatchEvent(Event("c", false, false)));
    }

    void untakenErrorEventIsReported() {
        QStringList reported;
        static int key;
        UncaughtErrors::install(&key, [&](UncaughtErrors::Kind k, const QString& t) {
            QCOMPARE(k, UncaughtErrors::Kind::ErrorEvent);
            reported << t;
        });
        EventDispatcher d;
        d.dispatchEvent(ErrorTextEvent("error", "boom"));
        // An empty listener is enough for the error to count as taken.
        d.addEventListener("error", [](Event&) {});
        d.dispatchEvent(ErrorTextEvent("error", "taken"));
        // Cleared before the checks, because a failing one returns at once and would leave a
        // handler that refers to this function's locals.
        UncaughtErrors::clearForTests();
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains("boom"));
    }

    void listenerMayDestroyTheDispatcher() {
        auto d = std::make_unique<EventDispatcher>();
        int after = 0;
        // Destroys the dispatcher while its own dispatchEvent is running; the dispatch must then
        // stop without touching the object or calling the second listener.
        d->addEventListener("x", [&](Event&) { d.reset(); });
        d->addEventListener("x", [&](Event&) { ++after; });
        d->dispatchEvent(Event("x"));
        QCOMPARE(after, 0);
    }
};

POINTAGE_TEST_MAIN(TestEventDispatcher)
#include "tst_eventdispatcher.moc"
