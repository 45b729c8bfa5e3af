/*
 * Assembles a list screen and routes its input to the handlers that a derived screen must supply.
 * The constructor builds the widgets and makes listView the list's data provider, so a screen
 * supplies its rows through listView. creationComplete then sets the row height and connects row
 * taps, the next button, the check box and swipes.
 */
#include "comps/ptgListeView.h"

#include "comps/BottomBar.h"
#include "comps/WaitIndicator.h"
#include "comps/ptgPresenceButton.h"
#include "model/tovakSkin.h"
#include "platform/CollectionView.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/SwipeGesture.h"
#include "platform/widgets/ViewNavigator.h"

#include <QPushButton>
#include <QVBoxLayout>

ptgListeView::ptgListeView(const QString& listName, QWidget* parent) : ptgView(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    liste = new PooledList(this);
    liste->setObjectName(listName);
    listView = std::make_shared<CollectionView>();
    liste->setDataProvider(listView);
    // Stretch 1 against the bar's 0: the list takes the height that the bar leaves.
    column->addWidget(liste, 1);
    botBar = new BottomBar(this);
    botBar->setObjectName(QStringLiteral("botBar"));
    column->addWidget(botBar);

    selAll = new ptgPresenceButton(this);
    selAll->setObjectName(QStringLiteral("selAll"));
    selAll->hide();
    setActionContent({selAll});
    homeButton = addHomeButton();
}

void ptgListeView::creationComplete() {
    ptgView::creationComplete();
    botBar->navi = navigator();
    liste->setRowHeight(tovakSkin::getInstance()->getlineHeight());
    // The index is read from the list's selection at the moment of the tap, not from the event.
    liste->addEventListener(
        ItemRenderer::CLICK, [this](Event&) { rowTapped(liste->selectedIndex()); }, this);
    botBar->addEventListener(
        QStringLiteral("onNextClick"), [this](Event&) { gotoNextView(); }, this);
    selAll->addEventListener(
        ptgPresenceButton::BUTTON_CLICK, [this](Event&) { selAll_click(); }, this);
    connect(new SwipeGesture(this), &SwipeGesture::swiped, this, &ptgListeView::handleSwipe);
}

void ptgListeView::showWaitIndicator(const QString& text) {
    waitIndicator = new WaitIndicator(this);
    if (!text.isEmpty())
        waitIndicator->msg->setText(text);
    PopUpManager::addPopUp(waitIndicator, this, true);
    PopUpManager::centerPopUp(waitIndicator);
}

// The QPointer goes null once the deferred deletion has run, so a close after that, or before any
// showing, does nothing.
void ptgListeView::closeWaitIndicator() {
    if (waitIndicator) {
        PopUpManager::removePopUp(waitIndicator);
        waitIndicator->deleteLater();
    }
}
