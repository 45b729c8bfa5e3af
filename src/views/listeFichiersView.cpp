/*
 * Fills one list of days from the local store or from the server's totals, lets the user tick
 * days, and starts the next step from the bar's button. The context is read once at creation and
 * picks the branch that fills the list; later it also decides how a tap ticks, what the bar counts
 * and where the next button leads. The branches share _fichiers, whose day objects carry their own
 * tick, and currentDay, which marks the highlighted row. A change to the list's contents is
 * followed by refreshRows, and a change of ticks by updateNextButton, so that rows and button
 * match the data. Finished days of the attendance context are also held in _fichiersTermines, as
 * the same objects and not as copies.
 */
#include "views/listeFichiersView.h"

#include "comps/BottomBar.h"
#include "comps/popupInfo.h"
#include "comps/ptgPresenceButton.h"
#include "handler/dechargementHandler.h"
#include "handler/infosCompHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/totalJourHandler.h"
#include "model/tovakSkin.h"
#include "platform/CollectionView.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/SqlEvents.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "utils/dateutils/DateUtils.h"
#include "views/criterView.h"
#include "views/listeFichiersViewInnerClass0.h"
#include "views/pointageAccueilView.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kNextButtonWidth = 140;
} // namespace

listeFichiersView::listeFichiersView(QWidget* parent) : ptgListeView(QStringLiteral("lstFichiers"), parent) {
    setObjectName(QStringLiteral("listeFichiersView"));
    lstFichiers = liste;
    // The lambda reads lineHeight when a row is made, not here, so rows made after
    // creationComplete use the skin's height. Multiplying before dividing keeps the integer result
    // meaningful: 65 * 7 / 10 gives 45, whereas 7 / 10 alone would give 0.
    lstFichiers->setItemRenderer([this] {
        auto* row = new listeFichiersViewInnerClass0(this);
        row->setIconSize(lineHeight * 7 / 10, lineHeight * 7 / 10);
        return row;
    });
    // Both handlers exist before creationComplete runs, because its branches call them at once.
    ptgHandler = std::make_unique<pointageHandler>();
    paramHandler = std::make_unique<parametreHandler>();
}

// Defined here and not in the header because the unique_ptr members point to classes the header
// only forward declares; deleting them needs the full definitions included above.
listeFichiersView::~listeFichiersView() = default;

void listeFichiersView::creationComplete() {
    ptgListeView::creationComplete();
    // Has to come before the branches below, which can cause rows to be built from this height.
    lineHeight = tovakSkin::getInstance()->getlineHeight();
    if (const ScreenParams* params = data().params()) {
        contxt = params->contxt;
        debut = params->debut;
        fin = params->fin;
        listParents = params->listParents;
    }
    selAll->setSelected(false);

    if (contxt == fichier::CONTEXTE_CHARGEMENT) {
        titleBar->setText(QStringLiteral("Journée(s) à charger"));
        creationChargement();
    } else if (contxt == fichier::CONTEXTE_DECHARGEMENT) {
        titleBar->setText(QStringLiteral("Journée(s) à decharger"));
        creationDechargement();
    } else {
        // Any other context, an empty one included, is treated as attendance. The member is
        // overwritten because later methods compare it with the constant, and an unknown text
        // would make a tap toggle days freely instead of keeping one chosen.
        contxt = fichier::CONTEXTE_POINTAGE;
        titleBar->setText(QStringLiteral("Journée(s) à pointer"));
        creationPointage();
    }
    // creationDechargement may already have popped this screen during the call above, so the bar
    // is only updated while this view is still the active one. Without a navigator nothing can
    // have been popped and the update goes on.
    if (navigator() && navigator()->activeView() != this)
        return; // an empty list went back at once
    updateNextButton();
    calculerTotal();
}

// ---- Attendance context ----

