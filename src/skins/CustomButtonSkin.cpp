/*
 * Fits a push button's icon as a square inside the style's content area. With a label, each layout
 * pass sets the icon size and the button paints itself; without one, painting is taken over here,
 * the style drawing the body and the icon going on top. Both paths share the same geometry,
 * measured from the icon's own size rather than the current iconSize, which layout overwrites.
 */
#include "skins/CustomButtonSkin.h"

#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// Rebuilt from public getters because QPushButton::initStyleOption() is protected; measuring and
// drawing both use it, so they agree on the button's state.
QStyleOptionButton optionOf(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.features = QStyleOptionButton::None;
    if (button.isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button.menu())
        option.features |= QStyleOptionButton::HasMenu;
    if (button.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button.isDown())
        option.state |= QStyle::State_Sunken;
    else if (!button.isFlat())
        option.state |= QStyle::State_Raised;
    if (button.isChecked())
        option.state |= QStyle::State_On;
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return option;
}
} // namespace

QRectF CustomButtonSkin::fitIcon(const QSizeF& skin, const QSizeF& iconSize, const QMarginsF& paddings,
                                 bool hasLabel, const QPointF& basePlace) {
    const qreal availableWidth = qMax<qreal>(0, skin.width() - paddings.left() - paddings.right());
    const qreal availableHeight = qMax<qreal>(0, skin.height() - paddings.top() - paddings.bottom());
    // The smallest of the four lengths wins. A 48 x 24 icon in a 100 x 40 button with paddings of
    // 4 has 92 x 32 available, so the side is 24 and, unlabelled, it sits at (38, 8).
    const qreal side = qMax<qreal>(
        0, qMin(qMin(iconSize.width(), availableWidth), qMin(iconSize.height(), availableHeight)));
    if (hasLabel)
        return QRectF(basePlace, QSizeF(side, side));
    return QRectF((skin.width() - side) / 2, (skin.height() - side) / 2, side, side);
}

QSize CustomButtonSkin::ownIconSize() const {
    auto* button = qobject_cast<QPushButton*>(host());
    QSize own;
    // Takes the largest width and height separately: 16 x 32 and 32 x 16 give 32 x 32. An icon
    // listing no sizes falls back to m_asked.
    for (const QSize& s : button->icon().availableSizes())
        own = own.expandedTo(s);
    return own.isValid() && !own.isEmpty() ? own : m_asked;
}

QMarginsF CustomButtonSkin::paddings() const {
    auto* button = qobject_cast<QPushButton*>(host());
    const QStyleOptionButton option = optionOf(*button);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QRect all = button->rect();
    return QMarginsF(contents.left() - all.left(), contents.top() - all.top(), all.right() - contents.right(),
                     all.bottom() - contents.bottom());
}

QRectF CustomButtonSkin::iconPlace() const {
    auto* button = qobject_cast<QPushButton*>(host());
    if (!button || button->icon().isNull())
        return {};
    return fitIcon(button->size(), ownIconSize(), paddings(), !button->text().isEmpty());
}

void CustomButtonSkin::layoutDone() {
    auto* button = qobject_cast<QPushButton*>(host());
    if (!button || m_applying)
        return;
    // Kept from the first layout only, since the size set below would otherwise become the next
    // limit and the icon could not grow back.
    if (!m_asked.isValid())
        m_asked = button->iconSize();
    if (button->icon().isNull() || button->text().isEmpty())
        return;
    // With a label the button's own layout places the icon: give it the side.
    const qreal side = iconPlace().width();
    // setIconSize() can set off another layout, which this flag keeps from re-entering.
    m_applying = true;
    button->setIconSize(QSize(qFloor(side), qFloor(side)));
    m_applying = false;
}

bool CustomButtonSkin::paint(QPainter& painter) {
    auto* button = qobject_cast<QPushButton*>(host());
    if (!button || button->icon().isNull() || !button->text().isEmpty())
        return false;
    // The body as the style draws it, then the icon at its fitted place.
    QStyleOptionButton option = optionOf(*button);
    const QIcon icon = option.icon;
    // Cleared so that the style does not draw the icon a second time.
    option.icon = QIcon();
    button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
    const QRectF place = iconPlace();
    // The body is already drawn, so the button must not paint again.
    if (place.width() <= 0)
        return true;
    const QIcon::Mode mode = !button->isEnabled() ? QIcon::Disabled : QIcon::Normal;
    const QPixmap pixmap =
        icon.pixmap(QSize(qCeil(place.width()), qCeil(place.height())), painter.device()->devicePixelRatioF(),
                    mode, button->isChecked() ? QIcon::On : QIcon::Off);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(place, pixmap, QRectF(pixmap.rect()));
    return true;
}
