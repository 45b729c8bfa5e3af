/*
 * Reads the error part and the list of additional information from an answer, and maps the service
 * types involved. The mapping has to be in place before an answer is read in its typed form.
 */
#include "model/WebServices/MobileInfosCompResponse.h"

#include "handler/handler.h"
#include "platform/SoapNode.h"
#include "platform/SoapTypeRegistry.h"

MobileInfosCompResponse MobileInfosCompResponse::fromSoap(const SoapNode& node) {
    MobileInfosCompResponse answer;
    answer.Erreurs = node.as<MbPointageErreur>(QStringLiteral("Erreurs"));
    answer.listeInfosComp = node.list<std::shared_ptr<infosComp>>(QStringLiteral("listeInfosComp"));
    return answer;
}

void MobileInfosCompResponse::registerServiceTypes() {
    SoapTypeRegistry& types = SoapTypeRegistry::instance();
    types.registerClass<MobileInfosCompResponse>(handler::kWbsNamespace, SERVICE_TYPE);
    MbPointageErreur::registerServiceType();
    types.registerClass<infosComp>(handler::kWbsNamespace, QStringLiteral("mbInfosComp"));
    types.registerList(handler::kWbsNamespace, QStringLiteral("listInfosComp"));
    // The list type of the children belongs to the request of the same exchange, not to this
    // answer.
    types.registerList(handler::kWbsNamespace, QStringLiteral("listPersonne"));
}
