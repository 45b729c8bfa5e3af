/*
 * Runs one step of a chain of criteria: it lists the values of the criterion at index compt, lets
 * the user tick them and opens the next step. creationComplete enters in one of three ways: from a
 * saved state, from a load period whose values arrive by an asynchronous request, or from a day
 * whose values are read at once. Going on saves the state, adds the ticked values to the criterion
 * and appends it to listParents, a list the following screens share by pointer. After the last
 * criterion the chain ends in the file list for a load and in the list of persons otherwise.
 */
#include "views/criterView.h"

#include "comps/BottomBar.h"
#include "comps/popupInfo.h"
#include "comps/ptgPresenceButton.h"
#include "handler/critereHandler.h"
#include "handler/parametreHandler.h"
#include "handler/restrictionDateHandler.h"
#include "platform/CollectionView.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/criterViewInnerClass0.h"
#include "views/listeFichiersView.h"
#include "views/listePersonnes.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

criterView::criterView(QWidget* parent) : ptgListeView(QStringLiteral("lstCritere"), parent) {
    setObjectName(QStringLiteral("criterView"));
    lstCritere = liste;
    lstCritere->setItemRenderer([this] { return new criterViewInnerClass0(this); });
    m_criteres = std::make_unique<critereHandler>();
    m_parametres = std::make_unique<parametreHandler>();
    m_restrictions = std::make_unique<restrictionDateHandler>();
}

criterView::~criterView() = default;

ViewFactory& criterView::listePersonnesFactory() {
    static ViewFactory factory = ViewFactory::of<listePersonnes>();
    return factory;
}

QString criterView::rowLabel(const restrictionDate& value) const {
    return afficherCodes ? value.CodeRestriEdi : value.LibelleRestri;
}

QString criterView::rowMessage(const restrictionDate& value) {
    return QString::number(value.total) + QStringLiteral(" enfants");
}

void criterView::creationComplete() {
    ptgListeView::creationComplete();
    // Only the exact text "C" shows codes; a missing setting compares unequal and shows the
    // labels.
    afficherCodes = m_parametres->getParametre(QStringLiteral("PA_AFFCRI")) == QStringLiteral("C");
    allSelected = true;
    selAll->setSelected(true);

    calculerTotal();

    // The saved state comes first: SauvegarderParamVue replaces the screen's data with it, so a
    // step shown again after going back resumes instead of starting over.
    if (auto saved = data().object<CriterePersistenceList>())
        restore(*saved);
    else if (const ScreenParams* params = data().params(); params && params->contxt == CONTEXTE_CHARGEMENT)
        firstDisplayChargement(*params);
    else
        firstDisplayPointage(data().params() ? *data().params() : ScreenParams{});
}

