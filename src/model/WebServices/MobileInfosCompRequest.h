#pragma once

#include "model/personne.h"

#include <QString>
#include <QVariantMap>

// The request of MobileInfoComplementaire (service type
// MobileInfoComplementaireRequest): one page of children. Its page size is
// read once, when it is created.
class MobileInfosCompRequest {
public:
    // The page size when PA_TAILLEPAGE gives none.
    static constexpr qint32 TAILLE_PAGE = 50;

    explicit MobileInfosCompRequest(const QString& codeTab);

    QString CodeTab;
    PersonneList listePersonne;
    qint32 gNumPage = 1;
    qint32 TaillePage = TAILLE_PAGE;

    // The page size of the people load (pageSizeSetting).
    static qint32 taillePage();
    // The wire form: each child as an mbPersonne entry of listePersonne.
    QVariantMap toSoap() const;
};
