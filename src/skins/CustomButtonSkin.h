#pragma once

#include "skins/ButtonSkin.h"

#include <QMarginsF>
#include <QRectF>
#include <QSize>

// The skin of every button that names no skin of its own: the button draws
// as the style and the sheets say, and only its icon is corrected after each
// layout. The icon becomes a square that fits the room inside the paddings
// and is never enlarged beyond its own size; with a label it stays where
// the button's layout puts it (left of the label), without one it is
// centred in the whole button. The application's style gives it out.
class CustomButtonSkin : public ButtonSkin {
    Q_OBJECT
public:
    CustomButtonSkin() = default;

    // The icon's place in a skin of the given size: side = the smallest of
    // the icon's own width and height and the room left by the paddings
    // (never below 0); with a label the top-left stays at basePlace,
    // otherwise at ((width - side) / 2, (height - side) / 2).
    static QRectF fitIcon(const QSizeF& skin, const QSizeF& iconSize, const QMarginsF& paddings,
                          bool hasLabel, const QPointF& basePlace = QPointF());

    // For the host, as laid out now; empty when it shows no icon.
    QRectF iconPlace() const;

protected:
    void layoutDone() override;
    bool paint(QPainter& painter) override;

private:
    QSize ownIconSize() const;
    QMarginsF paddings() const;

    // The icon size the button asked for, for icons that have no size of their own.
    QSize m_asked;
    bool m_applying = false;
};
