#include "handler/personneHandler.h"

#include "handler/logHandler.h"
#include "model/WebServices/MbPointageErreur.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/SoapTypeRegistry.h"
#include "platform/SqlConnection.h"
#include "platform/XmlElements.h"

#include <QCryptographicHash>

namespace {
const QString kOperation = QStringLiteral("MobilePersonne");

void log(const QString& line) {
    logHandler::getInstance()->info(line);
}

// What tells two pages apart: the codes of their children, in order.
QByteArray signatureOf(const QList<XmlElement>& children) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const XmlElement& child : children) {
        hash.addData(XmlElements::childText(child, QStringLiteral("CodePers")).toUtf8());
        hash.addData(QByteArrayView("\n", 1));
    }
    return hash.result();
}
} // namespace

void personneHandler::loadWbsData(const QString& codeTab, const QList<QDateTime>& jours,
                                  const CritereList& criteres, int premierePage) {
    // Created with the first load of the handler: the page size is read once.
    if (!m_request)
        m_request = std::make_unique<MobilePersonneRequest>();
    m_request->CodeTab = codeTab;
    m_request->ListeDates = jours;
    m_request->CritereParent = criteres;
    m_request->Page = std::max(1, premierePage);
    m_received = 0;
    m_lastPage.clear();
    m_refresh.clear();

    SoapTypeRegistry& types = SoapTypeRegistry::instance();
    MbPointageErreur::registerServiceType();
    for (const char* list : {"ListePersonne", "ListeDate", "ListeElement", "ListePointage", "ListeActivite"})
        types.registerList(kWbsNamespace, QLatin1String(list));
    initWbs();
}

void personneHandler::receptionWsdlOk() {
    handler::receptionWsdlOk();
    if (!wbsConnection() || !m_request)
        return;
    wbsConnection()->setResultFormat(kOperation, SoapClient::ResultFormat::Xml);
    // Computed once for the whole load, before the first page.
    for (const std::shared_ptr<personne>& child : getAllPersonneRqInfoComp())
        if (child)
            m_refresh.insert(child->CodePers());
    listenWbs(SoapResultEvent::RESULT, [this](Event& event) { onPageAnswer(event); });
    listenWbs(SoapFaultEvent::FAULT, [this](Event& event) { endLoadWithFault(event); });
    askPage();
}

void personneHandler::askPage() {
    log(QStringLiteral("Load Personne, page: ") + QString::number(m_request->Page));
    wbsConnection()->call(kOperation, {m_request->toSoap()});
}

void personneHandler::endLoad(Event& result) {
    stopListeningWbs();
    dispatchEvent(result);
}

void personneHandler::endLoadWithFault(Event& fault) {
    log(QStringLiteral("Erreur détectée : ") + fault.toString());
    stopListeningWbs();
    dispatchEvent(fault);
}

void personneHandler::endLoadWithFault(const QString& text) {
    SoapFaultEvent fault(SoapFaultEvent::Kind::BadAnswer, kOperation, 0, QStringLiteral("Client.Load"), text);
    endLoadWithFault(fault);
}

void personneHandler::endLoadIncomplete(const QString& text) {
    // The pages stored stay, but the load is not whole: the caller must not
    // take it for a result. Its own line is logged already.
    SoapFaultEvent fault(SoapFaultEvent::Kind::BadAnswer, kOperation, 0, QStringLiteral("Client.Load"), text);
    stopListeningWbs();
    dispatchEvent(fault);
}

void personneHandler::onPageAnswer(Event& event) {
    const int page = m_request->Page;
    const XmlElement content = static_cast<SoapResultEvent&>(event).xml();
    XmlElement liste = XmlElements::child(content, QStringLiteral("ListePersonnes"));
    if (liste.isNull())
        liste = XmlElements::descendant(content, QStringLiteral("ListePersonnes"));
    if (liste.isNull()) {
        // Only an error part, or nothing: the caller must hear of it.
        endLoadWithFault(QStringLiteral("réponse sans liste de personnes à la page %1").arg(page));
        return;
    }
    log(QStringLiteral("Fin load Personne, page: ") + QString::number(page));
    const QList<XmlElement> children = XmlElements::children(liste);
    const bool last = children.size() < m_request->TaillePage;

    // A server that ignores Page sends the same children again and again.
    const QByteArray signature = signatureOf(children);
    if (!children.isEmpty() && signature == m_lastPage) {
        log(QStringLiteral("Page identique à la précédente, fin du chargement, page: ") +
            QString::number(page));
        endLoadIncomplete(QStringLiteral("page %1 identique à la précédente").arg(page));
        return;
    }
    m_lastPage = signature;

    if (!storePage(children, page)) {
        endLoadWithFault(QStringLiteral("la page %1 n'a pu être enregistrée").arg(page));
        return;
    }
    m_received += int(children.size());
    ProgressEvent progress(m_received, 0);
    dispatchEvent(progress);

    if (last) {
        endLoad(event);
        return;
    }
    if (page >= kMaxPages) {
        log(QStringLiteral("Nombre maximal de pages atteint, fin du chargement, page: ") +
            QString::number(page));
        endLoadIncomplete(QStringLiteral("nombre maximal de pages atteint à la page %1").arg(page));
        return;
    }
    ++m_request->Page;
    askPage();
}

bool personneHandler::storePage(const QList<XmlElement>& children, int page) {
    log(QStringLiteral("Insert Personne, page: ") + QString::number(page));
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return false;
    for (const XmlElement& child : children) {
        const bool refresh = m_refresh.contains(XmlElements::childText(child, QStringLiteral("CodePers")));
        // A refusal of a stored child by the table is no failure; a writer
        // says false only when the database could not do the work.
        if (!setXmlPersonne(child, false, false, refresh))
            return false;
    }
    if (!transaction.commit())
        return false;
    log(QStringLiteral("Fin Insert Personne, page: ") + QString::number(page));
    return true;
}
