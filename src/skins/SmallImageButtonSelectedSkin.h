#pragma once

#include "skins/ImageSkin.h"

// Check box of the small size class, ticked: the small ticked box.
class SmallImageButtonSelectedSkin : public ImageSkin {
public:
    SmallImageButtonSelectedSkin();
};