void listeFichiersView::creationPointage() {
    buildMenu();
    selAll->setVisible(false);
    setActionContent({});
    showWaitIndicator();
    // The listeners are added before the query starts, so its answer cannot be missed. Whichever
    // of the two fires removes both, which keeps a later query on the same handler from running
    // them again.
    ptgHandler->addEventListener(
        SQLEvent::RESULT, [this](Event&) { afficherFichier(); }, this);
    ptgHandler->addEventListener(
        SQLErrorEvent::ERROR,
        [this](Event&) {
            ptgHandler->removeListenersOf(this);
            closeWaitIndicator();
            _fichiers.clear();
            refreshRows();
        },
        this);
    ptgHandler->getAsynchListePointages(contxt);
}

void listeFichiersView::buildMenu() {
    const int size = tovakSkin::getInstance()->getbuttonHeight();
    callOutBot = new CalloutButton(botBar);
    callOutBot->setObjectName(QStringLiteral("callOutBot"));
    callOutBot->setIcon(QIcon(QStringLiteral(":/assets/menu.svg")));
    callOutBot->setFixedSize(size, size);
    callOutBot->setIconSize(QSize(size * 6 / 10, size * 6 / 10));
    botBar->insertRightElement(callOutBot, 0);

    // One entry under the other, each as wide as the callout.
    auto* entries = new QVBoxLayout(callOutBot->calloutContent());
    entries->setContentsMargins(5, 5, 5, 5);
    entries->setSpacing(5);
    QWidget* content = callOutBot->calloutContent();
    btnSupprimer = new QPushButton(SUPPRIMER, content);
    btnSupprimer->setObjectName(QStringLiteral("btnSupprimer"));
    btnAfficher = new QPushButton(AFFICHER, content);
    btnAfficher->setObjectName(QStringLiteral("btnAfficher"));
    btnSupprimerTous = new QPushButton(SUPPRIMER_TOUS, content);
    btnSupprimerTous->setObjectName(QStringLiteral("btnSupprimerTous"));
    for (QPushButton* entry : {btnSupprimer, btnAfficher, btnSupprimerTous}) {
        entry->setMinimumHeight(size);
        entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        entries->addWidget(entry);
    }
    // The third entry only while the finished days are shown.
    btnSupprimerTous->hide();
    connect(btnSupprimer, &QPushButton::clicked, this, &listeFichiersView::onSuppClick);
    connect(btnAfficher, &QPushButton::clicked, this, &listeFichiersView::onAffClick);
    connect(btnSupprimerTous, &QPushButton::clicked, this, &listeFichiersView::suppAll);
}

// Also reached where no menu was built: callOutBot stays null outside the attendance context.
void listeFichiersView::closeMenu() {
    if (callOutBot)
        callOutBot->closeDropDown();
}

void listeFichiersView::afficherFichier() {
    ptgHandler->removeListenersOf(this);
    _fichiers = ptgHandler->ListeJrsPointage;
    // With no local day at all there is nothing to choose, so the screen goes back. The wait
    // indicator is closed first, since this branch returns before the close at the end.
    if (_fichiers.isEmpty()) {
        closeWaitIndicator();
        if (navigator())
            navigator()->popView();
        return;
    }
    // Finished days are collected before they are removed from the main list; in the other order
    // they would be lost to the menu's show and delete entries.
    _fichiersTermines.clear();
    for (const auto& day : std::as_const(_fichiers)) {
        day->SetLabel(contxt);
        if (day->etat() == fichier::ETAT_TERMINE)
            _fichiersTermines.append(day);
    }
    _fichiers.removeIf(
        [](const std::shared_ptr<fichier>& day) { return day->etat() == fichier::ETAT_TERMINE; });
    preselectionner();
    refreshRows();
    updateNextButton();
    closeWaitIndicator();
}

