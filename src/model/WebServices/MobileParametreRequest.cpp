/*
 * Wraps the tablet code in the map sent for the settings exchange.
 */
#include "model/WebServices/MobileParametreRequest.h"

QVariantMap MobileParametreRequest::toSoap() const {
    return QVariantMap{{QStringLiteral("CodeTab"), CodeTab}};
}
