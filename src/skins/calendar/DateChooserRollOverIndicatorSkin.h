#pragma once

#include "skins/calendar/DateChooserMarkerSkin.h"

// The day under the pointer, coloured by the calendar's `rollOverColor`.
class DateChooserRollOverIndicatorSkin : public DateChooserMarkerSkin {
public:
    DateChooserRollOverIndicatorSkin();
    // The rectangle last drawn.
    QRectF rect;
    void draw(QPainter& painter, const QRectF& cell, const QColor& styleColor) override;
};
