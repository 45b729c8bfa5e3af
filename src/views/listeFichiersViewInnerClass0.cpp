/*
 * Sets up a row of the day list by giving its base renderer the functions that supply label,
 * message, icon and tick from the row's day. The day travels as a shared pointer inside the item's
 * QVariant, and an item without one yields empty texts and pixmaps.
 */
#include "views/listeFichiersViewInnerClass0.h"

#include "model/tovakSkin.h"
#include "views/listeFichiersView.h"

#include <QPointer>

namespace {
std::shared_ptr<fichier> dayOf(const QVariant& item) {
    return item.value<std::shared_ptr<fichier>>();
}
} // namespace

listeFichiersViewInnerClass0::listeFichiersViewInnerClass0(listeFichiersView* screen, QWidget* parent)
    : IconItemRenderer(parent) {
    setObjectName(QStringLiteral("listeFichiersViewInnerClass0"));
    // Texts sized for the row height of the size class.
    const int line = tovakSkin::getInstance()->getlineHeight();
    // Multiplying before dividing limits the rounding: a line height of 65 gives 19 and 16.
    setTextSizes(line * 3 / 10, line / 4);
    // Becomes null once the screen is destroyed, which the tick function tests.
    const QPointer<listeFichiersView> owner(screen);
    setLabelFunction([](const QVariant& item) {
        const auto day = dayOf(item);
        return day ? day->label() : QString();
    });
    setMessageFunction([](const QVariant& item) {
        const auto day = dayOf(item);
        return day ? day->info() : QString();
    });
    setIconFunction([this](const QVariant& item) {
        const auto day = dayOf(item);
        if (!day || day->icon().isEmpty())
            return QPixmap();
        return QIcon(day->icon()).pixmap(iconSize());
    });
    setDecoratorFunction([owner](const QVariant& item) {
        const auto day = dayOf(item);
        return day && owner ? owner->getDecorator(*day) : QPixmap();
    });
    setWatchFunction([](const QVariant& item) -> EventDispatcher* { return dayOf(item).get(); });
}
