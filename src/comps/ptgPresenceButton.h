#pragma once

#include "comps/ptgButton.h"
#include "model/CheckBoxSkin.h"

// The grid's on/off check box, drawn by the check-box skins of the size class.
// A tap inverts it and then raises "ptgButtonClick" (a ptgChangeEvent that
// does not bubble) with the new state and the cell's codes. Writing selected
// never raises anything: rows and screens write it to show a stored state.
class ptgPresenceButton : public ptgButton {
    Q_OBJECT
public:
    static inline const QString BUTTON_CLICK = QStringLiteral("ptgButtonClick");

    explicit ptgPresenceButton(QWidget* parent = nullptr);
    ~ptgPresenceButton() override;

    bool selected() const { return m_selected; }
    // Stores the state and switches at once to the skin of that state.
    void setSelected(bool value);

    static std::unique_ptr<ImageSkin> createSkin(CheckBoxSkin kind);

protected:
    // Also takes the skin of the state set before creation and the button
    // size of the size class (a square).
    void onCC() override;
    void clic(Event& event) override;

private:
    bool m_selected = false;
};