// Leaves exactly one day ticked when the list has any: the first one dated today, otherwise the
// first of the list. With yesterday, today and tomorrow listed, today is chosen; with yesterday
// and tomorrow, yesterday is. An empty list leaves currentDay null.
void listeFichiersView::preselectionner() {
    // Only finished days: they are listed all the same, still hidden for the menu.
    if (_fichiers.isEmpty())
        _fichiers = _fichiersTermines;
    currentDay = nullptr;
    for (const auto& day : std::as_const(_fichiers))
        if (!currentDay && DateUtils::isToday(day->aDate()))
            currentDay = day;
    if (!currentDay && !_fichiers.isEmpty())
        currentDay = _fichiers.first();
    for (const auto& day : std::as_const(_fichiers))
        day->setSelected(day == currentDay);
}

void listeFichiersView::onSuppClick() {
    // Only the day the user sees ticked: a day hidden since, or unticked, is
    // not deleted behind the user's back.
    if (!currentDay || !currentDay->selected() || !_fichiers.contains(currentDay))
        return;
    // The question is answered later, when currentDay may have moved to another row. The local
    // copy, captured by the lambda, ties the answer to the day asked about and keeps it alive.
    const std::shared_ptr<fichier> day = currentDay;
    // Only a day with records waiting to be unloaded needs a confirmation; a day in another state
    // is deleted straight away.
    if (day->etat() != fichier::ETAT_DECHARGEMENT) {
        supprimerFichier(day);
        return;
    }
    showMessage(QUESTION_SUPPRESSION, popupInfo::TYPE_OUINON, [this, day] { supprimerFichier(day); });
}

void listeFichiersView::supprimerFichier(const std::shared_ptr<fichier>& day) {
    closeMenu();
    // The store is addressed by local calendar day, so the time is converted before the date is
    // taken: 23:00 UTC on the 4th is the 5th in a zone one hour ahead.
    if (!ptgHandler->removePointage(day->aDate().toLocalTime().date())) {
        // Nothing was deleted: the day stays, still chosen.
        showMessage(ECHEC_SUPPRESSION, popupInfo::TYPE_SIMPLE);
        return;
    }
    // The day is taken out of both lists. Left in _fichiersTermines, a deleted finished day would
    // come back the next time finished days are shown.
    _fichiers.removeAll(day);
    _fichiersTermines.removeAll(day);
    if (currentDay == day)
        currentDay = nullptr;
    refreshRows();
    updateNextButton();
}

// Switches between showing and hiding the finished days. _fichiersTermines is left untouched
// either way, so hiding loses nothing and the next showing needs no query.
void listeFichiersView::onAffClick() {
    if (!afficher) {
        for (const auto& day : std::as_const(_fichiers))
            day->SetLabel(contxt);
        // When there were only finished days, preselectionner has already put them in the list.
        // Removing them before the append keeps each from appearing twice.
        _fichiers.removeIf(
            [](const std::shared_ptr<fichier>& day) { return day->etat() == fichier::ETAT_TERMINE; });
        _fichiers.append(_fichiersTermines);
        sortByDate();
        afficher = true;
        btnSupprimerTous->show();
        closeMenu();
    } else {
        // The day objects are shared with _fichiersTermines, so a tick left on a hidden day would
        // return with it at the next showing, possibly beside another ticked day.
        for (const auto& day : std::as_const(_fichiers))
            if (day->Termine() && day->selected())
                day->setSelected(false);
        // If the list held only finished days it is now empty, and updateNextButton below disables
        // the next button.
        _fichiers.removeIf([](const std::shared_ptr<fichier>& day) { return day->Termine(); });
        if (currentDay && !_fichiers.contains(currentDay))
            currentDay = nullptr;
        afficher = false;
        btnSupprimerTous->hide();
        // The menu stays open, one entry shorter.
        if (callOutBot->isDropDownOpen()) {
            callOutBot->callout()->adjustSize();
            callOutBot->callout()->open(callOutBot);
        }
    }
    btnAfficher->setText(afficher ? MASQUER : AFFICHER);
    refreshRows();
    updateNextButton();
}

