/*
 * Configures a generic icon row through callbacks that each unwrap the shared value from the list
 * item and return its text, tick or event source; the label alone needs the screen, to choose
 * between code and label.
 */
#include "views/criterViewInnerClass0.h"

#include "model/tovakSkin.h"
#include "views/criterView.h"

#include <QPointer>

namespace {
// Gives a null pointer when the item holds no such value, hence the test in each callback.
std::shared_ptr<restrictionDate> valueOf(const QVariant& item) {
    return item.value<std::shared_ptr<restrictionDate>>();
}
} // namespace

criterViewInnerClass0::criterViewInnerClass0(criterView* screen, QWidget* parent) : IconItemRenderer(parent) {
    setObjectName(QStringLiteral("criterViewInnerClass0"));
    // Texts sized for the row height of the size class.
    const int line = tovakSkin::getInstance()->getlineHeight();
    // Multiplying before dividing keeps the integer result useful: a line of 60 gives 18 and 15.
    setTextSizes(line * 3 / 10, line / 4);
    // Becomes null when the screen is destroyed, so a row that outlives it shows an empty label
    // instead of using a dead pointer.
    const QPointer<criterView> owner(screen);
    setLabelFunction([owner](const QVariant& item) {
        const auto value = valueOf(item);
        return value && owner ? owner->rowLabel(*value) : QString();
    });
    setMessageFunction([](const QVariant& item) {
        const auto value = valueOf(item);
        return value ? criterView::rowMessage(*value) : QString();
    });
    setDecoratorFunction([](const QVariant& item) {
        const auto value = valueOf(item);
        return value ? tovakSkin::getInstance()->getDecorator(value->selected()) : QPixmap();
    });
    // The returned pointer owns nothing: the temporary shared pointer ends here, and the list item
    // must keep the value alive.
    setWatchFunction([](const QVariant& item) -> EventDispatcher* { return valueOf(item).get(); });
}
