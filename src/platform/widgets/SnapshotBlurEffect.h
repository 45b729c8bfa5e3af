#pragma once

#include <QGraphicsBlurEffect>
#include <QImage>

// The blur of the screens behind a modal pop-up. Qt's own blur renders the
// whole screen again and blurs it at every repaint of anything over it (the
// wait indicator's turning symbol, its progress text), which costs a
// full-window render per frame. This one keeps the blurred picture taken
// when the pop-up opened and draws it again until it is told otherwise: the
// screens behind a modal pop-up take no input, so what they show under the
// blur only has to be right again once the pop-up goes. A change of size,
// of radius or invalidate() takes a new picture.
class SnapshotBlurEffect : public QGraphicsBlurEffect {
    Q_OBJECT
public:
    explicit SnapshotBlurEffect(QObject* parent = nullptr);

    // The next repaint takes a new picture of the screens.
    void invalidate();

    // A box blur run three times (close to a Gaussian of that radius) on a
    // premultiplied picture, in place.
    static void blurImage(QImage& image, int radius);

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    QImage m_picture;
    QPoint m_offset;
    QSize m_sourceSize;
};
