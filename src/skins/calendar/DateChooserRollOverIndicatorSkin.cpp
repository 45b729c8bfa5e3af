/*
 * Starts pale yellow and records each cell in rect before the base marker draws it.
 */
#include "skins/calendar/DateChooserRollOverIndicatorSkin.h"

DateChooserRollOverIndicatorSkin::DateChooserRollOverIndicatorSkin()
    : DateChooserMarkerSkin(QColor(0xFF, 0xFF, 0x99)) {}

void DateChooserRollOverIndicatorSkin::draw(QPainter& painter, const QRectF& cell, const QColor& styleColor) {
    rect = cell;
    DateChooserMarkerSkin::draw(painter, cell, styleColor);
}
