/*
 * Adds a payload to the base event and clones by copy construction, payload included.
 */
#include "org/tessaloom/event/CustomEvent.h"

CustomEvent::CustomEvent(const QString& type, const QVariant& data, bool bubbles, bool cancelable)
    : Event(type, bubbles, cancelable), data(data) {}

std::unique_ptr<Event> CustomEvent::clone() const {
    return std::make_unique<CustomEvent>(*this);
}
