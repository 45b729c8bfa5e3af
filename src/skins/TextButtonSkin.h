#pragma once

#include "skins/ButtonSkin.h"

// Shows the button's label and nothing else: no background, border or fill,
// up, over and down alike; disabled, the whole at opacity 0.5. The label is
// centred within the button's contents margins, in its font and its text
// colour (never the buttons' chrome colour), and cut with "…" when too
// long. At least 21 × 21.
class TextButtonSkin : public ButtonSkin {
    Q_OBJECT
public:
    static constexpr int MINIMUM_SIZE = 21;
    static constexpr double DISABLED_OPACITY = 0.5;

    TextButtonSkin() = default;

protected:
    void layoutDone() override;
    bool paint(QPainter& painter) override;
};
