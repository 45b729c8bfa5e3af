#pragma once

#include "skins/calendar/DateChooserMarkerSkin.h"

// The selected day, coloured by the calendar's `selectionColor`.
class DateChooserSelectionIndicatorSkin : public DateChooserMarkerSkin {
public:
    DateChooserSelectionIndicatorSkin();
};
