#pragma once

#include "skins/ImageSkin.h"

// Check box of the medium size class (and of any class but small and big), ticked.
class MediumImageButtonSelectedSkin : public ImageSkin {
public:
    MediumImageButtonSelectedSkin();
};
