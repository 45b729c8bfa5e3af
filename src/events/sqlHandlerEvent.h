#pragma once

#include "platform/Event.h"

// A level of an asynchronous reading chain is complete.
class sqlHandlerEvent : public Event {
public:
    static inline const QString RESULT = QStringLiteral("result");

    explicit sqlHandlerEvent(const QString& type, bool bubbles = false, bool cancelable = false)
        : Event(type, bubbles, cancelable) {}
    // A copy keeps the type only.
    std::unique_ptr<Event> clone() const override { return std::make_unique<sqlHandlerEvent>(type()); }
};