// Deletes the finished days one by one and goes on after a failure. With three finished days of
// which the second fails, kept holds that one: it remains in both lists and the message is the
// singular one.
void listeFichiersView::suppAll() {
    const bool chosenWasFinished = currentDay && currentDay->Termine();
    // All finished days leave the list first, so that appending the kept ones below cannot
    // duplicate them.
    _fichiers.removeIf([](const std::shared_ptr<fichier>& day) { return day->Termine(); });
    QList<std::shared_ptr<fichier>> kept;
    for (const auto& day : std::as_const(_fichiersTermines))
        if (!ptgHandler->removePointage(day->aDate().toLocalTime().date()))
            kept.append(day);
    _fichiersTermines = kept;
    // A day whose records could not be deleted stays listed as it was.
    _fichiers.append(kept);
    sortByDate();
    // The chosen day is dropped only if it was finished and really deleted; an unfinished choice,
    // or one whose deletion failed, stays current.
    if (chosenWasFinished && !kept.contains(currentDay))
        currentDay = nullptr;
    closeMenu();
    refreshRows();
    updateNextButton();
    if (!kept.isEmpty())
        showMessage(kept.size() == 1 ? ECHEC_SUPPRESSION : ECHEC_SUPPRESSIONS, popupInfo::TYPE_SIMPLE);
}

// ---- Loading context ----

void listeFichiersView::creationChargement() {
    botBar->nextBtn->setText(QStringLiteral("Charger"));
    botBar->nextBtn->setFixedWidth(kNextButtonWidth);
    botBar->nextBtn->setIcon(QIcon(tovakSkin::getInstance()->getLoadIcon()));
    selAll->show();
    // The handler is made here because only the loading context asks the server for totals. On a
    // fault the list stays empty and the next button disabled.
    totalHandler = std::make_unique<totalJourHandler>();
    totalHandler->addEventListener(
        SoapResultEvent::RESULT, [this](Event&) { afficherTotaux(); }, this);
    totalHandler->addEventListener(
        SoapFaultEvent::FAULT,
        [this](Event&) {
            totalHandler->removeListenersOf(this);
            closeWaitIndicator();
            showTapMessage(ERREUR_TIMEOUT);
        },
        this);
    showWaitIndicator();
    // The period as the criterion steps handed it on; the store shifts its
    // own copy for the request.
    totalHandler->loadWbsData(paramHandler->getParametre(QStringLiteral("PA_CODE")).value_or(QString()),
                              debut, fin, listParents ? *listParents : CritereList{});
}

// Merges the server's days with the local ones. A day already known locally keeps its state and
// only takes the server's total; an unknown one is created as waiting to be loaded. That state
// then drives the preselection, so days that already have local records start unticked.
void listeFichiersView::afficherTotaux() {
    totalHandler->removeListenersOf(this);
    closeWaitIndicator();
    // Cleared before the answer is tested, so a null answer shows an empty list.
    _fichiers.clear();
    if (const auto& answer = totalHandler->RestrictionResponse()) {
        for (const auto& offered : answer->ListeDates) {
            std::shared_ptr<fichier> day =
                ptgHandler->getFichierJour(contxt, offered->aDate().toLocalTime().date());
            if (day) {
                day->setTotal(offered->total());
            } else {
                day = std::make_shared<fichier>();
                day->setADate(offered->aDate());
                day->setTotal(offered->total());
                day->setEtat(fichier::ETAT_ATTENTE_CHARGEMENT);
                day->setIcon();
            }
            day->SetLabel(contxt);
            _fichiers.append(day);
        }
    }
    // The days not loaded yet are preselected.
    for (const auto& day : std::as_const(_fichiers))
        day->setSelected(day->etat() == fichier::ETAT_ATTENTE_CHARGEMENT);
    refreshRows();
    updateNextButton();
    // Counted again here because the count made in creationComplete may have run before the answer
    // arrived, on an empty list.
    calculerTotal();
}

// ---- Unloading context ----

