#pragma once

#include "platform/widgets/Calendar.h"

#include <QPainterPath>

// What the four arrows of a calendar's header share: an elliptical highlight
// behind the arrow, in the chrome colour, shown at 0.12 over and 0.22 down;
// the arrow `arrow` filled with a gradient of three stops in the symbol
// colour; the highlight shapes of each arrow on top, in their own colours.
// A disabled arrow is drawn whole at half opacity. The shapes are laid out
// on the skin's minimum size and scaled to the button.
class DateChooserArrowSkin : public CalendarArrowSkin {
public:
    static constexpr qreal UP_OPACITY = 0.0;
    static constexpr qreal OVER_OPACITY = 0.12;
    static constexpr qreal DOWN_OPACITY = 0.22;
    static constexpr qreal DISABLED_OPACITY = 0.5;

    // The highlight ellipse's opacity in a state.
    static qreal highlightOpacity(State state);
    // The opacity the whole skin is drawn at.
    static qreal skinOpacity(State state);

    QSize minimumSize() const override { return m_minimum; }
    void draw(QPainter& painter, const QRectF& box, State state, const QColor& chrome,
              const QColor& symbol) const override;

    // The shapes, in the minimum size's coordinates.
    QPainterPath arrow;
    QList<QPainterPath> highlights;
    QColor highlightColor{255, 255, 255, 110};

protected:
    explicit DateChooserArrowSkin(QSize minimum);
    // The double arrow of the year skins: two triangles side by side.
    static QPainterPath doubleTriangle(bool pointsLeft, QSizeF size);
    static QPainterPath triangle(const QPointF& tip, const QPointF& a, const QPointF& b);

private:
    QSize m_minimum;
};
