/*
 * Builds a kind of complementary information from a database row or from a node of the server's
 * answer, as a new shared object each time.
 */
#include "model/structInfosComp.h"

#include "platform/SoapNode.h"
#include "platform/SqlTypes.h"

std::shared_ptr<structInfosComp> structInfosComp::fromRow(const SqlRow& row) {
    auto kind = std::make_shared<structInfosComp>();
    kind->Id = row.integer(QStringLiteral("Id"));
    kind->Code = row.text(QStringLiteral("Code"));
    kind->Libelle = row.text(QStringLiteral("Libelle"));
    kind->OrderInfo = row.integer(QStringLiteral("OrderInfo"));
    return kind;
}

// The answer's id is not read, so Id stays 0 here, unlike in fromRow.
std::shared_ptr<structInfosComp> structInfosComp::fromSoap(const SoapNode& node) {
    auto kind = std::make_shared<structInfosComp>();
    kind->Code = node.text(QStringLiteral("Code"));
    kind->Libelle = node.text(QStringLiteral("Libelle"));
    kind->OrderInfo = node.toInt(QStringLiteral("OrderInfo"));
    return kind;
}
