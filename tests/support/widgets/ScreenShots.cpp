/*
 * Saves a picture of a window as a PNG and returns the faults found in it as readable lines; an
 * empty list means none were found. Two checks walk the window's visible descendants: one looks
 * for controls lying outside the window, the other for tap areas that are too small. Tap areas
 * come from the widgets and their style rather than from plain widget sizes, since a control may
 * react over only part of itself. Nothing is kept between calls except the files written.
 */
#include "ScreenShots.h"

#include "platform/widgets/Calendar.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSaveFile>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QWidget>

namespace {

bool isControl(const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
        return true;
    // A label counts only when it has text, so empty ones and those showing just a picture may lie
    // outside the window unreported.
    const auto* label = qobject_cast<const QLabel*>(w);
    return label && !label->text().isEmpty();
}

bool oneColour(const QImage& image) {
    // A null image counts as one colour, so a failed grab is reported; it also keeps the pixel
    // read below within bounds.
    if (image.isNull())
        return true;
    // This format stores each pixel as one 32-bit value, which is what lets a scan line be read as
    // QRgb.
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

// Where a tap lands and how a control draws its parts are protected in Qt:
// reached through classes that make them public.
struct ButtonProbe : QAbstractButton {
    using QAbstractButton::hitButton;
};
// The probes are never instantiated. They only make the protected member nameable, so that its
// address can be taken.
struct SpinBoxProbe : QAbstractSpinBox {
    using QAbstractSpinBox::initStyleOption;
};
struct SliderProbe : QSlider {
    using QSlider::initStyleOption;
};
struct ScrollBarProbe : QScrollBar {
    using QScrollBar::initStyleOption;
};

// The box around the points of the button where a tap lands.
QRect hitBox(const QAbstractButton* button) {
    // The pointer has the type of a QAbstractButton member, so it applies to any button without a
    // cast, and the virtual call still reaches a subclass's own override.
    const auto hits = &ButtonProbe::hitButton;
    // Large buttons are sampled on a grid to limit the calls: 1000 pixels on the longer side gives
    // a step of 5, and anything under 400 gives 1.
    const int step = qMax(1, qMax(button->width(), button->height()) / 200);
    QRect box;
    for (int y = 0; y < button->height(); y += step)
        for (int x = 0; x < button->width(); x += step)
            if ((button->*hits)(QPoint(x, y)))
                box |= QRect(x, y, step, step);
    // The last square of the grid can pass the edge and is trimmed here. If no point hit, the box
    // stays empty and is later reported as too small.
    return box & button->rect();
}

// The parts of the control a finger taps, by name, in its own coordinates.
QList<QPair<QString, QRect>> tapAreas(QWidget* w) {
    // An empty name stands for the control as a whole. Widgets of a type not handled below give no
    // area and so are never measured.
    QList<QPair<QString, QRect>> areas;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        areas.append({QString(), hitBox(button)});
    } else if (auto* spinner = qobject_cast<QAbstractSpinBox*>(w)) {
        areas.append({QString(), w->rect()});
        if (spinner->buttonSymbols() != QAbstractSpinBox::NoButtons) {
            QStyleOptionSpinBox option;
            (spinner->*(&SpinBoxProbe::initStyleOption))(&option);
            // The step buttons are measured separately, because each is tapped on its own and is
            // much smaller than the field.
            areas.append({QStringLiteral("up step"),
                          w->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, w)});
            areas.append(
                {QStringLiteral("down step"),
                 w->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, w)});
        }
    } else if (auto* bar = qobject_cast<QScrollBar*>(w)) {
        QStyleOptionSlider option;
        (bar->*(&ScrollBarProbe::initStyleOption))(&option);
        // The option carries the bar's current range and page, so the handle measured is the one
        // for the present content.
        const QRect handle =
            w->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, w);
        areas.append({QString(), w->rect()});
        areas.append({QStringLiteral("handle"), handle});
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
        QStyleOptionSlider option;
        (slider->*(&SliderProbe::initStyleOption))(&option);
        areas.append({QStringLiteral("handle"),
                      w->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, w)});
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            areas.append({QStringLiteral("tab \"%1\"").arg(tabs->tabText(i)), tabs->tabRect(i)});
    } else if (auto* calendar = qobject_cast<MonthCalendar*>(w)) {
        // The 15th exists in every month, so its cell can stand for the day cells. The cell's
        // rectangle is relative to the day grid and is moved into the calendar's coordinates.
        const QDate day(calendar->displayedYear(), calendar->displayedMonth(), 15);
        areas.append({QStringLiteral("day"), calendar->days->cellRect(day).toRect().translated(
                                                 calendar->days->mapTo(calendar, QPoint(0, 0)))});
    } else if (qobject_cast<QComboBox*>(w) || w->inherits("ItemRenderer") ||
               (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))) {
        // A line edit directly inside a spin box is left out, as the spin box has already been
        // measured whole.
        areas.append({QString(), w->rect()});
    }
    return areas;
}

} // namespace

