#pragma once

#include "skins/calendar/DateChooserArrowSkin.h"

// The next-year arrow: a double triangle pointing right, crossed by one
// highlight rectangle.
class DateChooserNextYearSkin : public DateChooserArrowSkin {
public:
    DateChooserNextYearSkin();
    QRectF arrowHighlight;
};
