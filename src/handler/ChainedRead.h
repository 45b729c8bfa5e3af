#pragma once

#include "platform/DeferredRelease.h"
#include "platform/Event.h"
#include "platform/EventDispatcher.h"

#include <QString>
#include <functional>
#include <memory>

// The record level of a chained asynchronous read: a record (a child, an
// activity, a sub-item) has a new store of the level below read its list, takes
// that list on "result" and passes the outcome on from itself, "result" or
// "error" alike, unchanged.
//
// The store belongs to this object while it reads: dropping the record drops
// the store and the read it has outstanding, after which nothing of that read
// calls anybody. A store that has answered is let go once the answer has
// travelled up (a day's reading would otherwise keep thousands of them).
template <typename Store> class ChainedRead {
public:
    ChainedRead() = default;
    // A copied record starts with no read of its own.
    ChainedRead(const ChainedRead&) {}
    ChainedRead& operator=(const ChainedRead&) { return *this; }

    // read starts the store's reader; take copies the store's list into the record.
    void start(EventDispatcher& record, const std::function<void(Store&)>& read,
               std::function<void(Store&)> take) {
        m_store = std::make_shared<Store>();
        Store* store = m_store.get();
        EventDispatcher* target = &record;
        // Both listeners live in the store, which never outlives this object:
        // the pointers they hold cannot dangle.
        m_resultToken =
            store->addEventListener(QStringLiteral("result"), [this, store, target, take](Event& e) {
                detach(*store);
                take(*store);
                // The store is on the stack of this very event: it goes after it.
                DeferredRelease::keep(std::move(m_store));
                target->dispatchEvent(e);
            });
        m_errorToken = store->addEventListener(QStringLiteral("error"), [this, store, target](Event& e) {
            detach(*store);
            target->dispatchEvent(e);
        });
        read(*store);
    }

private:
    void detach(Store& store) {
        store.removeEventListener(m_resultToken);
        store.removeEventListener(m_errorToken);
    }

    std::shared_ptr<Store> m_store;
    EventDispatcher::Token m_resultToken = 0;
    EventDispatcher::Token m_errorToken = 0;
};
