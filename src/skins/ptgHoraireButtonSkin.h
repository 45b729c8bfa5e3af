#pragma once

#include "skins/ImageSkin.h"

// Hour button of a child not expected present: the plain clock, no label part.
class ptgHoraireButtonSkin : public ImageSkin {
public:
    ptgHoraireButtonSkin();
};
