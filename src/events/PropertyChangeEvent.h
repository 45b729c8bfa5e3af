#pragma once

#include "platform/EventDispatcher.h"

#include <QVariant>
#include <type_traits>

// A field of a record changed; screens bound to the record follow it.
class PropertyChangeEvent : public Event {
public:
    static inline const QString PROPERTY_CHANGE = QStringLiteral("propertyChange");

    PropertyChangeEvent(const QString& property, const QVariant& oldValue, const QVariant& newValue)
        : Event(PROPERTY_CHANGE), m_property(property), m_oldValue(oldValue), m_newValue(newValue) {}

    const QString& property() const { return m_property; }
    const QVariant& oldValue() const { return m_oldValue; }
    const QVariant& newValue() const { return m_newValue; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<PropertyChangeEvent>(*this); }

    // Stores the value and, when it really changed and someone listens, tells the listeners.
    template <typename T>
    static bool change(EventDispatcher& record, T& field, const T& value, const QString& property) {
        if (same(field, value))
            return false;
        if (!record.hasEventListener(PROPERTY_CHANGE)) {
            field = value;
            return true;
        }
        const T old = field;
        field = value;
        PropertyChangeEvent event(property, toVariant(old), toVariant(field));
        record.dispatchEvent(event);
        return true;
    }

private:
    template <typename T> static bool same(const T& a, const T& b) { return a == b; }
    // An absent text and an empty one are different values (NOT NULL columns tell them apart).
    static bool same(const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; }

    template <typename T> static QVariant toVariant(const T& value) {
        if constexpr (std::is_constructible_v<QVariant, T>)
            return QVariant(value);
        else
            return QVariant();
    }

    QString m_property;
    QVariant m_oldValue;
    QVariant m_newValue;
};
