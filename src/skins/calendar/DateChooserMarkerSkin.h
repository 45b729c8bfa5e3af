#pragma once

#include "platform/widgets/Calendar.h"

// What the two day markers share: one rectangle filled `fill` with a border
// `stroke`. Before each drawing they take the colour style in force: the fill
// becomes that colour and the border the same 45 darker (each component, held
// at 0); without a colour both stay as they were.
class DateChooserMarkerSkin : public CalendarMarkerSkin {
public:
    static constexpr int BORDER_DARKER = 45;
    static constexpr qreal CORNER_RADIUS = 4;
    static constexpr qreal BORDER_WIDTH = 1;

    QColor fill;
    QColor stroke;

    static QColor darker(const QColor& color);
    void applyStyleColor(const QColor& styleColor);
    void draw(QPainter& painter, const QRectF& cell, const QColor& styleColor) override;

protected:
    explicit DateChooserMarkerSkin(const QColor& start);
};
