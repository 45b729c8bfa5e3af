/*
 * Keeps the kinds in the table nameDB, through the connection and the statement Stmt that the
 * methods share. Clearing and writing are separate transactions, so the clearing stays committed
 * if the writing then fails. Writing runs one upsert per kind, keyed on Code, and reading rebuilds
 * the kinds from the rows.
 */
#include "handler/structInfosCompHandler.h"

#include "handler/BoundValues.h"
#include "handler/Upsert.h"
#include "platform/SqlConnection.h"

structInfosCompHandler::structInfosCompHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/structureInfosComp.xml");
    initDatabase();
}

bool structInfosCompHandler::deleteStructInfosComp() {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return false;
    Stmt.setText(QStringLiteral("DELETE FROM ") + nameDB);
    if (!Stmt.execute())
        return false;
    return transaction.commit();
}

bool structInfosCompHandler::setListeStructInfosComp(const StructInfosCompList& kinds) {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return false;
    // Null entries are skipped. Passing false makes each upsert join the transaction opened above,
    // so leaving early commits none of the kinds.
    for (const auto& kind : kinds)
        if (kind && !setStructInfosComp(*kind, false))
            return false;
    return transaction.commit();
}

bool structInfosCompHandler::setStructInfosComp(const structInfosComp& kind, bool ownTransaction) {
    const QString key = QStringLiteral(" WHERE Code = :Code");
    const SqlParameters parameters = {
        {QStringLiteral(":Code"), boundText(kind.Code)},
        {QStringLiteral(":Libelle"), boundText(kind.Libelle)},
        {QStringLiteral(":OrderInfo"), kind.OrderInfo},
    };
    // Starting from an empty table, codes A, B, A leave two rows: the count finds the second A
    // already there, so its label replaces the first. The update leaves Id alone, so a known code
    // keeps its place in getAllInfosComp().
    return Upsert(Stmt, _sqlConnection)
               .run(ownTransaction, true, QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + key,
                    QStringLiteral("INSERT INTO ") + nameDB +
                        QStringLiteral(" (Code, Libelle, OrderInfo) VALUES (:Code, :Libelle, :OrderInfo)"),
                    QStringLiteral("UPDATE ") + nameDB +
                        QStringLiteral(" SET Libelle = :Libelle, OrderInfo = :OrderInfo") + key,
                    parameters) != Upsert::Outcome::Failed;
}

StructInfosCompList structInfosCompHandler::getAllInfosComp() {
    StructInfosCompList kinds;
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB + QStringLiteral(" ORDER BY Id"));
    if (!Stmt.execute())
        return kinds;
    for (const SqlRow& row : Stmt.getResult().data)
        kinds.append(structInfosComp::fromRow(row));
    return kinds;
}
