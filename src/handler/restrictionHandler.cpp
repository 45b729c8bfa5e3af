/*
 * Stores the possible values of each criterion in a table and reads them back, either one by
 * displayed code or all those of a criterion. Writing goes through an upsert that uses the
 * displayed code for both code columns, so a lookup by CodeRestriEdi finds what setRestriction
 * wrote. The methods share Stmt, so each sets its text and its parameters before executing.
 */
#include "handler/restrictionHandler.h"

#include "handler/BoundValues.h"
#include "handler/Upsert.h"
#include "platform/SqlConnection.h"

restrictionHandler::restrictionHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/restriction.xml");
    initDatabase();
}

std::shared_ptr<restriction> restrictionHandler::getRestriction(const QString& codeCri,
                                                                const QString& codeRestriEdi) {
    // Ordering by id makes the choice stable when several rows match: the one with the lowest id
    // is returned.
    Stmt.setText(
        QStringLiteral("SELECT * FROM ") + nameDB +
        QStringLiteral(" WHERE CodeCri = :CodeCri AND CodeRestriEdi = :CodeRestriEdi ORDER BY id LIMIT 1"));
    Stmt.setParameter(QStringLiteral(":CodeCri"), boundText(codeCri));
    Stmt.setParameter(QStringLiteral(":CodeRestriEdi"), boundText(codeRestriEdi));
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    return restriction::fromRow(Stmt.getResult().data.first());
}

QList<std::shared_ptr<restriction>> restrictionHandler::getAllRestrictionsCritere(const QString& codeCri) {
    QList<std::shared_ptr<restriction>> values;
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB +
                 QStringLiteral(" WHERE CodeCri = :CodeCri ORDER BY id"));
    Stmt.setParameter(QStringLiteral(":CodeCri"), boundText(codeCri));
    // A failed statement gives an empty list, the same as a criterion without values.
    if (Stmt.execute())
        for (const SqlRow& row : Stmt.getResult().data)
            values.append(restriction::fromRow(row));
    return values;
}

bool restrictionHandler::setRestriction(const restriction& value, bool ownTransaction) {
    // The displayed code is the stored value code as well.
    const QString key = QStringLiteral(" WHERE CodeCri = :CodeCri AND CodeRestri = :CodeRestriEdi");
    // The CodeRestri member of the value is not read. A value whose CodeRestriEdi is "A1" is
    // inserted with "A1" in both CodeRestri and CodeRestriEdi, since one parameter fills the two
    // columns. The count looks at CodeRestri, and the update asks for both columns to match.
    const SqlParameters parameters = {
        {QStringLiteral(":CodeCri"), boundText(value.CodeCri)},
        {QStringLiteral(":CodeRestriEdi"), boundText(value.CodeRestriEdi)},
        {QStringLiteral(":LibelleRestri"), boundText(value.LibelleRestri)},
        {QStringLiteral(":TypePtg"), boundText(value.TypePtg)},
        {QStringLiteral(":ordre"), value.ordre},
    };
    return Upsert(Stmt, _sqlConnection)
               .run(
                   ownTransaction, true, QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + key,
                   QStringLiteral("INSERT INTO ") + nameDB +
                       QStringLiteral(" ( CodeCri, CodeRestri, CodeRestriEdi, LibelleRestri, TypePtg, ordre) "
                                      "VALUES ( :CodeCri, :CodeRestriEdi, :CodeRestriEdi, :LibelleRestri, "
                                      ":TypePtg, :ordre)"),
                   QStringLiteral("UPDATE ") + nameDB +
                       QStringLiteral(
                           " SET LibelleRestri = :LibelleRestri, TypePtg = :TypePtg, ordre = :ordre") +
                       key + QStringLiteral(" AND CodeRestriEdi = :CodeRestriEdi"),
                   parameters) != Upsert::Outcome::Failed;
}
