/*
 * Defines a right-pointing triangle, centred in 21 × 9, with its highlight in the upper half.
 */
#include "skins/calendar/DateChooserNextMonthSkin.h"

DateChooserNextMonthSkin::DateChooserNextMonthSkin() : DateChooserArrowSkin(QSize(21, 9)) {
    arrow = triangle({15, 4.5}, {6, 0}, {6, 9});
    arrowHighlight = triangle({13, 4}, {7, 1}, {7, 4});
    highlights = {arrowHighlight};
}
