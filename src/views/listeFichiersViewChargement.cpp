// The load run of the day list: the load of the chosen days ("Charger"); the
// unloading run is in listeFichiersViewDechargement.cpp.
#include "views/listeFichiersView.h"

#include "comps/BottomBar.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/activiteHandler.h"
#include "handler/elementHandler.h"
#include "handler/infosCompHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/securityHandler.h"
#include "handler/sqlHandler.h"
#include "platform/Clock.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "utils/dateutils/DateUtils.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// Closes a one-button message on a tap anywhere on it, through its button,
// so that the message's own answer runs.
class TapCloser : public QObject {
public:
    // The message is also this object's parent, so the filter is deleted along with it and m_popup
    // owns nothing.
    explicit TapCloser(popupInfo* popup) : QObject(popup), m_popup(popup) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        Q_UNUSED(watched);
        // Acting on the release and returning true keeps the tapped widget from handling that
        // release as well.
        if (event->type() == QEvent::MouseButtonRelease && m_popup && m_popup->btnPopup) {
            m_popup->btnPopup->click();
            return true;
        }
        return false;
    }

private:
    popupInfo* m_popup;
};
} // namespace

QDate listeFichiersView::dayOf(const fichier& day) {
    return day.aDate().toLocalTime().date();
}

// Falls back to an empty string when PA_CODE has no value, so the requests are still made.
QString listeFichiersView::codeTablette() const {
    return paramHandler->getParametre(QStringLiteral("PA_CODE")).value_or(QString());
}

void listeFichiersView::showTapMessage(const QString& text) {
    message = PopUpUtils::showMessage(this, text, popupInfo::TYPE_SIMPLE);
    if (!message)
        return;
    // The filter goes on the message and on its descendants present now, because a child that
    // accepts the mouse event would hide it from the message. The button is left out: it already
    // answers its own tap, and filtering it would turn that release into a second click.
    auto* closer = new TapCloser(message);
    message->installEventFilter(closer);
    for (QWidget* child : message->findChildren<QWidget*>())
        if (child != message->btnPopup)
            child->installEventFilter(closer);
}

void listeFichiersView::chargerFichiers() {
    DateRef.clear();
    elementHandler elements;
    activiteHandler activites;
    // The chosen days are emptied together or not at all: a load cancelled
    // half-way must not leave a day emptied and still listed as loaded.
    SqlConnection::Transaction deletion(sqlHandler::getInstance()->sqlConnection());
    if (!deletion.begun()) {
        showMessage(ECHEC_CHARGEMENT, popupInfo::TYPE_SIMPLE);
        return;
    }
    for (const auto& day : std::as_const(_fichiers)) {
        if (!day->selected())
            continue;
        // Loading over records that are still there would mix two days' worth.
        if (!ptgHandler->removePointage(dayOf(*day)) || !elements.removeElements() ||
            !activites.removeActivites()) {
            deletion.rollback();
            DateRef.clear();
            showMessage(QStringLiteral("Les pointages du ") + DateUtils::DateToString(day->aDate()) +
                            QStringLiteral(" n'ont pas pu être supprimés : chargement annulé."),
                        popupInfo::TYPE_SIMPLE);
            return;
        }
        // The listed day keeps its own date; the request carries a shifted copy.
        QDateTime copy = day->aDate();
        DateRef.append(DateUtils::corrigerDecallageDate(copy));
    }
    if (!deletion.commit()) {
        DateRef.clear();
        showMessage(ECHEC_CHARGEMENT, popupInfo::TYPE_SIMPLE);
        return;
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

// Expects a ProgressEvent, as the cast is unchecked: call it from PROGRESS listeners only. A count
// of 12 between the two texts of the first request reads "Chargement des personnes à pointer :
// \n12 personne(s) chargée(s)". A progress that comes with no indicator open is ignored.
void listeFichiersView::showCount(const QString& before, Event& progress, const QString& after) {
    if (waitIndicator)
        waitIndicator->msg->setText(
            before + QString::number(static_cast<ProgressEvent&>(progress).bytesLoaded()) + after);
}

void listeFichiersView::onPersonnesProgress(Event& event) {
    showCount(QStringLiteral("Chargement des personnes à pointer : \n"), event,
              QStringLiteral(" personne(s) chargée(s)"));
}

// Second half of the load: the children the first handler selects become the input of the
// complementary request, so persHandler has to be read after its result and before the next load
// replaces it.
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

// Ends the load before the second request. The event is not read, so any fault of the people
// request shows the same text.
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
    // Whole seconds, the rest being dropped: 135400 ms gives 135, shown below as 2 min 15 sec.
    const qint64 seconds = startTiming.msecsTo(Clock::now()) / 1000;
    closeWaitIndicator();
    // The children without lines count as loaded until their lines fall due.
    infosHandler->setEmptyInfoComp();
    // In this mode the load ends on its duration and the screen stays on the day list.
    if (securityHandler::isModeSecurite()) {
        showTapMessage(QStringLiteral("Chargement effectué en : ") + QString::number(seconds / 60) +
                       QStringLiteral(" min ") + QString::number(seconds % 60) + QStringLiteral(" sec"));
        return;
    }
    // Called before the push because it places the next screen's data in the bar, where
    // nextPageParam is then read.
    const ViewFactory next = goToNextPage();
    if (navigator())
        navigator()->pushView(next, botBar->nextPageParam);
}

// Closes the wait and stays on the day list; neither setEmptyInfoComp() nor the next screen is
// reached.
void listeFichiersView::onInfosCompFault() {
    infosHandler->removeListenersOf(this);
    closeWaitIndicator();
}
