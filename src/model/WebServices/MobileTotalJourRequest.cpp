/*
 * Packs the tab code, the two period dates and the chosen criteria into one map keyed by the
 * service's field names.
 */
#include "model/WebServices/MobileTotalJourRequest.h"

#include "model/WebServices/CritereParent.h"

QVariantMap MobileTotalJourRequest::toSoap() const {
    return QVariantMap{{QStringLiteral("CodeTab"), CodeTab},
                       {QStringLiteral("DateDebut"), DateDebut},
                       {QStringLiteral("DateFin"), DateFin},
                       {QStringLiteral("CritereParent"), CritereParent::toSoap(this->CritereParent)}};
}
