/*
 * Draws a calendar arrow in layers: a translucent ellipse, the arrow shape, then its highlights.
 * Derived constructors supply the shapes in small design coordinates, and draw fits them to the
 * button with one transform, using the state just for opacities.
 */
#include "skins/calendar/DateChooserArrowSkin.h"

#include <QLinearGradient>
#include <QPainter>

DateChooserArrowSkin::DateChooserArrowSkin(QSize minimum) : m_minimum(minimum) {}

qreal DateChooserArrowSkin::highlightOpacity(State state) {
    switch (state) {
    case State::Over:
        return OVER_OPACITY;
    case State::Down:
        return DOWN_OPACITY;
    // Up and Disabled both land here, so neither shows the ellipse.
    default:
        return UP_OPACITY;
    }
}

qreal DateChooserArrowSkin::skinOpacity(State state) {
    return state == State::Disabled ? DISABLED_OPACITY : 1.0;
}

QPainterPath DateChooserArrowSkin::triangle(const QPointF& tip, const QPointF& a, const QPointF& b) {
    QPainterPath path(tip);
    path.lineTo(a);
    path.lineTo(b);
    path.closeSubpath();
    return path;
}

QPainterPath DateChooserArrowSkin::doubleTriangle(bool pointsLeft, QSizeF size) {
    // Each triangle takes half the width: for 7 × 6 they span x 0 to 3.5 and 3.5 to 7, both 6
    // high.
    const qreal w = size.width() / 2, h = size.height();
    QPainterPath path;
    for (int i = 0; i < 2; ++i) {
        const qreal x0 = i * w;
        path.addPath(pointsLeft ? triangle({x0, h / 2}, {x0 + w, 0}, {x0 + w, h})
                                : triangle({x0 + w, h / 2}, {x0, 0}, {x0, h}));
    }
    return path;
}

void DateChooserArrowSkin::draw(QPainter& painter, const QRectF& box, State state, const QColor& chrome,
                                const QColor& symbol) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * skinOpacity(state));
    painter.setPen(Qt::NoPen);

    // The highlight fills the button; the chrome colour tints it.
    const qreal highlight = highlightOpacity(state);
    if (highlight > 0) {
        painter.save();
        // Opacities multiply, so the ellipse's is relative to the skin's; the inner save and
        // restore keep it off the arrow.
        painter.setOpacity(painter.opacity() * highlight);
        painter.setBrush(chrome);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        painter.restore();
    }

    // The arrow scaled to half the button (never below its design size), centred.
    const QRectF shape = arrow.boundingRect();
    // The arrow's bounds are divisors, so its path must have width and height. A 9 × 9 arrow in a
    // 42 × 36 button gets min(21 / 9, 18 / 9) = 2; in a 10 × 10 button 5 / 9 is raised to 1.
    const qreal scale =
        qMax<qreal>(1.0, qMin(box.width() * 0.5 / shape.width(), box.height() * 0.5 / shape.height()));
    // Translating comes first, in button units; after scale() the offset would itself be scaled
    // and the arrow would leave the centre.
    painter.translate(box.center() - shape.center() * scale);
    painter.scale(scale, scale);

    QLinearGradient gradient(0, shape.top(), 0, shape.bottom());
    // arrowFill1 to arrowFill3 all take the symbol colour.
    gradient.setColorAt(0.0, symbol);
    gradient.setColorAt(0.5, symbol);
    gradient.setColorAt(1.0, symbol);
    painter.setBrush(gradient);
    painter.drawPath(arrow);

    // Drawn last and under the same transform, so the highlights stay on top of the arrow and
    // aligned with it.
    painter.setBrush(highlightColor);
    for (const QPainterPath& shape : highlights)
        painter.drawPath(shape);
    painter.restore();
}
