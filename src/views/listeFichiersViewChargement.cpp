// The two runs of the day list: the load of the chosen days ("Charger") and
// their unloading ("Decharger").
#include "views/listeFichiersView.h"

#include "comps/BottomBar.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/activiteHandler.h"
#include "handler/dechargementHandler.h"
#include "handler/elementHandler.h"
#include "handler/infosCompHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/securityHandler.h"
#include "platform/Clock.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "utils/dateutils/DateUtils.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Wide enough for the four answers of the unloading question on one row.
constexpr int kQuestionWidth = 640;
constexpr int kDetailsWidth = 420;

// Closes a one-button message on a tap anywhere on it, through its button,
// so that the message's own answer runs.
class TapCloser : public QObject {
public:
    explicit TapCloser(popupInfo* popup) : QObject(popup), m_popup(popup) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        Q_UNUSED(watched);
        if (event->type() == QEvent::MouseButtonRelease && m_popup && m_popup->btnPopup) {
            m_popup->btnPopup->click();
            return true;
        }
        return false;
    }

private:
    popupInfo* m_popup;
};

QDate dayOf(const fichier& day) {
    return day.aDate().toLocalTime().date();
}
} // namespace

QString listeFichiersView::codeTablette() const {
    return paramHandler->getParametre(QStringLiteral("PA_CODE")).value_or(QString());
}

void listeFichiersView::showTapMessage(const QString& text) {
    message = PopUpUtils::showMessage(this, text, popupInfo::TYPE_SIMPLE);
    if (!message)
        return;
    auto* closer = new TapCloser(message);
    message->installEventFilter(closer);
    for (QWidget* child : message->findChildren<QWidget*>())
        if (child != message->btnPopup)
            child->installEventFilter(closer);
}

// ---- Load ----

void listeFichiersView::chargerFichiers() {
    DateRef.clear();
    elementHandler elements;
    activiteHandler activites;
    for (const auto& day : std::as_const(_fichiers)) {
        if (!day->selected())
            continue;
        // Loading over records that are still there would mix two days' worth.
        if (!ptgHandler->removePointage(dayOf(*day))) {
            showMessage(QStringLiteral("Les pointages du ") + DateUtils::DateToString(day->aDate()) +
                            QStringLiteral(" n'ont pas pu être supprimés : chargement annulé."),
                        popupInfo::TYPE_SIMPLE);
            return;
        }
        elements.removeElements();
        activites.removeActivites();
        // The listed day keeps its own date; the request carries a shifted copy.
        QDateTime copy = day->aDate();
        DateRef.append(DateUtils::corrigerDecallageDate(copy));
    }
    if (DateRef.isEmpty())
        return;

    showWaitIndicator();
    waitIndicator->msg->setText(EN_ATTENTE);
    startTiming = Clock::now();
    persHandler = std::make_unique<personneHandler>();
    persHandler->addEventListener(
        ProgressEvent::PROGRESS, [this](Event& event) { onPersonnesProgress(event); }, this);
    persHandler->addEventListener(
        SoapResultEvent::RESULT, [this](Event&) { onPersonnesResult(); }, this);
    persHandler->addEventListener(
        SoapFaultEvent::FAULT, [this](Event&) { onPersonnesFault(); }, this);
    persHandler->loadWbsData(codeTablette(), DateRef, listParents ? *listParents : CritereList{});
}

void listeFichiersView::showCount(const QString& before, Event& progress, const QString& after) {
    if (waitIndicator)
        waitIndicator->msg->setText(
            before + QString::number(static_cast<ProgressEvent&>(progress).bytesLoaded()) + after);
}

void listeFichiersView::onPersonnesProgress(Event& event) {
    showCount(QStringLiteral("Chargement des personnes à pointer : \n"), event,
              QStringLiteral(" personne(s) chargée(s)"));
}

