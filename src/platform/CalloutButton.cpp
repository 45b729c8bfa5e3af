/*
 * A click toggles the callout, then raises a bubbling CLICK, so listeners see the state after the
 * toggle.
 */
#include "platform/CalloutButton.h"

CalloutButton::CalloutButton(QWidget* parent) : QPushButton(parent), m_callout(new Callout(this)) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isDropDownOpen())
            closeDropDown();
        else
            openDropDown();
        dispatchEvent(Event(CLICK, true, false));
    });
}

CalloutButton::~CalloutButton() = default;

bool CalloutButton::openDropDown() {
    if (!isVisible() || !isEnabled())
        return false;
    // Runs before the callout opens, and is skipped when it is already open.
    if (!isDropDownOpen())
        onOpen();
    return m_callout->open(this);
}

void CalloutButton::closeDropDown() {
    m_callout->close();
}

bool CalloutButton::isDropDownOpen() const {
    return m_callout->isOpen();
}
