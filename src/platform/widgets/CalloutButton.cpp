/*
 * Toggles a callout on each click, then dispatches the click event, so listeners find the
 * callout's new state.
 */
#include "platform/widgets/CalloutButton.h"

CalloutButton::CalloutButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isDropDownOpen())
            closeDropDown();
        else
            openDropDown();
        dispatchEvent(Event(CLICK, true, false));
    });
}

CalloutButton::~CalloutButton() = default;

Callout* CalloutButton::callout() const {
    if (!m_callout)
        m_callout = new Callout(const_cast<CalloutButton*>(this));
    return m_callout;
}

bool CalloutButton::openDropDown() {
    if (!isVisible() || !isEnabled())
        return false;
    // onOpen() runs only when going from closed to open; calling this on an open callout just
    // places it again.
    if (!isDropDownOpen())
        onOpen();
    return callout()->open(this);
}

void CalloutButton::closeDropDown() {
    // Closing never creates the callout.
    if (m_callout)
        m_callout->close();
}

bool CalloutButton::isDropDownOpen() const {
    return m_callout && m_callout->isOpen();
}
