/*
 * Builds the map for the values of one criterion over a period. The dates go out as they are, so
 * the caller must shift them beforehand, and only once.
 */
#include "model/WebServices/MobileRestrictionDateRequest.h"

#include "model/WebServices/CritereParent.h"

QVariantMap MobileRestrictionDateRequest::toSoap() const {
    return QVariantMap{{QStringLiteral("CodeTab"), CodeTab},
                       {QStringLiteral("CodeCri"), CodeCri},
                       {QStringLiteral("DateDebut"), DateDebut},
                       {QStringLiteral("DateFin"), DateFin},
                       {QStringLiteral("CritereParent"), CritereParent::toSoap(this->CritereParent)}};
}