// An index outside the list gives a null criterion, which callers must test before use.
void criterView::setCurrentCriterion(int index) {
    const CritereList all = m_criteres->getAllCritere();
    critereCourant = index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

void criterView::showTitle() {
    if (critereCourant)
        titleBar->setText(TITRE + critereCourant->Libelle());
}

void criterView::firstDisplayChargement(const ScreenParams& params) {
    contxt = params.contxt;
    compt = params.compt;
    debut = params.debut;
    fin = params.fin;
    listParents = params.listParents;
    setCurrentCriterion(compt);
    // Without a criterion at this index there is nothing to request. If no criteria exist at all,
    // compt 0 leads to index 1, which is past the end, and so straight to the file list.
    if (!critereCourant) {
        passOn();
        return;
    }
    const QString code = m_parametres->getParametre(QStringLiteral("PA_CODE")).value_or(QString());
    // Both listeners are in place before the request starts, so its answer cannot arrive unheard.
    m_restrictions->addEventListener(
        SoapResultEvent::RESULT, [this](Event&) { onRestrictionsReceived(); }, this);
    m_restrictions->addEventListener(
        SoapFaultEvent::FAULT, [this](Event&) { onRestrictionsFault(); }, this);
    showWaitIndicator();
    botBar->btnNextEnable(true);
    // The store shifts a copy of the period for its request: the step keeps,
    // saves and hands on the days as chosen.
    m_restrictions->loadWbsData(code, critereCourant->CodeCritere(), debut, fin,
                                listParents ? *listParents : CritereList{});
}

void criterView::onRestrictionsReceived() {
    // Removes the result and the fault listener together, as one request ends in one or the other.
    m_restrictions->removeListenersOf(this);
    dp = m_restrictions->getRestrictionsDates(critereCourant->CodeCritere(), debut, fin);
    showTitle();
    // The values are ticked before the total is computed, because calculerTotal counts ticked
    // values only.
    selectAll(true);
    closeWaitIndicator();
    refreshRows();
    calculerTotal();
    botBar->btnNextEnable(true);
    if (dp.isEmpty()) {
        // An empty answer ends the chain here: the message's button goes back to the previous
        // screen. A single value, in contrast, leaves no choice and the step passes on by itself.
        message = PopUpUtils::showMessage(this, AUCUN_POINTAGE, popupInfo::TYPE_SIMPLE,
                                          {{QStringLiteral("btnClick"), [this] {
                                                if (navigator())
                                                    navigator()->popView();
                                            }}});
    } else if (dp.size() == 1) {
        passOn();
    }
}

void criterView::onRestrictionsFault() {
    m_restrictions->removeListenersOf(this);
    closeWaitIndicator();
}

void criterView::firstDisplayPointage(const ScreenParams& params) {
    contxt = CONTEXTE_POINTAGE;
    compt = params.compt;
    date = params.date;
    listParents = params.listParents;
    setCurrentCriterion(compt);
    showTitle();
    dp.clear();
    if (critereCourant) {
        const auto values =
            m_criteres->getCritereParJour(date.toLocalTime().date(), critereCourant->CodeCritere(),
                                          listParents ? *listParents : CritereList{});
        // Values with an empty CodeRestri are left out, so they do not count in the test for one
        // value or none below.
        for (const auto& value : values)
            if (!value->CodeRestri.isEmpty())
                dp.append(value);
    }
    selectAll(true);
    refreshRows();
    calculerTotal();
    botBar->btnNextEnable(true);
    if (dp.size() <= 1)
        passOn();
}

void criterView::restore(const CriterePersistenceList& saved) {
    contxt = saved.contxt;
    // The saved number is one higher than the index: step 2 is saved as 3 and read back as 2. Both
    // places must change together.
    compt = saved.compt - 1;
    setCurrentCriterion(compt);
    showTitle();
    // The ticks are kept in the value objects themselves, so they return with the list and
    // selectAll must not run here.
    dp = saved.dp;
    listParents = saved.listParents;
    debut = saved.debut;
    fin = saved.fin;
    date = saved.date;
    // gotoNextView appended this criterion to the shared list when the step was left and will
    // append it again. Without the removal, going back and on would list it twice.
    if (listParents && critereCourant) {
        const QString code = critereCourant->CodeCritere();
        listParents->removeIf(
            [&code](const std::shared_ptr<critere>& c) { return c->CodeCritere() == code; });
    }
    refreshRows();
    calculerTotal();
    botBar->btnNextEnable(true);
    // A step that passed by itself is passed going back too.
    if (dp.size() <= 1 && navigator())
        navigator()->popView();
}

void criterView::passOn() {
    // The one value is chosen (none when there is none); the list order
    // and the saved state are those of going on by hand.
    selectAll(true);
    gotoNextView();
}

void criterView::gotoNextView() {
    // Made before the state is saved, so that the saved state holds the
    // collection the next screens share.
    if (!listParents)
        listParents = std::make_shared<CritereList>();
    // The saved state holds the same list object as listParents, so the append below shows in it
    // too; restore takes that entry out again.
    SauvegarderParamVue();
    if (critereCourant)
        for (const auto& value : dp)
            if (value->selected())
                critereCourant->addRestriction(value);
    // The criterion joins the list even when none of its values is ticked.
    if (critereCourant)
        listParents->append(critereCourant);
    const int next = compt + 1;
    ScreenParams params{contxt, next, debut, fin, date, listParents};
    botBar->nextPage = goToNextPage(next);
    botBar->nextPageParam = params;
    if (navigator())
        navigator()->pushView(botBar->nextPage, params);
}

// With three criteria, index 2 still opens a criterion step and index 3 leaves the chain.
ViewFactory criterView::goToNextPage(int nextIndex) const {
    if (nextIndex < m_criteres->getAllCritere().size())
        return ViewFactory::of<criterView>();
    if (contxt == CONTEXTE_CHARGEMENT)
        return ViewFactory::of<listeFichiersView>();
    return listePersonnesFactory();
}

void criterView::SauvegarderParamVue() {
    auto saved = std::make_shared<CriterePersistenceList>();
    saved->dp = dp;
    saved->compt = compt + 1;
    saved->contxt = contxt;
    // Only the dates of the current context are stored; the others keep their initial values in
    // the saved object.
    if (contxt == CONTEXTE_CHARGEMENT) {
        saved->debut = debut;
        saved->fin = fin;
    } else {
        saved->date = date;
    }
    saved->listParents = listParents;
    setData(saved);
}

// An index outside the list is ignored. The button and the total follow from the ticks, so both
// are worked out again after the change.
void criterView::rowTapped(int index) {
    if (index < 0 || index >= dp.size())
        return;
    dp.at(index)->setSelected(!dp.at(index)->selected());
    updateNextButton();
    calculerTotal();
}

// Flips its own flag, which single taps do not change: after one row is unticked, the next click
// still clears all the others.
void criterView::selAll_click() {
    allSelected = !allSelected;
    selAll->setSelected(allSelected);
    selectAll(allSelected);
    calculerTotal();
    botBar->btnNextEnable(allSelected);
}

void criterView::selectAll(bool selected) {
    for (const auto& value : dp)
        value->setSelected(selected);
}

// Going on by the button needs at least one ticked value.
void criterView::updateNextButton() {
    bool any = false;
    for (const auto& value : dp)
        any = any || value->selected();
    botBar->btnNextEnable(any);
}

// Ticked values of 12 and 5 beside an unticked 3 show "17 pointage(s)". Call it after every change
// of the ticks or of dp.
void criterView::calculerTotal() {
    int sum = 0;
    for (const auto& value : dp)
        if (value->selected())
            sum += value->total;
    botBar->bot->setText(QString::number(sum) + QStringLiteral(" pointage(s)"));
}

// A negative offset goes on, a positive one goes back, and 0 does nothing.
void criterView::handleSwipe(int offsetX) {
    if (offsetX < 0)
        gotoNextView();
    else if (offsetX > 0 && navigator())
        navigator()->popView();
}

// Builds a new source from dp, so it must run after each place that fills the list: the server's
// answer, the day's values and the restored state.
void criterView::refreshRows() {
    listView->setSource(CollectionView::makeSource(dp));
}
