#pragma once

#include "skins/calendar/DateChooserArrowSkin.h"

// The previous-year arrow: a double triangle pointing left, a highlight path
// on each.
class DateChooserPrevYearSkin : public DateChooserArrowSkin {
public:
    DateChooserPrevYearSkin();
    QPainterPath arrowHighlight1;
    QPainterPath arrowHighlight2;
};
