#include "views/pointageAccueilView.h"

#include "Version.h"
#include "comps/popupInfo.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "platform/PersistedStore.h"
#include "platform/PopUpManager.h"

#include <QLabel>

pointageAccueilView::pointageAccueilView(QWidget* parent) : ptgView(parent) {
    setObjectName(QStringLiteral("pointageAccueilView"));
}

pointageAccueilView::~pointageAccueilView() = default;

void pointageAccueilView::creationComplete() {
    ptgView::creationComplete();
    nomsPersonnes = personneHandler().getListeNomsPersonnes();
    m_connected = PersistedStore::boolValue(QStringLiteral("connected"));
    ptgHandler = std::make_unique<pointageHandler>();
    m_hasRecords = ptgHandler->existPointage();
    if (m_hasRecords)
        checkOldRecords();
    titleBar->setText(QStringLiteral("(") + QStringLiteral(POINTAGE_VERSION) +
                      QStringLiteral(")   -   Accueil"));
    constructStores();
}

void pointageAccueilView::checkOldRecords() {
    // Once per run, at the first home screen that finds records.
    if (PersistedStore::boolValue(QStringLiteral("verifOldPtg")))
        return;
    const int count = ptgHandler->getOldPointageTermine();
    PersistedStore::setValue(QStringLiteral("verifOldPtg"), true);
    if (count <= 0)
        return;
    auto* question = new popupInfo(this);
    question->Type = popupInfo::TYPE_OUINON;
    question->setLab(
        QStringLiteral("Il existe ") + QString::number(count) +
        QStringLiteral(" pointage(s) terminé(s) qui ont plus d'un mois.\nSouhaitez-vous les supprimer ?"));
    oldRecordsQuestion = question;
    auto close = [question] {
        PopUpManager::removePopUp(question);
        question->deleteLater();
    };
    question->addEventListener(QStringLiteral("btn2Click"), [this, close](Event&) {
        ptgHandler->removeOldPointageTermine();
        close();
    });
    question->addEventListener(QStringLiteral("btnClick"), [close](Event&) { close(); });
    PopUpManager::addPopUp(question, this, true);
    PopUpManager::centerPopUp(question);
}

void pointageAccueilView::constructStores() {
    personneHandler people;
    activiteHandler activities;
    elementHandler elements;
    disciplineHandler disciplines;
    pointageHandler records;
}
