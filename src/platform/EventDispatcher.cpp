/*
 * Keeps listeners in one flat list and runs those that match an event, first on the target, then
 * up the parent chain when the event bubbles. A listener may remove others, or destroy owners and
 * dispatchers, in mid-dispatch: shared entries with a removed flag and weak life tokens let the
 * loops notice it before they touch what is gone. An error event that no listener took ends in
 * UncaughtErrors.
 */
#include "platform/EventDispatcher.h"

#include "platform/UncaughtErrors.h"

#include <QObject>
#include <QVarLengthArray>

EventDispatcher::Token EventDispatcher::s_nextToken = 1;

ListenerOwner::ListenerOwner(const EventDispatcher* dispatcher)
    : m_kind(dispatcher ? Dispatcher : None), m_key(dispatcher) {
    // Only a weak reference is kept: the shared pointer that lock() gives dies with the statement,
    // so owning listeners does not prolong the life token.
    if (dispatcher)
        m_shared = std::static_pointer_cast<const void>(dispatcher->lifeToken().lock());
}

bool ListenerOwner::isGone() const {
    switch (m_kind) {
    case None:
        return false;
    case Object:
        return m_object.isNull();
    case Shared:
    case Dispatcher:
        return m_shared.expired();
    }
    return false;
}

// Listeners without an owner match nothing, not even each other; they are removed by token or by
// type. An Object owner has a null key, so it never equals a Shared or Dispatcher one.
bool ListenerOwner::sameAs(const ListenerOwner& other) const {
    if (m_kind == None || other.m_kind == None)
        return false;
    if (m_kind == Object && other.m_kind == Object)
        return m_object == other.m_object;
    return m_key && m_key == other.m_key;
}

// The char's value means nothing. The dispatcher is its one lasting owner, so the tokens handed
// out expire when it dies.
EventDispatcher::EventDispatcher() : m_life(std::make_shared<char>(0)) {}

// A copy is a new dispatcher: it takes none of the listeners.
EventDispatcher::EventDispatcher(const EventDispatcher&) : m_life(std::make_shared<char>(0)) {}

EventDispatcher& EventDispatcher::operator=(const EventDispatcher&) {
    return *this;
}

EventDispatcher::~EventDispatcher() = default;

// Tokens come from one counter shared by all dispatchers, so a token given to the wrong dispatcher
// finds nothing to remove.
EventDispatcher::Token EventDispatcher::addEventListener(const QString& type, Listener listener,
                                                         ListenerOwner owner) {
    auto entry = std::make_shared<Entry>();
    entry->token = s_nextToken++;
    entry->type = type;
    entry->listener = std::move(listener);
    entry->owner = std::move(owner);
    m_listeners.append(entry);
    return entry->token;
}

void EventDispatcher::drop(qsizetype index) {
    // A dispatch under way may still hold this entry in its snapshot; the flag is what keeps it
    // from running.
    m_listeners[index]->removed = true;
    m_listeners.removeAt(index);
    // Records get listeners from every row they are shown in: an emptied
    // list gives its memory back.
    if (m_listeners.isEmpty())
        m_listeners = {};
}

bool EventDispatcher::removeEventListener(Token token) {
    for (qsizetype i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i]->token == token) {
            drop(i);
            return true;
        }
    }
    return false;
}

int EventDispatcher::removeEventListener(const QString& type, const ListenerOwner& owner) {
    int count = 0;
    // From the end, since drop() shifts the entries after the removed one.
    for (qsizetype i = m_listeners.size() - 1; i >= 0; --i) {
        if (m_listeners[i]->type == type && m_listeners[i]->owner.sameAs(owner)) {
            drop(i);
            ++count;
        }
    }
    return count;
}

int EventDispatcher::removeListenersOf(const ListenerOwner& owner) {
    int count = 0;
    for (qsizetype i = m_listeners.size() - 1; i >= 0; --i) {
        if (m_listeners[i]->owner.sameAs(owner)) {
            drop(i);
            ++count;
        }
    }
    return count;
}

