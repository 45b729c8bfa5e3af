/*
 * Builds the same information line from either a database row or a SOAP node. The two factories
 * fill the same ten fields under the same names, so a line received from the service and one read
 * back from the table have the same shape. A new field has to be added to both, or it stays at its
 * default on one path.
 */
#include "model/infosComp.h"

#include "platform/SoapNode.h"
#include "platform/SqlTypes.h"

std::shared_ptr<infosComp> infosComp::fromRow(const SqlRow& row) {
    auto line = std::make_shared<infosComp>();
    line->Id = row.integer(QStringLiteral("Id"));
    line->Code = row.text(QStringLiteral("Code"));
    line->NumeroDossier = row.text(QStringLiteral("NumeroDossier"));
    line->CodePers = row.text(QStringLiteral("CodePers"));
    line->TypeAffichage = row.text(QStringLiteral("TypeAffichage"));
    line->OrderInfo = row.integer(QStringLiteral("OrderInfo"));
    line->OrderLigne = row.integer(QStringLiteral("OrderLigne"));
    line->Libelle = row.text(QStringLiteral("Libelle"));
    line->Value = row.text(QStringLiteral("Value"));
    // Kept as text, with no parsing to a date, so its format passes through unchanged.
    line->DateChar = row.text(QStringLiteral("DateChar"));
    return line;
}

std::shared_ptr<infosComp> infosComp::fromSoap(const SoapNode& node) {
    auto line = std::make_shared<infosComp>();
    line->Id = node.toInt(QStringLiteral("Id"));
    line->Code = node.text(QStringLiteral("Code"));
    line->NumeroDossier = node.text(QStringLiteral("NumeroDossier"));
    line->CodePers = node.text(QStringLiteral("CodePers"));
    line->TypeAffichage = node.text(QStringLiteral("TypeAffichage"));
    line->OrderInfo = node.toInt(QStringLiteral("OrderInfo"));
    line->OrderLigne = node.toInt(QStringLiteral("OrderLigne"));
    line->Libelle = node.text(QStringLiteral("Libelle"));
    line->Value = node.text(QStringLiteral("Value"));
    line->DateChar = node.text(QStringLiteral("DateChar"));
    return line;
}
