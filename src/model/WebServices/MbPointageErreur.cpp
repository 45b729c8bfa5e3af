/*
 * Reads the error part of an answer and maps its service type. The answer records call
 * registerServiceType from their own registration, so it can run several times in one run.
 */
#include "model/WebServices/MbPointageErreur.h"

#include "handler/handler.h"
#include "platform/SoapNode.h"
#include "platform/SoapTypeRegistry.h"

MbPointageErreur MbPointageErreur::fromSoap(const SoapNode& node) {
    MbPointageErreur erreur;
    erreur.CodeRetour = node.text(QStringLiteral("CodeRetour"));
    erreur.LibelleErreur = node.text(QStringLiteral("LibelleErreur"));
    return erreur;
}

void MbPointageErreur::registerServiceType() {
    SoapTypeRegistry::instance().registerClass<MbPointageErreur>(handler::kWbsNamespace, SERVICE_TYPE);
}
