/*
 * Carries the service description to listeners as a shared, read-only object, so that copies of
 * the event refer to the same one.
 */
#pragma once

#include "platform/Event.h"
#include "platform/WsdlDescription.h"

#include <memory>

// The SOAP client has read its service description: "load". Calls may go.
class SoapLoadEvent : public Event {
public:
    static inline const QString LOAD = QStringLiteral("load");

    // The description must not be null: description() and toString() both dereference it
    // unchecked.
    explicit SoapLoadEvent(std::shared_ptr<const WsdlDescription> description)
        : Event(LOAD), m_description(std::move(description)) {}

    const WsdlDescription& description() const { return *m_description; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<SoapLoadEvent>(*this); }
    QString toString() const override {
        return QStringLiteral("[LoadEvent endpoint=\"%1\" type=\"%2\"]")
            .arg(m_description->endpoint().toString(), type());
    }

private:
    std::shared_ptr<const WsdlDescription> m_description;
};
