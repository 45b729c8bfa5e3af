/*
 * The constructor lays out an empty list above a bottom bar; creationComplete then fills the list
 * from the screen data and listens for row clicks. A tap passes the selected row's child to the
 * next screen as its screen data.
 */
#include "views/resultRecherche.h"

#include "comps/BottomBar.h"
#include "model/tovakSkin.h"
#include "platform/CollectionView.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "views/listeInfosView.h"
#include "views/resultRechercheInnerClass0.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

resultRecherche::resultRecherche(QWidget* parent) : ptgView(parent) {
    setObjectName(QStringLiteral("resultRecherche"));
    titleBar->setText(TITRE);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    lstPersonnes = new PooledList(this);
    lstPersonnes->setObjectName(QStringLiteral("lstPersonnes"));
    lstPersonnes->setItemRenderer([] { return new resultRechercheInnerClass0; });
    page->addWidget(lstPersonnes, 1);
    botBar = new BottomBar(this);
    botBar->setObjectName(QStringLiteral("botBar"));
    // Tapping a row is the way forward here, so the bar's next button has no use.
    botBar->nextBtn->hide();
    page->addWidget(botBar);
}

resultRecherche::~resultRecherche() = default;

// The static is built on the first call and returned by reference, so a factory assigned to it
// serves later taps too, until replaced.
ViewFactory& resultRecherche::listeInfosFactory() {
    static ViewFactory factory = ViewFactory::of<listeInfosView>();
    return factory;
}

void resultRecherche::creationComplete() {
    ptgView::creationComplete();
    botBar->navi = navigator();
    personnes = data().object<PersonneList>();
    lstPersonnes->setRowHeight(tovakSkin::getInstance()->getlineHeight());
    // Without a list in the screen data, personnes is null and an empty list stands in, giving no
    // rows instead of a null dereference.
    lstPersonnes->setDataProvider(std::make_shared<CollectionView>(
        CollectionView::makeSource(personnes ? *personnes : PersonneList())));
    lstPersonnes->addEventListener(
        ItemRenderer::CLICK, [this](Event&) { onRowTap(); }, this);
}

void resultRecherche::onRowTap() {
    // A selection that holds no child converts to a null pointer, and the tap then does nothing.
    const auto child = lstPersonnes->selectedItem().value<std::shared_ptr<personne>>();
    if (child && navigator())
        navigator()->pushView(listeInfosFactory(), ScreenData(child));
}
