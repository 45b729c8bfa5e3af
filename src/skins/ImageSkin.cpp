/*
 * Draws a square image with an optional label to its right. draw derives the square from the box
 * and asks image for a pixmap of that side; image renders the file only when the shared
 * QPixmapCache has no entry for it.
 */
#include "skins/ImageSkin.h"

#include "platform/Directories.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QRect>
#include <QSvgRenderer>

ImageSkin::ImageSkin(const QString& bgImg, bool labelPart) : m_bgImg(bgImg), m_labelPart(labelPart) {}

ImageSkin::~ImageSkin() = default;

QPixmap ImageSkin::image(int side, qreal devicePixelRatio) const {
    if (side <= 0)
        return {};
    // Side 21 at ratio 1.5 gives 32 device pixels; the floor of 1 avoids a null image.
    const int pixels = qMax(1, qRound(side * devicePixelRatio));
    // Skins naming the same file share entries, since the key holds just path and pixel count.
    const QString key = QStringLiteral("ImageSkin:%1:%2").arg(m_bgImg).arg(pixels);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage is uninitialised, so whatever the picture leaves uncovered must be cleared. An
    // unreadable bitmap stays fully transparent and is cached like that.
    picture.fill(Qt::transparent);
    const QString file = Directories::applicationFile(m_bgImg);
    if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(file);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, pixels, pixels));
    } else {
        QImageReader reader(file);
        QImage source = reader.read();
        if (!source.isNull()) {
            QPainter p(&picture);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Bitmaps keep their proportions: 200 × 100 in a 40-pixel square becomes 40 × 20,
            // drawn 10 down.
            const QImage scaled =
                source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            p.drawImage((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2, scaled);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void ImageSkin::draw(QPainter& painter, const QRect& box, State state, const QString& label,
                     const QFont& font, const QColor& textColor) const {
    painter.save();
    if (state == State::Disabled)
        painter.setOpacity(painter.opacity() * DISABLED_OPACITY);

    const bool withLabel = m_labelPart && !label.isEmpty();
    const int side = qMin(box.width(), box.height());
    QRect imageBox(0, 0, side, side);
    if (withLabel)
        imageBox.moveTopLeft(QPoint(box.left(), box.top() + (box.height() - side) / 2));
    else
        imageBox.moveCenter(box.center());
    painter.drawPixmap(imageBox, image(side, painter.device() ? painter.device()->devicePixelRatioF() : 1.0));

    if (withLabel) {
        // QRect::right() is the last column inside, hence the + 1. In a 100 × 24 box at 0 the
        // image ends at 23, so the text starts at 27 and is 73 wide, ending flush with the box.
        const QRect textBox(imageBox.right() + 1 + side / 8, box.top(),
                            box.right() - imageBox.right() - side / 8, box.height());
        // A box with no room beside the image shows the image alone.
        if (textBox.width() > 0) {
            painter.setFont(font);
            painter.setPen(textColor);
            const QString shown = QFontMetrics(font).elidedText(label, Qt::ElideRight, textBox.width());
            painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        }
    }
    painter.restore();
}
