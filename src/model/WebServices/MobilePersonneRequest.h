#pragma once

#include "model/critere.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// The request of MobilePersonne: one page of the children of the chosen days
// under the chosen criteria. Its page size is read once, when it is created.
class MobilePersonneRequest {
public:
    // The page size when PA_TAILLEPAGE gives none.
    static constexpr qint32 TAILLE_PAGE = 50;

    MobilePersonneRequest();

    QString CodeTab;
    // The days as the caller hands them (already shifted for the time zone).
    QList<QDateTime> ListeDates;
    CritereList CritereParent;
    qint32 Page = 1;
    qint32 TaillePage = TAILLE_PAGE;

    // The page size setting (pageSizeSetting): PA_TAILLEPAGE with its
    // fraction cut, or TAILLE_PAGE when that is not a number above 0.
    static qint32 taillePage();
    QVariantMap toSoap() const;
};
