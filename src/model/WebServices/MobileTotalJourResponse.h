#pragma once

#include "model/WebServices/MbPointageErreur.h"
#include "model/fichier.h"

#include <QList>
#include <memory>
#include <optional>

class SoapNode;

// The answer of TotalJour (service type "TotalJourResponse"): the days of the
// period, each a new day file with its day and total.
class MobileTotalJourResponse {
public:
    static inline const QString SERVICE_TYPE = QStringLiteral("TotalJourResponse");

    // Whether the answer carried the list at all.
    bool hasListeDates = false;
    QList<std::shared_ptr<fichier>> ListeDates;
    std::optional<MbPointageErreur> Erreurs;

    static MobileTotalJourResponse fromSoap(const SoapNode& node);
    // One day ("mbDate"): the calendar day the server wrote, at local midnight.
    static std::shared_ptr<fichier> dayFromSoap(const SoapNode& node);
    // Maps the answer's service types to their records for the rest of the run.
    static void registerServiceTypes();
};
