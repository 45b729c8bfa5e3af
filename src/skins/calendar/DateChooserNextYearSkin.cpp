/*
 * Builds a double right-pointing arrow with a highlight band across it.
 */
#include "skins/calendar/DateChooserNextYearSkin.h"

DateChooserNextYearSkin::DateChooserNextYearSkin() : DateChooserArrowSkin(QSize(7, 6)) {
    arrow = doubleTriangle(false, QSizeF(7, 6));
    arrowHighlight = QRectF(0.3, 1.2, 6.0, 0.8);
    QPainterPath shape;
    shape.addRect(arrowHighlight);
    // Intersecting trims the band to the triangles.
    highlights = {shape & arrow};
}
