#pragma once

#include <QString>

class SoapNode;

// The error part "Erreurs" of most answers of the intranet service.
class MbPointageErreur {
public:
    static inline const QString SERVICE_TYPE = QStringLiteral("mbPointageErreur");
    // The server could not reach its database.
    static inline const QString CODE_BASE_INACCESSIBLE = QStringLiteral("1");
    // The server does not know the tablet code.
    static inline const QString CODE_TABLETTE_INCONNUE = QStringLiteral("2");

    QString CodeRetour;
    // The server's own text: carried, never shown.
    QString LibelleErreur;

    static MbPointageErreur fromSoap(const SoapNode& node);
    // Maps the service type to this record for the rest of the run.
    static void registerServiceType();
};
