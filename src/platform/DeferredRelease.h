#pragma once

#include <memory>

// Keeps objects that are let go of while they may still be on the stack (a
// store whose own event is being dispatched) until it is safe to free them:
// when the outermost delivery of a queued outcome has returned, or, when
// none is running, at the event loop's next turn. UI thread only.
class DeferredRelease {
public:
    static void keep(std::shared_ptr<void> object);

    // Marks the delivery of a queued outcome, called from the event loop:
    // what was kept during it is freed when the outermost delivery ends.
    class Delivery {
    public:
        Delivery();
        ~Delivery();
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
    };

private:
    static void releaseAll();
};
