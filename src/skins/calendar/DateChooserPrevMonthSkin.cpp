/*
 * Defines the next-month shapes mirrored left to right within the same 21 × 9 area.
 */
#include "skins/calendar/DateChooserPrevMonthSkin.h"

DateChooserPrevMonthSkin::DateChooserPrevMonthSkin() : DateChooserArrowSkin(QSize(21, 9)) {
    arrow = triangle({6, 4.5}, {15, 0}, {15, 9});
    arrowHighlight = triangle({8, 4}, {14, 1}, {14, 4});
    highlights = {arrowHighlight};
}
