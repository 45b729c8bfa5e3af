#pragma once

#include "platform/Event.h"

#include <QVariant>

// An event with one free field: what it carries is up to the one who sends it.
class CustomEvent : public Event {
public:
    CustomEvent(const QString& type, const QVariant& data = {}, bool bubbles = false,
                bool cancelable = false);

    QVariant data;

    std::unique_ptr<Event> clone() const override;
};
