#pragma once

#include "model/WebServices/MbPointageErreur.h"
#include "model/infosComp.h"

#include <optional>

class SoapNode;

// The answer of MobileInfoComplementaire (service type
// "MobileInfosCompResponse"). The exchange reads the answer as XML; this
// record serves the typed form.
class MobileInfosCompResponse {
public:
    static inline const QString SERVICE_TYPE = QStringLiteral("MobileInfosCompResponse");

    std::optional<MbPointageErreur> Erreurs;
    InfosCompList listeInfosComp;

    static MobileInfosCompResponse fromSoap(const SoapNode& node);
    // Maps the answer's service types to their records for the rest of the run.
    static void registerServiceTypes();
};
