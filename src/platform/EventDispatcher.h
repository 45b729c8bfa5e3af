#pragma once

#include "platform/Event.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

// Who a listener belongs to: when the owner is destroyed its listeners are
// dropped, and removeListenersOf() detaches them all at once.
class ListenerOwner {
public:
    ListenerOwner() = default;
    ListenerOwner(const QObject* object) : m_kind(object ? Object : None), m_object(object) {}
    template <typename T>
    ListenerOwner(const std::shared_ptr<T>& shared)
        : m_kind(shared ? Shared : None), m_shared(std::static_pointer_cast<const void>(shared)),
          m_key(shared.get()) {}
    ListenerOwner(const class EventDispatcher* dispatcher);
    // A widget that is a dispatcher too is owned as the widget.
    template <typename W,
              std::enable_if_t<std::is_base_of_v<QObject, W> && std::is_base_of_v<class EventDispatcher, W>,
                               int> = 0>
    ListenerOwner(const W* widget) : ListenerOwner(static_cast<const QObject*>(widget)) {}

    bool isNone() const { return m_kind == None; }
    bool isGone() const;
    bool sameAs(const ListenerOwner& other) const;

private:
    enum Kind { None, Object, Shared, Dispatcher };
    Kind m_kind = None;
    QPointer<const QObject> m_object;
    std::weak_ptr<const void> m_shared;
    const void* m_key = nullptr;
};

// Listener registry and dispatch of the event model. Listeners run per type in
// the order added (one added twice runs twice); a dispatch works on a copy of
// the list taken when it starts. Bubbling events then reach the dispatchers
// above the target in the display tree (the QWidget parent chain).
class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;
    using Token = quint64;

    EventDispatcher();
    EventDispatcher(const EventDispatcher&);
    EventDispatcher& operator=(const EventDispatcher&);
    virtual ~EventDispatcher();

    Token addEventListener(const QString& type, Listener listener, ListenerOwner owner = {});
    bool removeEventListener(Token token);
    // Removes the listeners of one type that the owner added.
    int removeEventListener(const QString& type, const ListenerOwner& owner);
    int removeListenersOf(const ListenerOwner& owner);
    // One type, or every type when the type is empty.
    void removeAllEventListeners(const QString& type = QString());

    bool hasEventListener(const QString& type) const;
    // True when this dispatcher or one above it in the display tree listens.
    bool willTrigger(const QString& type) const;
    int listenerCount(const QString& type) const;

    // Returns false when a cancelable event was cancelled. An event that was
    // dispatched before (a listener passing on what it received) is
    // dispatched as its clone().
    bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(static_cast<Event&>(event)); }

    // The next dispatcher up the display tree, for bubbling.
    virtual EventDispatcher* bubbleParent() const;

    std::weak_ptr<void> lifeToken() const { return m_life; }

private:
    struct Entry {
        Token token;
        QString type;
        Listener listener;
        ListenerOwner owner;
        bool removed = false;
    };
    using EntryList = QList<std::shared_ptr<Entry>>;

    bool deliver(Event& event, bool atTarget);
    void drop(qsizetype index);

    // Every listener in the order added, whatever its type: a dispatcher
    // holds a few, and many dispatchers (a statement, a record) live briefly,
    // so one flat list costs less than tables per type.
    EntryList m_listeners;
    std::shared_ptr<char> m_life;
    static Token s_nextToken;
};
