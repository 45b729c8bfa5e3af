#include "model/WebServices/MobileInfosCompRequest.h"

#include "handler/parametreHandler.h"

#include <QVariantList>

MobileInfosCompRequest::MobileInfosCompRequest(const QString& codeTab)
    : CodeTab(codeTab), TaillePage(taillePage()) {}

qint32 MobileInfosCompRequest::taillePage() {
    parametreHandler params;
    bool ok = false;
    const qint32 size =
        params.getParametre(QStringLiteral("PA_TAILLEPAGE")).value_or(QString()).trimmed().toInt(&ok);
    // A size of 0 or less would never end the paging.
    return ok && size > 0 ? size : TAILLE_PAGE;
}

QVariantMap MobileInfosCompRequest::toSoap() const {
    QVariantList children;
    for (const auto& p : listePersonne) {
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
