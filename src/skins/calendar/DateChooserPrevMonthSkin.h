#pragma once

#include "skins/calendar/DateChooserArrowSkin.h"

// The previous-month arrow: one triangle pointing left, one highlight path.
class DateChooserPrevMonthSkin : public DateChooserArrowSkin {
public:
    DateChooserPrevMonthSkin();
    QPainterPath arrowHighlight;
};
