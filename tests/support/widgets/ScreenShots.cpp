#include "ScreenShots.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace {

bool isControl(const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
        return true;
    const auto* label = qobject_cast<const QLabel*>(w);
    return label && !label->text().isEmpty();
}

bool oneColour(const QImage& image) {
    if (image.isNull())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}

} // namespace

namespace ScreenShots {

QString folder(int sizeClass) {
    static const char* names[] = {"small", "medium", "big"};
    return QDir(QStringLiteral(POINTAGE_BUILD_DIR "/screens")).filePath(names[qBound(0, sizeClass, 2)]);
}

QStringList controlsOutside(QWidget* window) {
    QStringList out;
    const QRect bounds = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || !isControl(w))
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (bounds.contains(r))
            continue;
        // Content scrolled out of a list or a scroll area is clipped by an
        // ancestor that itself lies inside the window: that is not a fault.
        bool clipped = false;
        for (QWidget* a = w->parentWidget(); a && a != window; a = a->parentWidget()) {
            const QRect ar(a->mapTo(window, QPoint(0, 0)), a->size());
            if (bounds.contains(ar) && !ar.contains(r)) {
                clipped = true;
                break;
            }
        }
        if (!clipped)
            out << QStringLiteral("%1 (%2) at %3,%4 %5x%6 outside the window %7x%8")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(bounds.width())
                       .arg(bounds.height());
    }
    return out;
}

QStringList shoot(QWidget* window, int sizeClass, int number, const QString& name) {
    QStringList faults;
    const QString dir = folder(sizeClass);
    QDir().mkpath(dir);
    const QString file =
        QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(name));
    const QImage image = window->grab().toImage();
    // Written aside and renamed: runs of the same test in several time zones
    // at once leave whole pictures.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit())
        faults << QStringLiteral("cannot write %1").arg(file);
    if (oneColour(image))
        faults << QStringLiteral("%1 is of one colour").arg(file);
    for (const QString& c : controlsOutside(window))
        faults << QStringLiteral("%1: %2").arg(file, c);
    return faults;
}

} // namespace ScreenShots
