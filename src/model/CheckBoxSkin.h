#pragma once

// The presence check box's skins, not ticked and ticked, per size class.
// The size manager hands one out; the check box draws it.
enum class CheckBoxSkin {
    SmallImageButtonSkin,
    SmallImageButtonSelectedSkin,
    MediumImageButtonSkin,
    MediumImageButtonSelectedSkin,
    ImageButtonSkin,
    ImageButtonSelectedSkin,
};
