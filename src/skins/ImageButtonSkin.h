#pragma once

#include "skins/ImageSkin.h"

// Check box of the big size class, not ticked: the empty box, drawn in the big box.
class ImageButtonSkin : public ImageSkin {
public:
    ImageButtonSkin();
};
