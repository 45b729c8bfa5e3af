/*
 * Turns the settings answer from its SOAP node into a typed record and registers the types it is
 * made of. fromSoap() copies the plain fields by their wire names and has the node convert the
 * nested lists and the error part. registerServiceTypes() enters this answer, the error type, the
 * lists and the classes of their entries in the shared registry.
 */
#include "model/WebServices/MobileParametreResponse.h"

#include "handler/handler.h"
#include "platform/SoapNode.h"
#include "platform/SoapTypeRegistry.h"

MobileParametreResponse MobileParametreResponse::fromSoap(const SoapNode& node) {
    MobileParametreResponse answer;
    answer.CodeTab = node.text(QStringLiteral("CodeTab"));
    answer.LibelleUtilisateur = node.text(QStringLiteral("LibelleUtilisateur"));
    answer.TypePtg = node.text(QStringLiteral("TypePtg"));
    answer.TypeDechar = node.text(QStringLiteral("TypeDechar"));
    answer.DureePeriode = node.text(QStringLiteral("DureePeriode"));
    answer.AffichageCritere = node.text(QStringLiteral("AffichageCritere"));
    answer.HauteurLigne = node.toInt(QStringLiteral("HauteurLigne"));
    answer.HauteurPolice = node.toInt(QStringLiteral("HauteurPolice"));
    answer.DecallageCharg = node.toInt(QStringLiteral("DecallageCharg"));
    answer.ListStructureInfosComp =
        node.list<std::shared_ptr<structInfosComp>>(QStringLiteral("ListStructureInfosComp"));
    // Stays unset when the answer has no error part; codeRetour() then gives an empty code.
    answer.Erreurs = node.as<MbPointageErreur>(QStringLiteral("Erreurs"));
    answer.ListeCriteres = node.list<std::shared_ptr<critere>>(QStringLiteral("ListeCriteres"));
    return answer;
}

void MobileParametreResponse::registerServiceTypes() {
    SoapTypeRegistry& types = SoapTypeRegistry::instance();
    const QString& ns = handler::kWbsNamespace;
    types.registerClass<MobileParametreResponse>(ns, SERVICE_TYPE);
    MbPointageErreur::registerServiceType();
    types.registerList(ns, QStringLiteral("ListeCriteres"));
    // Not read by fromSoap() above: it is registered, like mbRestrCritere, for the levels below
    // this answer's own fields.
    types.registerList(ns, QStringLiteral("listeRestri"));
    types.registerClass<critere>(ns, QStringLiteral("mbCritere"));
    types.registerClass<restriction>(ns, QStringLiteral("mbRestrCritere"));
    types.registerList(ns, QStringLiteral("ListStructureInfosComp"));
    types.registerClass<structInfosComp>(ns, QStringLiteral("mbStructureInfosComp"));
}
