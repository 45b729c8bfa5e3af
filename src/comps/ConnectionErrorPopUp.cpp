/*
 * Replaces whatever pop-ups are open with one connection message over the active view. The click
 * event goes to the caller's answer, which can pass it to dismiss() to close the pop-up it came
 * from.
 */
#include "comps/ConnectionErrorPopUp.h"

#include "comps/popupInfo.h"
#include "handler/logHandler.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"

namespace {
const char* const kConnectionPopup = "pointage.connectionErrorPopup";
const QString kBtnClick = QStringLiteral("btnClick");

void dismissPopUp(PopUp* popup) {
    popup->removeEventListener(kBtnClick, ListenerOwner(popup));
    PopUpManager::removePopUp(popup);
    // Deletion waits for the event loop because this can run inside the pop-up's own click
    // dispatch.
    popup->deleteLater();
}
} // namespace

void ConnectionErrorPopUp::show(const QString& message, Answer answer) {
    // Only pop-ups carrying this class's marker property are deleted here; the others are closed
    // but not destroyed.
    for (PopUp* closed : PopUpUtils::closeAllPopups())
        if (closed->property(kConnectionPopup).toBool())
            closed->deleteLater();

    auto* popup = new popupInfo(nullptr);
    popup->setProperty(kConnectionPopup, true);
    popup->Type = popupInfo::TYPE_SIMPLE;
    popup->setLab(message);
    popup->addEventListener(
        kBtnClick, [answer = std::move(answer)](Event& event) { answer(event); }, popup);
    ViewNavigator* navigator = ViewNavigator::mainNavigator();
    QWidget* screen = navigator ? static_cast<QWidget*>(navigator->activeView()) : nullptr;
    PopUpManager::addPopUp(popup, screen, true);
    // An unregistered pop-up cannot be answered, so it is logged and discarded, and the answer is
    // not called.
    if (!popup->isRegistered()) {
        logHandler::getInstance()->info(QStringLiteral("Aucune fenêtre pour le message de connexion."));
        popup->deleteLater();
        return;
    }
    PopUpManager::centerPopUp(popup);
}

void ConnectionErrorPopUp::dismiss(Event& answer) {
    // A target that is null or not a PopUp is ignored.
    if (auto* popup = dynamic_cast<PopUp*>(answer.currentTarget()))
        dismissPopUp(popup);
}
