#pragma once

#include "platform/Event.h"

#include <QPointF>
#include <optional>

// A click of a control as the event model carries it; controls that raise
// their own clicks give no position.
class MouseEvent : public Event {
public:
    explicit MouseEvent(const QString& type, bool bubbles = true, bool cancelable = false,
                        std::optional<QPointF> localPosition = std::nullopt)
        : Event(type, bubbles, cancelable), m_localPosition(localPosition) {}

    bool hasPosition() const { return m_localPosition.has_value(); }
    QPointF localPosition() const { return m_localPosition.value_or(QPointF()); }

    std::unique_ptr<Event> clone() const override { return std::make_unique<MouseEvent>(*this); }
    QString toString() const override;

private:
    std::optional<QPointF> m_localPosition;
};