void listeFichiersView::creationDechargement() {
    botBar->nextBtn->setText(QStringLiteral("Decharger"));
    botBar->nextBtn->setFixedWidth(kNextButtonWidth);
    botBar->nextBtn->setIcon(QIcon(tovakSkin::getInstance()->getLoadIcon()));
    selAll->show();
    // This query returns its list directly, with no listener or wait indicator. That is why the
    // screen can be popped while creationComplete is still running.
    _fichiers = ptgHandler->getListePointages(contxt);
    _fichiers.removeIf(
        [](const std::shared_ptr<fichier>& day) { return day->etat() != fichier::ETAT_DECHARGEMENT; });
    if (_fichiers.isEmpty()) {
        if (navigator())
            navigator()->popView();
        return;
    }
    for (const auto& day : std::as_const(_fichiers))
        day->setSelected(true);
    refreshRows();
}

// ---- Choice and counts ----

QPixmap listeFichiersView::getDecorator(const fichier& day) const {
    return tovakSkin::getInstance()->getDecorator(day.selected());
}

void listeFichiersView::myList_clickHandler(int index) {
    // The index comes from the list widget; one outside the current days is ignored.
    if (index < 0 || index >= _fichiers.size())
        return;
    const std::shared_ptr<fichier> day = _fichiers.at(index);
    currentDay = day;
    lstFichiers->setSelectedIndex(index);
    if (contxt == fichier::CONTEXTE_POINTAGE) {
        // Attendance works on a single day, so a tap ticks that day and clears the others. Tapping
        // the ticked day again leaves it ticked.
        for (const auto& other : std::as_const(_fichiers))
            other->setSelected(other == day);
    } else if (contxt == fichier::CONTEXTE_CHARGEMENT && !day->selected() &&
               day->etat() == fichier::ETAT_DECHARGEMENT) {
        // The day stays unticked unless the user answers yes. The lambda refreshes the button and
        // the count itself, because the calls at the end of this method may run before the answer.
        showMessage(QUESTION_ECRASEMENT, popupInfo::TYPE_OUINON, [this, day] {
            day->setSelected(true);
            updateNextButton();
            calculerTotal();
        });
    } else if (contxt == fichier::CONTEXTE_CHARGEMENT && !day->selected() &&
               day->etat() == fichier::ETAT_TERMINE) {
        showMessage(REFUS_TERMINE, popupInfo::TYPE_SIMPLE);
    } else {
        // Reached for days to unload and, when loading, for days that need no warning. Unticking a
        // day to load also ends here, whatever its state, so the question is only put when
        // ticking.
        day->setSelected(!day->selected());
    }
    updateNextButton();
    calculerTotal();
}

void listeFichiersView::selAll_click() {
    const bool ticked = selAll->selected();
    // When unloading, every day follows the box. When loading, unticking clears all days, but
    // ticking reaches only those waiting to be loaded or in attendance. Days with records to
    // unload and finished days keep the tick they have, so the box cannot bypass the question or
    // the refusal given on a tap.
    for (const auto& day : std::as_const(_fichiers)) {
        if (contxt == fichier::CONTEXTE_DECHARGEMENT)
            day->setSelected(ticked);
        else if (!ticked)
            day->setSelected(false);
        else if (day->etat() == fichier::ETAT_ATTENTE_CHARGEMENT || day->etat() == fichier::ETAT_POINTAGE)
            day->setSelected(true);
    }
    updateNextButton();
    calculerTotal();
}

bool listeFichiersView::anySelected() const {
    // Gives false on an empty list, which is what disables the next button then.
    return std::any_of(_fichiers.cbegin(), _fichiers.cend(),
                       [](const std::shared_ptr<fichier>& day) { return day->selected(); });
}

void listeFichiersView::updateNextButton() {
    botBar->btnNextEnable(anySelected());
}

