/*
 * Copies the description of one refused record from the answer into plain text fields. The day and
 * the time stay text exactly as received; nothing is parsed or checked, so code that needs real
 * dates must convert them itself.
 */
#include "model/WebServices/ErreursTraitementPointages.h"

#include "platform/SoapNode.h"

ErreursTraitementPointages ErreursTraitementPointages::fromSoap(const SoapNode& node) {
    ErreursTraitementPointages e;
    e.DatePointage = node.text(QStringLiteral("DatePointage"));
    e.HeurePointage = node.text(QStringLiteral("HeurePointage"));
    e.NomIndividu = node.text(QStringLiteral("NomIndividu"));
    e.PrenomIndividu = node.text(QStringLiteral("PrenomIndividu"));
    e.NumeroDossier = node.text(QStringLiteral("NumeroDossier"));
    e.LibelleElement = node.text(QStringLiteral("LibelleElement"));
    e.LibelleActivite = node.text(QStringLiteral("LibelleActivite"));
    e.LibelleErreur = node.text(QStringLiteral("LibelleErreur"));
    return e;
}
