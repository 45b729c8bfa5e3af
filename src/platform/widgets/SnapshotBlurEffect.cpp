#include "platform/widgets/SnapshotBlurEffect.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <vector>

SnapshotBlurEffect::SnapshotBlurEffect(QObject* parent) : QGraphicsBlurEffect(parent) {
    connect(this, &QGraphicsBlurEffect::blurRadiusChanged, this, &SnapshotBlurEffect::invalidate);
}

void SnapshotBlurEffect::invalidate() {
    m_picture = QImage();
    update();
}

void SnapshotBlurEffect::sourceChanged(ChangeFlags flags) {
    QGraphicsBlurEffect::sourceChanged(flags);
    m_picture = QImage();
}

void SnapshotBlurEffect::draw(QPainter* painter) {
    const int radius = qRound(blurRadius());
    if (radius <= 0) {
        drawSource(painter);
        return;
    }
    // A screen resized under the pop-up (a tablet turned) is taken again,
    // whether or not its effect was told of the change.
    const QSize size = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect().size();
    if (!m_picture.isNull() && size != m_sourceSize)
        m_picture = QImage();
    if (m_picture.isNull()) {
        m_sourceSize = size;
        const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &m_offset, PadToEffectiveBoundingRect);
        if (source.isNull())
            return;
        m_picture = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        blurImage(m_picture, radius);
    }
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(m_offset, m_picture);
    painter->setWorldTransform(transform);
}

namespace {
// One pass of a running-sum box blur of width 2r+1 along a line of pixels
// that lie step apart, edges repeated.
void boxLine(QRgb* line, int count, int step, int radius, std::vector<QRgb>& copy) {
    copy.resize(count);
    for (int i = 0; i < count; ++i)
        copy[i] = line[i * step];
    const int width = 2 * radius + 1;
    int a = 0, r = 0, g = 0, b = 0;
    auto at = [&](int i) { return copy[std::clamp(i, 0, count - 1)]; };
    for (int i = -radius; i <= radius; ++i) {
        const QRgb p = at(i);
        a += qAlpha(p), r += qRed(p), g += qGreen(p), b += qBlue(p);
    }
    for (int i = 0; i < count; ++i) {
        line[i * step] = qRgba(r / width, g / width, b / width, a / width);
        const QRgb in = at(i + radius + 1), out = at(i - radius);
        a += qAlpha(in) - qAlpha(out), r += qRed(in) - qRed(out);
        g += qGreen(in) - qGreen(out), b += qBlue(in) - qBlue(out);
    }
}
} // namespace

void SnapshotBlurEffect::blurImage(QImage& image, int radius) {
    if (radius <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of a third of the radius each come close to the
    // Gaussian that Qt's blur draws.
    const int pass = std::max(1, radius / 3);
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> copy;
    for (int n = 0; n < 3; ++n) {
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * stride, w, 1, pass, copy);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, pass, copy);
    }
}
