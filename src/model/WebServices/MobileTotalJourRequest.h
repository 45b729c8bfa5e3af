#pragma once

#include "model/critere.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// The request of TotalJour: the days of a period with their totals, under
// the criteria already chosen. Its dates are the ones sent, already shifted
// by the time-zone correction.
class MobileTotalJourRequest {
public:
    QString CodeTab;
    QDateTime DateDebut;
    QDateTime DateFin;
    CritereList CritereParent;

    QVariantMap toSoap() const;
};
