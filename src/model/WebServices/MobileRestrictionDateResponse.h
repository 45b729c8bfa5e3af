#pragma once

#include "model/WebServices/MbPointageErreur.h"
#include "model/restrictionDate.h"

#include <QList>
#include <memory>
#include <optional>

class SoapNode;

// The answer of MobileRestrictionDate (service type
// "MobileRestrictionDateResponse"): the values of the criterion per day.
class MobileRestrictionDateResponse {
public:
    static inline const QString SERVICE_TYPE = QStringLiteral("MobileRestrictionDateResponse");

    // Whether the answer carried the list at all.
    bool hasListeRestrictionsDate = false;
    QList<std::shared_ptr<restrictionDate>> ListeRestrictionsDate;
    std::optional<MbPointageErreur> Erreurs;

    static MobileRestrictionDateResponse fromSoap(const SoapNode& node);
    // One value of one day ("mbRestrCritereDate"); its day is the calendar
    // day the server wrote.
    static std::shared_ptr<restrictionDate> valueFromSoap(const SoapNode& node);
    // Maps the answer's service types to their records for the rest of the run.
    static void registerServiceTypes();
};
