#pragma once

#include "model/critere.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// The request of MobileRestrictionDate: the values of one criterion per day
// over a period, under the criteria already chosen. Its dates are the ones
// sent, already shifted by the time-zone correction.
class MobileRestrictionDateRequest {
public:
    QString CodeTab;
    QString CodeCri;
    QDateTime DateDebut;
    QDateTime DateFin;
    CritereList CritereParent;

    QVariantMap toSoap() const;
};
