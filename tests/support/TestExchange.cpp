/*
 * Drives a short chain of service calls and relays what comes back. loadWbsData() registers the
 * answer types and then starts the connection; receptionWsdlOk() listens first and then makes the
 * first call, and each answer triggers the next until m_pages is reached.
 */
#include "TestExchange.h"

#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapNode.h"
#include "platform/SoapResultEvent.h"
#include "platform/SoapTypeRegistry.h"

TestParametres TestParametres::fromSoap(const SoapNode& node) {
    TestParametres p;
    p.CodeTab = node.text(QStringLiteral("CodeTab"));
    p.LibelleUtilisateur = node.text(QStringLiteral("LibelleUtilisateur"));
    p.Erreurs = node.as<MbPointageErreur>(QStringLiteral("Erreurs"));
    return p;
}

void TestExchange::loadWbsData() {
    SoapTypeRegistry::instance().registerClass<TestParametres>(kWbsNamespace,
                                                               QStringLiteral("MobileParametreResponse"));
    MbPointageErreur::registerServiceType();
    initWbs();
}

void TestExchange::receptionWsdlOk() {
    handler::receptionWsdlOk();
    listenWbs(SoapResultEvent::RESULT, [this](Event& event) {
        // Counted before the dispatch, so a listener reading answers() sees this answer included.
        // With 3 pages, answers 1 and 2 each call again and the third stops listening.
        ++m_answers;
        dispatchEvent(event);
        if (m_answers < m_pages)
            wbsConnection()->call(QStringLiteral("MobileParametre"), {QVariantMap{{"CodeTab", m_code}}});
        else
            stopListeningWbs();
    });
    listenWbsFaults();
    wbsConnection()->call(QStringLiteral("MobileParametre"), {QVariantMap{{"CodeTab", m_code}}});
}
