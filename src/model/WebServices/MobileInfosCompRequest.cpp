/*
 * Builds the request for one page of children's additional information. The constructor fixes the
 * tablet code and the page size; the caller then fills listePersonne and gNumPage, and toSoap
 * turns the whole into a map.
 */
#include "model/WebServices/MobileInfosCompRequest.h"

#include "handler/PageSize.h"

#include <QVariantList>

// The size read here replaces the default of 50 given in the class, so a later change of the
// setting does not affect a request that already exists.
MobileInfosCompRequest::MobileInfosCompRequest(const QString& codeTab)
    : CodeTab(codeTab), TaillePage(taillePage()) {}

qint32 MobileInfosCompRequest::taillePage() {
    return pageSizeSetting();
}

// Sends the list as it stands: it is neither cut to TaillePage nor moved on by gNumPage, so the
// caller must hand over just the children of the page.
QVariantMap MobileInfosCompRequest::toSoap() const {
    QVariantList children;
    for (const auto& p : listePersonne) {
        // Null children are skipped, so 50 entries with 2 nulls give 48 children.
        if (!p)
            continue;
        // The service description decides which of these it reads.
        children.append(QVariantMap{
            {QStringLiteral("CodePers"), p->CodePers()},
            {QStringLiteral("Nom"), p->Nom()},
            {QStringLiteral("Prenom"), p->Prenom()},
            {QStringLiteral("Sexe"), p->Sexe()},
            {QStringLiteral("Age"), p->Age()},
            {QStringLiteral("NumDossier"), p->NumDossier()},
            {QStringLiteral("TypeIns"), p->TypeIns()},
            {QStringLiteral("Observation"), p->Observation()},
            {QStringLiteral("Observation2"), p->Observation2()},
            {QStringLiteral("RentreSeul"), p->RentreSeul()},
            {QStringLiteral("TelPortable"), p->TelPortable()},
            {QStringLiteral("Pai"), p->Pai()},
            {QStringLiteral("DroitImage"), p->DroitImage()},
            {QStringLiteral("Handicape"), p->Handicape()},
        });
    }
    return QVariantMap{{QStringLiteral("CodeTab"), CodeTab},
                       {QStringLiteral("listePersonne"), children},
                       {QStringLiteral("gNumPage"), gNumPage},
                       {QStringLiteral("TaillePage"), TaillePage}};
}
