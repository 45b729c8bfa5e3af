/*
 * Builds criterion values from two sources, a database row or a node of the server's answer. The
 * row path tolerates missing columns, while the node path asks for each of its fields by name.
 */
#include "model/restriction.h"

#include "platform/SoapNode.h"
#include "platform/SqlTypes.h"

void restriction::readRow(const SqlRow& row) {
    // Each column is tested first, so a query that selects only some of them leaves the other
    // fields at their earlier value, such as 0 for ordre.
    if (row.contains(QStringLiteral("id")))
        id = row.integer(QStringLiteral("id"));
    if (row.contains(QStringLiteral("CodeCri")))
        CodeCri = row.text(QStringLiteral("CodeCri"));
    if (row.contains(QStringLiteral("CodeRestri")))
        CodeRestri = row.text(QStringLiteral("CodeRestri"));
    if (row.contains(QStringLiteral("CodeRestriEdi")))
        CodeRestriEdi = row.text(QStringLiteral("CodeRestriEdi"));
    if (row.contains(QStringLiteral("LibelleRestri")))
        LibelleRestri = row.text(QStringLiteral("LibelleRestri"));
    if (row.contains(QStringLiteral("TypePtg")))
        TypePtg = row.text(QStringLiteral("TypePtg"));
    if (row.contains(QStringLiteral("ordre")))
        ordre = row.integer(QStringLiteral("ordre"));
}

std::shared_ptr<restriction> restriction::fromRow(const SqlRow& row) {
    auto value = std::make_shared<restriction>();
    value->readRow(row);
    return value;
}

// No id is taken from the answer, so the new object keeps the one it was constructed with.
std::shared_ptr<restriction> restriction::fromSoap(const SoapNode& node) {
    auto value = std::make_shared<restriction>();
    value->CodeCri = node.text(QStringLiteral("CodeCri"));
    value->CodeRestri = node.text(QStringLiteral("CodeRestri"));
    value->CodeRestriEdi = node.text(QStringLiteral("CodeRestriEdi"));
    value->LibelleRestri = node.text(QStringLiteral("LibelleRestri"));
    value->TypePtg = node.text(QStringLiteral("TypePtg"));
    value->ordre = node.toInt(QStringLiteral("ordre"));
    return value;
}
