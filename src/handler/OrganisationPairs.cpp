/*
 * Holds one fixed table of code and label names, shared by its callers.
 */
#include "handler/OrganisationPairs.h"

const QList<OrganisationPair>& organisationPairs() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. In each entry the last two names repeat the first two, except CodeGroupe and
    // LibelleGroupe, which go with CodeGRP and LibelleGRP.
    static const QList<OrganisationPair> pairs = {
        {QStringLiteral("CodeStr"), QStringLiteral("LibelleStr"), QStringLiteral("CodeStr"),
         QStringLiteral("LibelleStr")},
        {QStringLiteral("CodeGroupe"), QStringLiteral("LibelleGroupe"), QStringLiteral("CodeGRP"),
         QStringLiteral("LibelleGRP")},
        {QStringLiteral("CodeEcole"), QStringLiteral("LibelleEcole"), QStringLiteral("CodeEcole"),
         QStringLiteral("LibelleEcole")},
        {QStringLiteral("CodeNiveau"), QStringLiteral("LibelleNiveau"), QStringLiteral("CodeNiveau"),
         QStringLiteral("LibelleNiveau")},
        {QStringLiteral("CodeClasse"), QStringLiteral("LibelleClasse"), QStringLiteral("CodeClasse"),
         QStringLiteral("LibelleClasse")},
    };
    return pairs;
}
