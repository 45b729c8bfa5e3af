/*
 * Finds the pop-ups over a window by matching the manager's list against the window's children,
 * and builds message pop-ups used for one question. The same search serves both the visibility
 * test and the closing. A message pop-up has its button listeners attached before it is shown, and
 * those listeners end its life.
 */
#include "utils/PopUpUtils.h"

#include "comps/popupInfo.h"
#include "platform/widgets/PopUp.h"
#include "platform/widgets/PopUpManager.h"

#include <QPointer>
#include <QWidget>

QList<PopUp*> PopUpUtils::getAllPopups(QWidget* root, bool onlyVisible) {
    QList<PopUp*> out;
    QWidget* window = PopUpManager::hostFor(root);
    if (!window)
        return out;
    const QList<PopUp*> registered = PopUpManager::popUpsOf(window);
    // A PopUp child that the manager does not list for this window is left out.
    for (QObject* child : window->children()) {
        auto* popup = qobject_cast<PopUp*>(child);
        if (!popup || !registered.contains(popup))
            continue;
        // Visibility is asked relative to the window, so a hidden window does not make its pop-ups
        // count as hidden.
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

popupInfo* PopUpUtils::showMessage(QWidget* owner, const QString& text, int type,
                                   const QHash<QString, std::function<void()>>& answers, int maxWidth) {
    auto* popup = new popupInfo(owner);
    popup->Type = type;
    popup->maxWidth = maxWidth;
    popup->setLab(text);
    // The guard turns null once the pop-up is destroyed, so a late event does nothing. Deletion is
    // deferred because the pop-up may still be dispatching the event.
    QPointer<popupInfo> guard(popup);
    for (const QString& button : {QStringLiteral("btnClick"), QStringLiteral("btn2Click"),
                                  QStringLiteral("btn3Click"), QStringLiteral("btn4Click")}) {
        const std::function<void()> answer = answers.value(button);
        popup->addEventListener(button, [guard, answer](Event&) {
            if (!guard)
                return;
            PopUpManager::removePopUp(guard);
            guard->deleteLater();
            if (answer)
                answer();
        });
    }
    PopUpManager::addPopUp(popup, owner, true);
    PopUpManager::centerPopUp(popup);
    return popup;
}