void listeFichiersView::onPersonnesResult() {
    persHandler->removeListenersOf(this);
    closeWaitIndicator();
    const PersonneList children = persHandler->getAllPersonneRqInfoComp();
    infosHandler = std::make_unique<infosCompHandler>();
    infosHandler->addEventListener(
        ProgressEvent::PROGRESS, [this](Event& event) { onInfosCompProgress(event); }, this);
    infosHandler->addEventListener(
        SoapResultEvent::RESULT, [this](Event&) { onInfosCompResult(); }, this);
    infosHandler->addEventListener(
        SoapFaultEvent::FAULT, [this](Event&) { onInfosCompFault(); }, this);
    // Shown before the request leaves, so that a connection error the base
    // shows is never covered by it.
    showWaitIndicator(QStringLiteral("Chargement des informations complémentaires..."));
    infosHandler->loadWbsData(codeTablette(), children);
}

void listeFichiersView::onPersonnesFault() {
    persHandler->removeListenersOf(this);
    closeWaitIndicator();
    showTapMessage(ERREUR_TIMEOUT);
}

void listeFichiersView::onInfosCompProgress(Event& event) {
    showCount(QStringLiteral("Chargement des informations complémentaires : \n"), event,
              QStringLiteral(" personne(s) chargées(s)"));
}

void listeFichiersView::onInfosCompResult() {
    infosHandler->removeListenersOf(this);
    const qint64 seconds = startTiming.msecsTo(Clock::now()) / 1000;
    closeWaitIndicator();
    // The children without lines count as loaded until their lines fall due.
    infosHandler->setEmptyInfoComp();
    if (securityHandler::isModeSecurite()) {
        showTapMessage(QStringLiteral("Chargement effectué en : ") + QString::number(seconds / 60) +
                       QStringLiteral(" min ") + QString::number(seconds % 60) + QStringLiteral(" sec"));
        return;
    }
    const ViewFactory next = goToNextPage();
    if (navigator())
        navigator()->pushView(next, botBar->nextPageParam);
}

void listeFichiersView::onInfosCompFault() {
    infosHandler->removeListenersOf(this);
    closeWaitIndicator();
}

// ---- Unloading ----

void listeFichiersView::dechargerFichiers() {
    listFileSelect.clear();
    for (const auto& day : std::as_const(_fichiers))
        if (day->selected())
            listFileSelect.append(day);
    nbFichierDech = 0;
    nbPointageADech = 0;
    erreursDech.clear();
    if (listFileSelect.isEmpty())
        return;
    if (!dechHandler)
        dechHandler = std::make_unique<dechargementHandler>();
    dechargementFichier();
}

void listeFichiersView::dechargementFichier() {
    const std::shared_ptr<fichier>& day = listFileSelect.at(nbFichierDech);
    const QList<Pointage> liste = ptgHandler->getListePointagesADecharger(dayOf(*day));
    // What is sent, not a second count that could differ from it.
    nbPointageADech += int(liste.size());
    showWaitIndicator();
    waitIndicator->msg->setText(EN_ATTENTE);
    // The store adds every answer of its life up: this day's rejections are
    // those it appends from here on.
    m_erreursAvant = int(dechHandler->response.ErreursTraitementPointages.size());
    // A day stopped by a first fault told the screen nothing: drop its listeners.
    dechHandler->removeListenersOf(this);
    dechHandler->addEventListener(
        SoapResultEvent::RESULT, [this](Event&) { onWbsDechReception(); }, this);
    dechHandler->addEventListener(
        SoapFaultEvent::FAULT, [this](Event&) { onWbsDechReceptionError(); }, this);
    dechHandler->loadWbsData(codeTablette(), liste, 0);
}

void listeFichiersView::onWbsDechReception() {
    dechHandler->removeListenersOf(this);
    closeWaitIndicator();
    erreursDech.append(dechHandler->response.ErreursTraitementPointages.mid(m_erreursAvant));
    if (paramDech == TERMINE_OUI) {
        ptgHandler->terminePointageJour(dayOf(*listFileSelect.at(nbFichierDech)));
        dechargementFichierSuivant();
        return;
    }
    if (paramDech == TERMINE_NON) {
        dechargementFichierSuivant();
        return;
    }
    const QString question = QStringLiteral("Voulez-vous marquer la journée du ") +
                             DateUtils::DateToString(listFileSelect.at(nbFichierDech)->aDate()) +
                             QStringLiteral(" comme \"terminé\" ?");
    message = PopUpUtils::showMessage(this, question, popupInfo::TYPE_DECHARG,
                                      {{QStringLiteral("btn2Click"), [this] { popupDechOui(); }},
                                       {QStringLiteral("btnClick"), [this] { popupDechNon(); }},
                                       {QStringLiteral("btn3Click"), [this] { popupDechOuiTous(); }},
                                       {QStringLiteral("btn4Click"), [this] { popupDechNonTous(); }}},
                                      kQuestionWidth);
}

