/*
 * Paints a callout's bubble and the triangle that ties it to its button. createChildren makes the
 * triangle a child widget of the callout, and setDirection later chooses the side its tip points
 * to and whether it shows at all. The triangle paints itself from its own size and its overlap,
 * while drawBubble works only from the rectangle and colour it is handed and keeps nothing between
 * calls.
 */
#include "skins/callOutBgSkin.h"

#include "platform/widgets/Callout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

ptgCallOutArrow::ptgCallOutArrow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ptgCallOutArrow::setDirection(Direction direction) {
    m_direction = direction;
    setVisible(direction != Direction::None);
    update();
}

void ptgCallOutArrow::paintEvent(QPaintEvent*) {
    if (m_direction == Direction::None)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    const qreal o = m_overlap;
    // Tip, then the two ends of the base; the base lies inside the bubble's
    // border so the white runs into the bubble without a seam.
    QPointF tip, a, b, a2, b2;
    // For an Up arrow of 20 × 10 with an overlap of 2, the tip is (10, 0), the slanted sides end
    // at (0, 8) and (20, 8), and a2 and b2 carry the fill down to y = 10.
    switch (m_direction) {
    case Direction::Up:
        tip = {w / 2, 0};
        a = {0, h - o};
        b = {w, h - o};
        a2 = {0, h};
        b2 = {w, h};
        break;
    case Direction::Down:
        tip = {w / 2, h};
        a = {0, o};
        b = {w, o};
        a2 = {0, 0};
        b2 = {w, 0};
        break;
    case Direction::Left:
        tip = {0, h / 2};
        a = {w - o, 0};
        b = {w - o, h};
        a2 = {w, 0};
        b2 = {w, h};
        break;
    case Direction::Right:
        tip = {w, h / 2};
        a = {o, 0};
        b = {o, h};
        a2 = {0, 0};
        b2 = {0, h};
        break;
    case Direction::None:
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(FILL));
    painter.drawPolygon(QPolygonF({tip, b, b2, a2, a}));
    QPen pen(QColor::fromRgb(BORDER_COLOR), BORDER);
    painter.setPen(pen);
    // Only the two slanted sides are stroked. A line along the base would cut the arrow off from
    // the bubble.
    painter.drawLine(a, tip);
    painter.drawLine(tip, b);
}

callOutBgSkin::callOutBgSkin(int layoutDensity) : m_density(layoutDensity) {}

callOutBgSkin::~callOutBgSkin() = default;

QSize callOutBgSkin::arrowSizeFor(int layoutDensity) {
    switch (layoutDensity) {
    case 320:
        return {60, 30};
    case 240:
        return {45, 15};
    default:
        return {20, 10};
    }
}

ptgCallOutArrow* callOutBgSkin::createChildren(Callout& callout) {
    auto* arrow = new ptgCallOutArrow(&callout);
    arrow->setObjectName(QStringLiteral("arrow"));
    arrow->setOverlap(BORDER_THICKNESS);
    callout.createBaseChildren();
    // Children made later stack above earlier ones, so the arrow has to be raised once the callout
    // has made its own.
    arrow->raise();
    return arrow;
}

void callOutBgSkin::drawBubble(QPainter& painter, const QRect& bubble, const QColor& background) const {
    if (bubble.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = BORDER_THICKNESS / 2.0;
    // A pen is centred on its path, so the path moves in by half the border (1 pixel) to keep the
    // whole stroke inside the bubble.
    const QRectF edge = QRectF(bubble).adjusted(half, half, -half, -half);
    painter.setPen(QPen(QColor::fromRgb(BORDER_COLOR), BORDER_THICKNESS));
    painter.setBrush(background);
    painter.drawRoundedRect(edge, CORNER_RADIUS, CORNER_RADIUS);
    painter.restore();
}