namespace ScreenShots {

// Out-of-range classes are clamped: -1 gives "small" and 5 gives "big".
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
        // Both rectangles must be in window coordinates to be compared. In a window 800 wide, a
        // button at x 760 that is 60 wide reaches 820 and goes on to the clipping test.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (bounds.contains(r))
            continue;
        // Content scrolled out of a list or a scroll area is clipped by an
        // ancestor that itself lies inside the window: that is not a fault.
        bool clipped = false;
        for (QWidget* a = w->parentWidget(); a && a != window; a = a->parentWidget()) {
            const QRect ar(a->mapTo(window, QPoint(0, 0)), a->size());
            // For example, a list covering y 0 to 400 in a window 600 high excuses its row at y
            // 650. An ancestor that itself sticks out of the window excuses nothing.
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

// Width and height must both reach the minimum: an area of 120x28 fails a minimum of 30. A control
// with several parts can give several lines.
QStringList controlsTooSmall(QWidget* window, int minimum) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A control that lets taps through to what lies under it reacts to none.
        if (!w->isVisible() || w->isWindow() || w->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        for (const auto& [part, area] : tapAreas(w)) {
            if (area.width() >= minimum && area.height() >= minimum)
                continue;
            // The area is in the widget's own coordinates, so its corner is mapped to give a
            // position that can be found in the picture.
            const QPoint at = w->mapTo(window, area.topLeft());
            out << QStringLiteral("%1 (%2)%3 reacts over %4x%5 at %6,%7, less than %8x%8")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                            part.isEmpty() ? QString() : QStringLiteral(" ") + part)
                       .arg(area.width())
                       .arg(area.height())
                       .arg(at.x())
                       .arg(at.y())
                       .arg(minimum);
        }
    }
    return out;
}

// Faults are gathered rather than stopping at the first, so the layout checks run even when the
// picture cannot be written.
QStringList shoot(QWidget* window, int sizeClass, int number, const QString& name) {
    QStringList faults;
    const QString dir = folder(sizeClass);
    QDir().mkpath(dir);
    // The number is padded to two digits so that files sort in order: 7 and "home" give
    // "07-home.png".
    const QString file =
        QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(name));
    const QImage image = window->grab().toImage();
    // Written aside and renamed: runs of the same test in several time zones
    // at once leave whole pictures.
    QSaveFile out(file);
    // The commit is reached only after a complete save. Otherwise QSaveFile discards its temporary
    // file and an earlier picture stays intact.
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit())
        faults << QStringLiteral("cannot write %1").arg(file);
    if (oneColour(image))
        faults << QStringLiteral("%1 is of one colour").arg(file);
    for (const QString& c : controlsOutside(window))
        faults << QStringLiteral("%1: %2").arg(file, c);
    // The small class accepts tap areas from 30 pixels, the other classes from 40.
    for (const QString& c : controlsTooSmall(window, sizeClass == 0 ? 30 : 40))
        faults << QStringLiteral("%1: %2").arg(file, c);
    return faults;
}

} // namespace ScreenShots
