/*
 * Converts the answer listing a criterion's values per day from SOAP nodes into records.
 * fromSoap() reads the list and the error part, while valueFromSoap() builds a single entry and is
 * reached through the registry, where registerServiceTypes() enters it for mbRestrCritereDate.
 */
#include "model/WebServices/MobileRestrictionDateResponse.h"

#include "handler/handler.h"
#include "platform/SoapNode.h"
#include "platform/SoapTypeRegistry.h"

std::shared_ptr<restrictionDate> MobileRestrictionDateResponse::valueFromSoap(const SoapNode& node) {
    auto value = std::make_shared<restrictionDate>();
    value->CodeCri = node.text(QStringLiteral("CodeCri"));
    value->CodeRestri = node.text(QStringLiteral("CodeRestri"));
    value->CodeRestriEdi = node.text(QStringLiteral("CodeRestriEdi"));
    value->LibelleRestri = node.text(QStringLiteral("LibelleRestri"));
    value->TypePtg = node.text(QStringLiteral("TypePtg"));
    value->ordre = node.toInt(QStringLiteral("ordre"));
    value->setDateSel(node.text(QStringLiteral("DateSel")));
    value->total = node.toInt(QStringLiteral("total"));
    return value;
}

MobileRestrictionDateResponse MobileRestrictionDateResponse::fromSoap(const SoapNode& node) {
    MobileRestrictionDateResponse answer;
    // Kept apart from the list itself, since an empty list alone cannot tell an answer without the
    // element from one with no values.
    answer.hasListeRestrictionsDate = node.has(QStringLiteral("ListeRestrictionsDate"));
    answer.ListeRestrictionsDate =
        node.list<std::shared_ptr<restrictionDate>>(QStringLiteral("ListeRestrictionsDate"));
    answer.Erreurs = node.as<MbPointageErreur>(QStringLiteral("Erreurs"));
    return answer;
}

void MobileRestrictionDateResponse::registerServiceTypes() {
    SoapTypeRegistry& types = SoapTypeRegistry::instance();
    types.registerClass<MobileRestrictionDateResponse>(handler::kWbsNamespace, SERVICE_TYPE);
    MbPointageErreur::registerServiceType();
    // Registered with a function because the conversion lives in this class. The std::any must
    // hold exactly the shared_ptr<restrictionDate> that fromSoap() asks the list for, as
    // std::any_cast matches no other type.
    types.registerType(handler::kWbsNamespace, QStringLiteral("mbRestrCritereDate"),
                       [](const SoapNode& node) { return std::any(valueFromSoap(node)); });
    types.registerList(handler::kWbsNamespace, QStringLiteral("ListeRestrictionsDate"));
}
