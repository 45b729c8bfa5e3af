#pragma once

#include "skins/ImageSkin.h"

// Hour button of a child expected present: the expected-hour clock, no label part.
class ptgHorairePrevButtonSkin : public ImageSkin {
public:
    ptgHorairePrevButtonSkin();
};
