#pragma once

#include "skins/calendar/DateChooserArrowSkin.h"

// The next-month arrow: one triangle pointing right, one highlight path.
class DateChooserNextMonthSkin : public DateChooserArrowSkin {
public:
    DateChooserNextMonthSkin();
    QPainterPath arrowHighlight;
};
