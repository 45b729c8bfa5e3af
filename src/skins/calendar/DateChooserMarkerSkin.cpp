/*
 * Draws a day cell as a bordered rectangle. A valid style colour replaces both stored colours and
 * stays for later draws.
 */
#include "skins/calendar/DateChooserMarkerSkin.h"

#include <QPainter>

DateChooserMarkerSkin::DateChooserMarkerSkin(const QColor& start) : fill(start), stroke(darker(start)) {}

QColor DateChooserMarkerSkin::darker(const QColor& color) {
    // Red 200 becomes 155, while 20 stops at 0.
    return QColor(qMax(0, color.red() - BORDER_DARKER), qMax(0, color.green() - BORDER_DARKER),
                  qMax(0, color.blue() - BORDER_DARKER));
}

void DateChooserMarkerSkin::applyStyleColor(const QColor& styleColor) {
    if (!styleColor.isValid())
        return;
    // rgb() drops alpha, so the fill is opaque.
    fill = QColor(styleColor.rgb());
    stroke = darker(fill);
}

void DateChooserMarkerSkin::draw(QPainter& painter, const QRectF& cell, const QColor& styleColor) {
    applyStyleColor(styleColor);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(stroke, BORDER_WIDTH));
    painter.setBrush(fill);
    // The half-pixel inset keeps the 1-wide border inside the cell.
    painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}
