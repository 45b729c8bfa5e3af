#pragma once

#include "skins/ImageSkin.h"

// Check box of the medium size class (and of any class but small and big), not ticked.
class MediumImageButtonSkin : public ImageSkin {
public:
    MediumImageButtonSkin();
};
