#pragma once

#include <QString>
#include <memory>

class EventDispatcher;

// A string-typed event of the program's own event model. It may bubble along
// the display tree and be cancelled; a listener that dispatches a received
// event again dispatches a copy made by clone().
class Event {
public:
    explicit Event(const QString& type, bool bubbles = false, bool cancelable = false);
    Event(const Event& other);
    Event& operator=(const Event&) = delete;
    virtual ~Event();

    const QString& type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return m_cancelable; }

    // The dispatcher the event was dispatched on, and the one whose listeners
    // run now; null once that dispatcher is gone.
    EventDispatcher* target() const;
    EventDispatcher* currentTarget() const;

    void preventDefault();
    bool isDefaultPrevented() const { return m_defaultPrevented; }
    void stopPropagation() { m_stopped = true; }
    void stopImmediatePropagation() { m_stopped = m_stoppedImmediate = true; }
    bool isPropagationStopped() const { return m_stopped; }
    bool isImmediatePropagationStopped() const { return m_stoppedImmediate; }

    // An error event that no listener takes is reported as an uncaught error.
    virtual bool isErrorEvent() const { return false; }

    virtual std::unique_ptr<Event> clone() const;
    virtual QString toString() const;

private:
    friend class EventDispatcher;
    void setTarget(EventDispatcher* target);
    void setCurrentTarget(EventDispatcher* current);

    QString m_type;
    bool m_bubbles;
    bool m_cancelable;
    bool m_defaultPrevented = false;
    bool m_stopped = false;
    bool m_stoppedImmediate = false;
    bool m_dispatched = false;
    EventDispatcher* m_target = nullptr;
    std::weak_ptr<void> m_targetLife;
    EventDispatcher* m_current = nullptr;
    std::weak_ptr<void> m_currentLife;
};

// An error event carrying a text, as the database and the web-service client
// deliver them.
class ErrorTextEvent : public Event {
public:
    ErrorTextEvent(const QString& type, const QString& text, bool bubbles = false, bool cancelable = false)
        : Event(type, bubbles, cancelable), m_text(text) {}
    const QString& text() const { return m_text; }
    bool isErrorEvent() const override { return true; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<ErrorTextEvent>(*this); }
    QString toString() const override;

private:
    QString m_text;
};
