/*
 * Converts a batch record by record, in list order; an empty batch still carries an empty
 * "Pointage" list.
 */
#include "model/WebServices/TraitePointagesRequest.h"

QVariantMap TraitePointagesRequest::toSoap() const {
    QVariantList records;
    records.reserve(Pointage.size());
    for (const ::Pointage& p : Pointage)
        records.append(p.toSoap());
    return {{QStringLiteral("Origine"), Origine}, {QStringLiteral("Pointage"), records}};
}
