#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QColor;
class QFont;
class QPainter;
class QRect;

// A skin with named states that draws one image (and, when it has a label
// part, the host's label) and nothing else: no background, border or frame.
// Up, over and down look alike; disabled draws everything at half opacity.
// The image keeps its own colours and is scaled to a square that fits the box.
class ImageSkin {
public:
    enum class State { Up, Over, Down, Disabled };
    static constexpr int MINIMUM_SIZE = 21;
    static constexpr double DISABLED_OPACITY = 0.5;

    virtual ~ImageSkin();

    // The image, relative to the application directory ("assets/...").
    const QString& bgImg() const { return m_bgImg; }
    bool hasLabelPart() const { return m_labelPart; }
    QSize minimumSize() const { return {MINIMUM_SIZE, MINIMUM_SIZE}; }

    void draw(QPainter& painter, const QRect& box, State state, const QString& label, const QFont& font,
              const QColor& textColor) const;

    // The image rendered at a size, cached for the run: the grid redraws the
    // same few images in many cells.
    QPixmap image(int side, qreal devicePixelRatio) const;

protected:
    ImageSkin(const QString& bgImg, bool labelPart);

private:
    QString m_bgImg;
    bool m_labelPart;
};
