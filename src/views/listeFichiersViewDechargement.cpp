// The unloading run of the day list: the recorded attendance of the chosen
// days sent to the server, day by day ("Decharger").
#include "views/listeFichiersView.h"

#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/dechargementHandler.h"
#include "handler/pointageHandler.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "utils/dateutils/DateUtils.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Wide enough for the four answers of the unloading question on one row.
constexpr int kQuestionWidth = 640;
constexpr int kDetailsWidth = 420;
} // namespace

// Starts a run over a copy of the choice: listFileSelect holds the chosen days and nbFichierDech
// is the index of the one being sent, so a tick changed while an answer is awaited does not shift
// the run. The totals and the rejections start from zero here and grow over all the days of the
// run.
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

// Sends one day and returns; the run goes on from the listeners, through onWbsDechReception and
// dechargementFichierSuivant, which comes back here for the next day. nbFichierDech must be a
// valid index of listFileSelect.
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
    // Takes over just this day's rejections: with 3 stored before the request and 5 after it,
    // mid(3) gives the last 2.
    erreursDech.append(dechHandler->response.ErreursTraitementPointages.mid(m_erreursAvant));
    // paramDech holds an answer given for all the days; while it has neither of the two values,
    // the question is asked after each day.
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

// The answer is kept before the current day is handled, because popupDechOui may send the next
// day, whose reception reads paramDech.
void listeFichiersView::popupDechOuiTous() {
    paramDech = TERMINE_OUI;
    popupDechOui();
}

void listeFichiersView::popupDechNonTous() {
    paramDech = TERMINE_NON;
    dechargementFichierSuivant();
}

// Moves to the next day or ends the run. With 3 days the index goes 0, 1, 2; at 2 the test 3 < 3
// fails and the closing steps follow. Days leave the list only in those steps, after the last one
// was answered, so the index and the chosen list stay in step during the run.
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

// Counts as handled what was sent minus what was rejected: 20 sent with 2 rejections reads 18/20.
// Without rejections a plain message is enough; otherwise the popup gets a second stage with the
// details.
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
    // The listener holds a QPointer, which turns null if the popup is deleted, so a late click
    // does not touch a dead object.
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
        // The popup is still delivering its own click here, so its deletion waits for the event
        // loop.
        guard->deleteLater();
        PopupClick();
    });
    message = popup;
    PopUpManager::addPopUp(popup, this, true);
    PopUpManager::centerPopUp(popup);
}

// Gives two lines per rejection: the date, activity, element, file number and names on the first,
// the indented reason on the second. When activity and element have the same label it is written
// once.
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

// Runs when the closing message is answered: with no day left the screen is left too, otherwise it
// stays for the remaining days.
void listeFichiersView::PopupClick() {
    if (_fichiers.isEmpty() && navigator())
        navigator()->popView();
}