void listeFichiersView::onWbsDechReceptionError() {
    dechHandler->removeListenersOf(this);
    closeWaitIndicator();
    // The days stay listed and chosen: what was not sent is still waiting.
    showMessage(INTERRUPTION_DECHARGEMENT, popupInfo::TYPE_SIMPLE);
}

void listeFichiersView::popupDechOui() {
    ptgHandler->terminePointageJour(dayOf(*listFileSelect.at(nbFichierDech)));
    dechargementFichierSuivant();
}

void listeFichiersView::popupDechNon() {
    dechargementFichierSuivant();
}

void listeFichiersView::popupDechOuiTous() {
    paramDech = TERMINE_OUI;
    popupDechOui();
}

void listeFichiersView::popupDechNonTous() {
    paramDech = TERMINE_NON;
    dechargementFichierSuivant();
}

void listeFichiersView::dechargementFichierSuivant() {
    if (nbFichierDech + 1 < listFileSelect.size()) {
        ++nbFichierDech;
        dechargementFichier();
        return;
    }
    for (const auto& day : std::as_const(listFileSelect))
        _fichiers.removeAll(day);
    if (currentDay && listFileSelect.contains(currentDay))
        currentDay = nullptr;
    refreshRows();
    updateNextButton();
    calculerTotal();
    afficherDetailsDecharg();
}

void listeFichiersView::afficherDetailsDecharg() {
    const QString text = QStringLiteral("Nombres de pointages traités : ") +
                         QString::number(nbPointageADech - erreursDech.size()) + QStringLiteral("/") +
                         QString::number(nbPointageADech);
    if (erreursDech.isEmpty()) {
        message = PopUpUtils::showMessage(this, text, popupInfo::TYPE_SIMPLE,
                                          {{QStringLiteral("btnClick"), [this] { PopupClick(); }}});
        return;
    }
    // Its button first shows the details, then closes it.
    auto* popup = new popupInfo(this);
    popup->Type = popupInfo::TYPE_DETAILS_DECHARGEMENT;
    popup->setLab(text);
    QPointer<popupInfo> guard(popup);
    popup->addEventListener(QStringLiteral("btnClick"), [this, guard](Event&) {
        if (!guard)
            return;
        if (guard->txtBox->isHidden()) {
            guard->txtBox->appendPlainText(afficherErreursDechargement());
            // Wide enough for an entry's first line.
            guard->txtBox->setMinimumWidth(kDetailsWidth);
            guard->afficherTxtBox();
            guard->btnPopup->setText(QStringLiteral("Ok"));
            return;
        }
        PopUpManager::removePopUp(guard);
        guard->deleteLater();
        PopupClick();
    });
    message = popup;
    PopUpManager::addPopUp(popup, this, true);
    PopUpManager::centerPopUp(popup);
}

QString listeFichiersView::afficherErreursDechargement() const {
    QString details;
    for (const ErreursTraitementPointages& erreur : erreursDech) {
        const QString activite = erreur.LibelleActivite == erreur.LibelleElement
                                     ? erreur.LibelleActivite
                                     : erreur.LibelleActivite + QStringLiteral(" - ") + erreur.LibelleElement;
        details += QStringLiteral("\n(") + erreur.DatePointage + QStringLiteral(") ") + activite +
                   QStringLiteral(" - (") + erreur.NumeroDossier + QStringLiteral(") ") + erreur.NomIndividu +
                   QStringLiteral(" ") + erreur.PrenomIndividu + QStringLiteral(" :\n  ") +
                   erreur.LibelleErreur;
    }
    return details;
}

void listeFichiersView::PopupClick() {
    if (_fichiers.isEmpty() && navigator())
        navigator()->popView();
}