void EventDispatcher::removeAllEventListeners(const QString& type) {
    for (qsizetype i = m_listeners.size() - 1; i >= 0; --i)
        if (type.isEmpty() || m_listeners[i]->type == type)
            drop(i);
}

// Entries of a destroyed owner stay in the list until a delivery meets them, so they are left out
// of the count.
int EventDispatcher::listenerCount(const QString& type) const {
    int count = 0;
    for (const auto& entry : m_listeners)
        if (entry->type == type && !entry->owner.isGone())
            ++count;
    return count;
}

bool EventDispatcher::hasEventListener(const QString& type) const {
    return listenerCount(type) > 0;
}

bool EventDispatcher::willTrigger(const QString& type) const {
    for (const EventDispatcher* d = this; d; d = d->bubbleParent())
        if (d->hasEventListener(type))
            return true;
    return false;
}

EventDispatcher* EventDispatcher::bubbleParent() const {
    // A dispatcher that is no QObject has no parent chain; parents that are no dispatchers are
    // stepped over.
    const auto* object = dynamic_cast<const QObject*>(this);
    if (!object)
        return nullptr;
    for (QObject* parent = object->parent(); parent; parent = parent->parent())
        if (auto* d = dynamic_cast<EventDispatcher*>(parent))
            return d;
    return nullptr;
}

bool EventDispatcher::deliver(Event& event, bool /*atTarget*/) {
    // Listeners added or removed while the event runs do not change this dispatch,
    // except that a removed listener that has not run yet no longer runs.
    QVarLengthArray<std::shared_ptr<Entry>, 8> snapshot;
    for (const auto& entry : m_listeners)
        if (entry->type == event.type())
            snapshot.append(entry);
    if (snapshot.isEmpty())
        return false;
    bool delivered = false;
    std::weak_ptr<void> life = m_life;
    for (const auto& entry : snapshot) {
        if (entry->removed)
            continue;
        if (entry->owner.isGone()) {
            // Removed by token, because positions in the snapshot differ from those in the list.
            removeEventListener(entry->token);
            continue;
        }
        delivered = true;
        event.setCurrentTarget(this);
        entry->listener(event);
        if (life.expired())
            return true; // the listener destroyed this dispatcher
        if (event.isImmediatePropagationStopped())
            break;
    }
    return delivered;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // An event that was dispatched already travels on as a copy.
    if (event.m_dispatched) {
        // The clone starts with m_dispatched false, so this recurses once. The result is the
        // copy's, and cancelling the copy leaves the original as it was.
        std::unique_ptr<Event> copy = event.clone();
        return dispatchEvent(*copy);
    }
    event.m_dispatched = true;
    event.setTarget(this);
    std::weak_ptr<void> life = m_life;
    bool taken = deliver(event, true);
    if (event.bubbles() && !event.isPropagationStopped() && !life.expired()) {
        // The chain above is taken when bubbling starts.
        QList<std::pair<EventDispatcher*, std::weak_ptr<void>>> chain;
        // Tokens are stored with the pointers because a listener lower down may destroy a
        // dispatcher further up.
        for (EventDispatcher* d = bubbleParent(); d; d = d->bubbleParent())
            chain.append({d, d->lifeToken()});
        for (auto& [d, dlife] : chain) {
            if (dlife.expired())
                continue;
            // deliver() stands first: placed after the || it would be skipped once taken is true.
            taken = d->deliver(event, false) || taken;
            if (event.isPropagationStopped())
                break;
        }
    }
    event.setCurrentTarget(nullptr);
    // taken covers the whole chain, so a listener on a parent is enough for the error to count as
    // handled.
    if (!taken && event.isErrorEvent())
        UncaughtErrors::reportErrorEvent(event.toString());
    return !event.isDefaultPrevented();
}
