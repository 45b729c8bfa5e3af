/*
 * Sets the policy on the scroll areas that exist, then on later ones through an application-wide
 * filter when Qt polishes them.
 */
#include "platform/widgets/HorizontalScrollPolicy.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>

void HorizontalScrollPolicy::applyEverywhere() {
    static HorizontalScrollPolicy* policy = nullptr;
    // Without an application nothing is stored, so a later call can still install the filter.
    if (policy || !qApp)
        return;
    policy = new HorizontalScrollPolicy(qApp);
    qApp->installEventFilter(policy);
    for (QWidget* widget : QApplication::allWidgets())
        apply(widget);
}

void HorizontalScrollPolicy::apply(QWidget* widget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (!area)
        return;
    // Read only at this moment: a property changed after polishing needs another apply().
    const QString asked = area->property(PROPERTY).toString();
    if (asked == QLatin1String("on"))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    else if (asked == QLatin1String("auto"))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    else
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool HorizontalScrollPolicy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType())
        apply(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}
