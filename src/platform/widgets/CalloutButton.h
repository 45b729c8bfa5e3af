#pragma once

#include "platform/EventDispatcher.h"
#include "platform/widgets/Callout.h"

#include <QPushButton>

// A button that opens its callout on a tap (unless disabled) and takes part
// in the event model: a tap is the event "click", dispatched on the button
// and bubbling through the display tree, after the callout opened or closed.
// A tap while the callout is open closes it.
//
//   auto* button = new CalloutButton(parent);
//   auto* row = new QHBoxLayout(button->calloutContent());
//   row->addWidget(...);                 // the callout's controls
//   button->openDropDown();              // or the user's tap
//
// The callout is made at its first use (most buttons of a grid are never
// opened) and owned by the button; it closes by itself
// as Callout tells (press outside, button hidden, disabled, moved, gone).
// Neither opening nor closing sends an event of the event model; derived
// classes hear them through onOpen() and the callout's Qt signals.
class CalloutButton : public QPushButton, public EventDispatcher {
    Q_OBJECT
public:
    static inline const QString CLICK = QStringLiteral("click");

    explicit CalloutButton(QWidget* parent = nullptr);
    ~CalloutButton() override;

    Callout* callout() const;
    QWidget* calloutContent() const { return callout()->contentGroup(); }

    // False, opening nothing, when the button is hidden or disabled.
    bool openDropDown();
    void closeDropDown();
    bool isDropDownOpen() const;

protected:
    // Run just before the callout shows: fill its controls.
    virtual void onOpen() {}

private:
    mutable Callout* m_callout = nullptr;
};
