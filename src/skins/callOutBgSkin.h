#pragma once

#include "pointage.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QWidget>

class Callout;
class QPainter;

// The arrow joining a callout's bubble to the button that opened it. It is
// filled white on its own, whatever background the callout takes from the
// styles, and edged with the bubble's grey; its base is not inset from the
// bubble's corners (gap 0) and the fill is flat.
class ptgCallOutArrow : public QWidget {
    Q_OBJECT
public:
    // Where the tip points: Up when the bubble stands below its button.
    enum class Direction { None, Up, Down, Left, Right };

    static constexpr QRgb FILL = 0xFFFFFF;
    static constexpr QRgb BORDER_COLOR = 0xCCCCCC;
    static constexpr int BORDER = 1;
    static constexpr int GAP = 0;

    explicit ptgCallOutArrow(QWidget* parent = nullptr);

    Direction direction() const { return m_direction; }
    void setDirection(Direction direction);
    // How far the arrow's base runs into the bubble, over its border.
    int overlap() const { return m_overlap; }
    void setOverlap(int pixels) { m_overlap = pixels; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Direction m_direction = Direction::None;
    int m_overlap = 0;
};

// The skin of every callout bubble: flat (no inset shading, drop shadow or
// gradient), no frame around the content, a 2-pixel light grey border, and
// a ptgCallOutArrow named "arrow" drawn over the bubble and its content.
// The arrow is 60 × 30 at a layout density of 320, 45 × 15 at 240 and
// 20 × 10 at any other, so 20 × 10 at the application's own density.
// The application's style hands it to every Callout (see PointageStyle).
class callOutBgSkin {
public:
    static constexpr bool INSET_SHADING = false;
    static constexpr bool DROP_SHADOW = false;
    static constexpr bool GRADIENT = false;
    static constexpr int FRAME_THICKNESS = 0;
    static constexpr int BORDER_THICKNESS = 2;
    static constexpr QRgb BORDER_COLOR = 0xCCCCCC;
    static constexpr int CORNER_RADIUS = 4;

    explicit callOutBgSkin(int layoutDensity = pointage::applicationDPI);
    virtual ~callOutBgSkin();

    // Width along the bubble's edge × height from the edge to the tip.
    static QSize arrowSizeFor(int layoutDensity);
    QSize arrowSize() const { return arrowSizeFor(m_density); }
    int layoutDensity() const { return m_density; }
    // Band between the bubble's outer edge and its content.
    int contentInset() const { return BORDER_THICKNESS + FRAME_THICKNESS; }

    // Makes the arrow part on the callout, then lets the callout make its
    // own children (background and content area), then puts the arrow
    // last, over them. Run once per callout, by Callout::setSkin.
    ptgCallOutArrow* createChildren(Callout& callout);

    // The bubble: background colour, border; nothing else.
    void drawBubble(QPainter& painter, const QRect& bubble, const QColor& background) const;

private:
    int m_density;
};
