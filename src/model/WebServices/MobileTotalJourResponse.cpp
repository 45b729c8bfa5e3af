/*
 * Decodes the list of days and the optional error record from a SOAP answer. registerServiceTypes
 * ties the type "mbDate" to dayFromSoap, so one list item becomes one fichier.
 */
#include "model/WebServices/MobileTotalJourResponse.h"

#include "handler/handler.h"
#include "platform/SoapNode.h"
#include "platform/SoapTypeRegistry.h"
#include "utils/dateutils/DateUtils.h"

std::shared_ptr<fichier> MobileTotalJourResponse::dayFromSoap(const SoapNode& node) {
    auto day = std::make_shared<fichier>();
    day->setADate(DateUtils::strToDate(node.text(QStringLiteral("aDate"))));
    day->setTotal(node.toInt(QStringLiteral("total")));
    return day;
}

MobileTotalJourResponse MobileTotalJourResponse::fromSoap(const SoapNode& node) {
    MobileTotalJourResponse answer;
    // Kept apart from the list itself, because an absent list and an empty one both leave
    // ListeDates without items.
    answer.hasListeDates = node.has(QStringLiteral("ListeDates"));
    answer.ListeDates = node.list<std::shared_ptr<fichier>>(QStringLiteral("ListeDates"));
    answer.Erreurs = node.as<MbPointageErreur>(QStringLiteral("Erreurs"));
    return answer;
}

void MobileTotalJourResponse::registerServiceTypes() {
    SoapTypeRegistry& types = SoapTypeRegistry::instance();
    types.registerClass<MobileTotalJourResponse>(handler::kWbsNamespace, SERVICE_TYPE);
    MbPointageErreur::registerServiceType();
    // The type is named "ListeDate", without the final "s" of the field that fromSoap reads.
    types.registerList(handler::kWbsNamespace, QStringLiteral("ListeDate"));
    types.registerType(handler::kWbsNamespace, QStringLiteral("mbDate"),
                       [](const SoapNode& node) { return std::any(dayFromSoap(node)); });
}
