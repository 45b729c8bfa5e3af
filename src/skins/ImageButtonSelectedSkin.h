#pragma once

#include "skins/ImageSkin.h"

// Check box of the big size class, ticked.
class ImageButtonSelectedSkin : public ImageSkin {
public:
    ImageButtonSelectedSkin();
};
