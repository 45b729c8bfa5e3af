/*
 * Paints one smooth-edged path in the fill colour, with top and bottom corners rounded separately;
 * the setters store their values and schedule the repaint that reads them.
 */
#include "comps/RoundedRect.h"

#include <QPainter>
#include <QPainterPath>

RoundedRect::RoundedRect(QWidget* parent) : QWidget(parent) {}

void RoundedRect::setFill(const QColor& fill) {
    m_fill = fill;
    update();
}

void RoundedRect::setCornerRadii(int top, int bottom) {
    m_top = top;
    m_bottom = bottom;
    update();
}

void RoundedRect::paintEvent(QPaintEvent*) {
    const QRectF r = rect();
    // Each radius is held to half the shorter side, so the arcs of two corners can't overlap: on a
    // 100 by 20 widget a radius of 15 becomes 10.
    const qreal t = qMin<qreal>(m_top, qMin(r.width(), r.height()) / 2);
    const qreal b = qMin<qreal>(m_bottom, qMin(r.width(), r.height()) / 2);
    QPainterPath path;
    path.moveTo(r.left() + t, r.top());
    path.lineTo(r.right() - t, r.top());
    path.arcTo(QRectF(r.right() - 2 * t, r.top(), 2 * t, 2 * t), 90, -90);
    path.lineTo(r.right(), r.bottom() - b);
    path.arcTo(QRectF(r.right() - 2 * b, r.bottom() - 2 * b, 2 * b, 2 * b), 0, -90);
    path.lineTo(r.left() + b, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * b, 2 * b, 2 * b), 270, -90);
    path.lineTo(r.left(), r.top() + t);
    path.arcTo(QRectF(r.left(), r.top(), 2 * t, 2 * t), 180, -90);
    path.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, m_fill);
}
