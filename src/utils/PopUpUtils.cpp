#include "utils/PopUpUtils.h"

#include "platform/PopUp.h"
#include "platform/PopUpManager.h"

#include <QWidget>

QList<PopUp*> PopUpUtils::getAllPopups(QWidget* root, bool onlyVisible) {
    QList<PopUp*> out;
    QWidget* window = PopUpManager::hostFor(root);
    if (!window)
        return out;
    const QList<PopUp*> registered = PopUpManager::popUpsOf(window);
    for (QObject* child : window->children()) {
        auto* popup = qobject_cast<PopUp*>(child);
        if (!popup || !registered.contains(popup))
            continue;
        if (onlyVisible && !popup->isVisibleTo(window))
            continue;
        out.append(popup);
    }
    return out;
}

bool PopUpUtils::hasVisiblePopups(QWidget* root) {
    return !getAllPopups(root, true).isEmpty();
}

QList<PopUp*> PopUpUtils::closeAllPopups(QWidget* root) {
    const QList<PopUp*> popups = getAllPopups(root);
    for (PopUp* popup : popups)
        PopUpManager::removePopUp(popup);
    return popups;
}
