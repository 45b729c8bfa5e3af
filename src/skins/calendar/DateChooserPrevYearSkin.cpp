/*
 * Builds a double left-pointing arrow; the second highlight is the first moved 3.5, half the
 * width.
 */
#include "skins/calendar/DateChooserPrevYearSkin.h"

DateChooserPrevYearSkin::DateChooserPrevYearSkin() : DateChooserArrowSkin(QSize(7, 6)) {
    arrow = doubleTriangle(true, QSizeF(7, 6));
    arrowHighlight1 = triangle({0.8, 2.8}, {3.2, 0.8}, {3.2, 2.8});
    arrowHighlight2 = triangle({4.3, 2.8}, {6.7, 0.8}, {6.7, 2.8});
    highlights = {arrowHighlight1, arrowHighlight2};
}
