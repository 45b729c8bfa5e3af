#include "model/WebServices/MobilePersonneRequest.h"

#include "handler/parametreHandler.h"
#include "model/WebServices/CritereParent.h"

#include <QVariantList>
#include <cmath>
#include <limits>

MobilePersonneRequest::MobilePersonneRequest() : TaillePage(taillePage()) {}

qint32 MobilePersonneRequest::taillePage() {
    parametreHandler params;
    bool ok = false;
    const double size =
        params.getParametre(QStringLiteral("PA_TAILLEPAGE")).value_or(QString()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(size) || size < 1 || size > double(std::numeric_limits<qint32>::max()))
        return TAILLE_PAGE;
    return static_cast<qint32>(std::trunc(size));
}

QVariantMap MobilePersonneRequest::toSoap() const {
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
