/*
 * Turns the stored text setting into a usable page size: an absent value is read as an empty text,
 * which gives the default.
 */
#include "handler/PageSize.h"

#include "handler/parametreHandler.h"
#include "model/WebServices/MobilePersonneRequest.h"
#include "platform/WholeNumber.h"

qint32 pageSizeSetting() {
    parametreHandler params;
    const qint32 size = wholeNumber(params.getParametre(QStringLiteral("PA_TAILLEPAGE")).value_or(QString()));
    return size > 0 ? size : MobilePersonneRequest::TAILLE_PAGE;
}
