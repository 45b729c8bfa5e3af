/*
 * Carries an event's type, flags and outcome from listener to listener while a dispatcher moves it
 * along. EventDispatcher sets the target and current target through the private setters; each is a
 * raw pointer stored beside that dispatcher's life token, and the accessors test the token before
 * giving the pointer out.
 */
#include "platform/Event.h"

#include "platform/EventDispatcher.h"

Event::Event(const QString& type, bool bubbles, bool cancelable)
    : m_type(type), m_bubbles(bubbles), m_cancelable(cancelable) {}

// A copy starts afresh: no target, nothing stopped or cancelled.
Event::Event(const Event& other)
    : m_type(other.m_type), m_bubbles(other.m_bubbles), m_cancelable(other.m_cancelable) {}

Event::~Event() = default;

// Once the token has expired the raw pointer dangles, so null is returned in its place.
EventDispatcher* Event::target() const {
    return m_targetLife.expired() ? nullptr : m_target;
}

EventDispatcher* Event::currentTarget() const {
    return m_currentLife.expired() ? nullptr : m_current;
}

void Event::preventDefault() {
    if (m_cancelable)
        m_defaultPrevented = true;
}

std::unique_ptr<Event> Event::clone() const {
    return std::make_unique<Event>(*this);
}

QString Event::toString() const {
    return QStringLiteral("[Event type=\"%1\"]").arg(m_type);
}

void Event::setTarget(EventDispatcher* target) {
    m_target = target;
    m_targetLife = target ? target->lifeToken() : std::weak_ptr<void>();
}

void Event::setCurrentTarget(EventDispatcher* current) {
    m_current = current;
    m_currentLife = current ? current->lifeToken() : std::weak_ptr<void>();
}

QString ErrorTextEvent::toString() const {
    return QStringLiteral("[ErrorEvent type=\"%1\" text=\"%2\"]").arg(type(), m_text);
}
