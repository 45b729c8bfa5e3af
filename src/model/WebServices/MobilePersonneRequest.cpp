/*
 * Builds the request for one page of children. The page size is taken from the setting at
 * construction, in place of the default of 50; the caller fills in the rest before toSoap.
 */
#include "model/WebServices/MobilePersonneRequest.h"

#include "handler/PageSize.h"
#include "model/WebServices/CritereParent.h"

#include <QVariantList>

MobilePersonneRequest::MobilePersonneRequest() : TaillePage(taillePage()) {}

qint32 MobilePersonneRequest::taillePage() {
    return pageSizeSetting();
}

QVariantMap MobilePersonneRequest::toSoap() const {
    // QVariantMap needs a list of variants, so the days are wrapped one by one, in order and
    // without a further time-zone shift.
    QVariantList days;
    days.reserve(ListeDates.size());
    for (const QDateTime& day : ListeDates)
        days.append(day);
    return QVariantMap{{QStringLiteral("CodeTab"), CodeTab},
                       {QStringLiteral("ListeDates"), days},
                       {QStringLiteral("CritereParent"), ::CritereParent::toSoap(CritereParent)},
                       {QStringLiteral("Page"), Page},
                       {QStringLiteral("TaillePage"), TaillePage}};
}
