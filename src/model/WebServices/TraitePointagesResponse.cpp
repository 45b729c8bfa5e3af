/*
 * Decodes the return code, error text, treated count and error list of one batch; the type needs
 * its leading :: because the member hides the class name.
 */
#include "model/WebServices/TraitePointagesResponse.h"

#include "platform/SoapNode.h"

TraitePointagesResponse TraitePointagesResponse::fromSoap(const SoapNode& node) {
    TraitePointagesResponse r;
    r.CodeRetour = node.text(QStringLiteral("CodeRetour"));
    r.LibelleErreur = node.text(QStringLiteral("LibelleErreur"));
    r.NombrePointagesTraites = node.toInt(QStringLiteral("NombrePointagesTraites"));
    r.ErreursTraitementPointages =
        node.list<::ErreursTraitementPointages>(QStringLiteral("ErreursTraitementPointages"));
    return r;
}