// Counts ticked days only. When loading, ticked days of 12 and 8 people give "20 personne(s)".
// When unloading, the same days with 3 records waiting in all give "3 / 20" after the label. The
// attendance context leaves the bar's text alone.
void listeFichiersView::calculerTotal() {
    if (contxt == fichier::CONTEXTE_CHARGEMENT) {
        int sum = 0;
        for (const auto& day : std::as_const(_fichiers))
            if (day->selected())
                sum += day->total();
        botBar->bot->setText(QString::number(sum) + QStringLiteral(" personne(s)"));
    } else if (contxt == fichier::CONTEXTE_DECHARGEMENT) {
        int pending = 0;
        int total = 0;
        for (const auto& day : std::as_const(_fichiers)) {
            if (!day->selected())
                continue;
            // The store is asked again for each ticked day on each count, so the figure follows
            // records unloaded in the meantime.
            pending += ptgHandler->getNbrPointagesADecharger(day->aDate().toLocalTime().date());
            total += day->total();
        }
        botBar->bot->setText(QStringLiteral("Pointages à décharger : ") + QString::number(pending) +
                             QStringLiteral(" / ") + QString::number(total));
    }
}

// ---- Next step ----

void listeFichiersView::gotoNextView() {
    if (contxt == fichier::CONTEXTE_CHARGEMENT) {
        chargerFichiers();
        return;
    }
    if (contxt == fichier::CONTEXTE_DECHARGEMENT) {
        dechargerFichiers();
        return;
    }
    // From here on only the attendance context is left. The first ticked day is taken, and without
    // one nothing opens, even if the method is called while the button is disabled.
    std::shared_ptr<fichier> chosen;
    for (const auto& day : std::as_const(_fichiers))
        if (!chosen && day->selected())
            chosen = day;
    if (!chosen)
        return;
    ScreenParams params;
    params.contxt = fichier::CONTEXTE_POINTAGE;
    params.date = chosen->aDate();
    // The chain of criterion steps starts at the first criterion.
    params.compt = 0;
    botBar->nextPage = ViewFactory::of<criterView>();
    botBar->nextPageParam = params;
    if (navigator())
        navigator()->pushView(botBar->nextPage, botBar->nextPageParam);
}

// Only prepares the bar and returns the screen to open; pushing it is left to the caller.
ViewFactory listeFichiersView::goToNextPage() {
    botBar->nextPage = ViewFactory::of<pointageAccueilView>();
    ScreenParams params;
    params.contxt = fichier::CONTEXTE_CHARGEMENT;
    botBar->nextPageParam = params;
    return botBar->nextPage;
}

// A swipe to the left obeys the next button's enabled state, so it cannot pass on without a ticked
// day. A swipe to the right goes back.
void listeFichiersView::handleSwipe(int offsetX) {
    if (offsetX < 0 && botBar->nextBtn->isEnabled())
        gotoNextView();
    else if (offsetX > 0 && navigator())
        navigator()->popView();
}

// ---- Helpers ----

void listeFichiersView::sortByDate() {
    // The stable sort keeps days with an equal date and time in their previous order; finished
    // days are appended before sorting, so they come after an unfinished day of the same moment.
    std::stable_sort(_fichiers.begin(), _fichiers.end(),
                     [](const std::shared_ptr<fichier>& a, const std::shared_ptr<fichier>& b) {
                         return a->aDate_Time() < b->aDate_Time();
                     });
}

// The action is registered under the second button's name, so other answers do nothing here.
// Without onYes the map stays empty and the message only informs.
void listeFichiersView::showMessage(const QString& text, int type, std::function<void()> onYes) {
    QHash<QString, std::function<void()>> answers;
    if (onYes)
        answers.insert(QStringLiteral("btn2Click"), std::move(onYes));
    message = PopUpUtils::showMessage(this, text, type, answers);
}

void listeFichiersView::refreshRows() {
    listView->setSource(CollectionView::makeSource(_fichiers));
    // The position is looked up after the source is replaced, since it refers to the new list. A
    // current day no longer listed gives -1 from indexOf, the same as having none, and so no row
    // is highlighted.
    lstFichiers->setSelectedIndex(currentDay ? int(_fichiers.indexOf(currentDay)) : -1);
}
