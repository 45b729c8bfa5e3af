#include "handler/dechargementHandler.h"

#include "handler/logHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/ptg.h"
#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/SoapTypeRegistry.h"
#include "platform/SqlConnection.h"

namespace {
const QString kOperation = QStringLiteral("TraitePointages");
} // namespace

dechargementHandler::dechargementHandler() {
    // No table of its own: the marking goes through the attendance store.
    _sqlConnection = sqlHandler::getInstance()->sqlConnection();
    Stmt.sqlConnection = _sqlConnection;
}

dechargementHandler::~dechargementHandler() = default;

// Batches are numbered from 0, and the last may be shorter: with pages of 50 and 120 records,
// batch 2 starts at 100 and holds 20. A number past the end gives an empty request.
void dechargementHandler::setRequestBatch(int lot) {
    m_lot = lot;
    const qsizetype from = qsizetype(lot) * TAILLE_PAGE;
    m_request.Pointage = from < m_liste.size() ? m_liste.mid(from, TAILLE_PAGE) : QList<Pointage>();
}

// A premierLot above 0 resumes at a later batch, which only makes sense with the same list in the
// same order. A negative one starts at 0.
void dechargementHandler::loadWbsData(const QString& codeTab, const QList<Pointage>& liste, int premierLot) {
    m_codeTab = codeTab;
    m_liste = liste;
    m_request.Origine = codeTab;
    setRequestBatch(std::max(0, premierLot));

    // The classes are registered before the service is started, because onAnswer() expects the
    // answer already decoded as TraitePointagesResponse.
    SoapTypeRegistry& types = SoapTypeRegistry::instance();
    types.registerClass<TraitePointagesResponse>(kWbsNamespace, QStringLiteral("TraitePointagesResponse"));
    types.registerClass<ErreursTraitementPointages>(kWbsNamespace,
                                                    QStringLiteral("ErreursTraitementPointages"));
    types.registerClass<Pointage>(kWbsNamespace, QStringLiteral("Pointage"));
    initWbs();
}

void dechargementHandler::receptionWsdlOk() {
    handler::receptionWsdlOk();
    if (!wbsConnection())
        return;
    // Listeners are attached before the first batch is sent, so that its answer or fault cannot go
    // unheard.
    listenWbs(SoapResultEvent::RESULT, [this](Event& event) { onAnswer(event); });
    listenWbs(SoapFaultEvent::FAULT, [this](Event& event) { onFault(event); });
    sendBatch();
}

void dechargementHandler::sendBatch() {
    logHandler::getInstance()->info(QStringLiteral("Déchargement, lot %1 : %2 pointage(s).")
                                        .arg(m_lot + 1)
                                        .arg(m_request.Pointage.size()));
    wbsConnection()->call(kOperation, {m_request.toSoap()});
}

void dechargementHandler::onAnswer(Event& event) {
    const auto* answer = static_cast<SoapResultEvent&>(event).resultAs<TraitePointagesResponse>();
    if (!answer) {
        // Nothing decoded: the batch stays to be unloaded, and the caller
        // must hear of it to close its wait indicator.
        SoapFaultEvent fault(SoapFaultEvent::Kind::BadAnswer, kOperation, 0,
                             QStringLiteral("Client.BadAnswer"),
                             QStringLiteral("réponse sans contenu au lot %1").arg(m_lot + 1));
        onFault(fault);
        return;
    }
    // A return code other than "0" refuses the whole batch: nothing of it is
    // marked, so that it goes again at the next unloading.
    if (!answer->CodeRetour.isEmpty() && answer->CodeRetour != QLatin1String("0")) {
        logHandler::getInstance()->info(
            QStringLiteral("Déchargement, lot %1 refusé par le serveur (CodeRetour %2) : %3")
                .arg(m_lot + 1)
                .arg(answer->CodeRetour, answer->LibelleErreur));
        SoapFaultEvent fault(SoapFaultEvent::Kind::BadAnswer, kOperation, 0,
                             QStringLiteral("Server.CodeRetour") + answer->CodeRetour, answer->LibelleErreur);
        onFault(fault);
        return;
    }
    response.NombrePointagesTraites += answer->NombrePointagesTraites;
    response.ErreursTraitementPointages.append(answer->ErreursTraitementPointages);
    if (!marquerLot(m_lot)) {
        // The server has the batch but the tablet could not record it: no
        // further batch leaves, and the caller must not see a success.
        SoapFaultEvent fault(SoapFaultEvent::Kind::BadAnswer, kOperation, 0, QStringLiteral("Client.Store"),
                             QStringLiteral("marquage du lot %1 non enregistré").arg(m_lot + 1));
        onFault(fault);
        return;
    }

    if (qsizetype(m_lot + 1) * TAILLE_PAGE < m_liste.size()) {
        setRequestBatch(m_lot + 1);
        sendBatch();
        return;
    }
    stopListeningWbs();
    dispatchEvent(event);
}

// Common exit for faults from the service and for those raised in onAnswer(). No further batch is
// sent, while batches already marked stay marked.
void dechargementHandler::onFault(Event& event) {
    logHandler::getInstance()->info(QStringLiteral("Erreur détectée : ") + event.toString());
    stopListeningWbs();
    dispatchEvent(event);
}

bool dechargementHandler::marquerLot(int lot) {
    pointageHandler store;
    const qsizetype from = qsizetype(lot) * TAILLE_PAGE;
    const qsizetype to = std::min(from + TAILLE_PAGE, m_liste.size());
    const auto lost = [&] {
        logHandler::getInstance()->info(
            QStringLiteral("Déchargement, lot %1 : marquage non enregistré, %2 pointage(s) reçu(s) par le "
                           "serveur restent en attente de déchargement.")
                .arg(lot + 1)
                .arg(to - from));
        return false;
    };
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return lost();
    int changed = 0;
    for (qsizetype i = from; i < to; ++i) {
        const Pointage& p = m_liste.at(i);
        // Marked means sent: a record entered again since its value left
        // (or gone) keeps waiting, with what the server has not seen.
        if (store.saisieActuelle(p) != p.saisie) {
            ++changed;
            continue;
        }
        const QList<std::shared_ptr<ptg>> found =
            store.getPointages(p.NumeroIndividu, p.CodeActivite, p.CodeElement, p.CodeDiscipline,
                               p.CodeCreneau, p.DateComplete().toLocalTime().date());
        if (found.isEmpty())
            continue;
        const std::shared_ptr<ptg>& record = found.first();
        record->dechargerPointage();
        store.setPointage(*record, false, true);
    }
    if (changed > 0)
        logHandler::getInstance()->info(
            QStringLiteral("Déchargement, lot %1 : %2 pointage(s) modifié(s) depuis leur envoi restent en "
                           "attente de déchargement.")
                .arg(lot + 1)
                .arg(changed));
    // A record whose save failed stays to be unloaded; the others are kept.
    // A transaction rolled back meanwhile lost the marks too.
    if (!_sqlConnection->inTransaction() || !transaction.commit())
        return lost();
    return true;
}
