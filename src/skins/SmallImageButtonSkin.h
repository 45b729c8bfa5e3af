#pragma once

#include "skins/ImageSkin.h"

// Check box of the small size class, not ticked: the small empty box.
class SmallImageButtonSkin : public ImageSkin {
public:
    SmallImageButtonSkin();
};
