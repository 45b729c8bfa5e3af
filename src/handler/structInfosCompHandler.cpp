#include "handler/structInfosCompHandler.h"

#include "platform/SqlConnection.h"

#include <sqlite3.h>

namespace {
QVariant boundText(const QString& text) {
    return text.isNull() ? QVariant() : QVariant(text);
}
bool isRefusal(const SqlError& error) {
    return (error.code & 0xff) == SQLITE_CONSTRAINT;
}
} // namespace

structInfosCompHandler::structInfosCompHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/structureInfosComp.xml");
    initDatabase();
}

bool structInfosCompHandler::deleteStructInfosComp() {
    if (!_sqlConnection || !_sqlConnection->begin())
        return false;
    Stmt.clearParameters();
    Stmt.text = QStringLiteral("DELETE FROM ") + nameDB;
    if (!Stmt.execute()) {
        _sqlConnection->rollback();
        return false;
    }
    return _sqlConnection->commit();
}

bool structInfosCompHandler::setListeStructInfosComp(const StructInfosCompList& kinds) {
    if (!_sqlConnection || !_sqlConnection->begin())
        return false;
    for (const auto& kind : kinds)
        if (kind)
            setStructInfosComp(*kind, false);
    return _sqlConnection->commit();
}

bool structInfosCompHandler::setStructInfosComp(const structInfosComp& kind, bool ownTransaction) {
    if (!_sqlConnection)
        return false;
    if (ownTransaction && !_sqlConnection->begin())
        return false;
    auto fail = [&] {
        if (ownTransaction)
            _sqlConnection->rollback();
        return false;
    };

    Stmt.clearParameters();
    Stmt.text =
        QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + QStringLiteral(" WHERE Code = :Code");
    Stmt.setParameter(QStringLiteral(":Code"), boundText(kind.Code));
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return fail();
    const bool exists = Stmt.getResult().data.first().value(QStringLiteral("num")).toLongLong() > 0;

    Stmt.clearParameters();
    if (!exists)
        Stmt.text = QStringLiteral("INSERT INTO ") + nameDB +
                    QStringLiteral(" (Code, Libelle, OrderInfo) VALUES (:Code, :Libelle, :OrderInfo)");
    else
        Stmt.text = QStringLiteral("UPDATE ") + nameDB +
                    QStringLiteral(" SET Libelle = :Libelle, OrderInfo = :OrderInfo WHERE Code = :Code");
    Stmt.setParameter(QStringLiteral(":Code"), boundText(kind.Code));
    Stmt.setParameter(QStringLiteral(":Libelle"), boundText(kind.Libelle));
    Stmt.setParameter(QStringLiteral(":OrderInfo"), kind.OrderInfo);
    if (!Stmt.execute() && !isRefusal(Stmt.lastError()))
        return fail();
    if (ownTransaction && !_sqlConnection->commit())
        return false;
    return true;
}

StructInfosCompList structInfosCompHandler::getAllInfosComp() {
    StructInfosCompList kinds;
    Stmt.clearParameters();
    Stmt.text = QStringLiteral("SELECT * FROM ") + nameDB + QStringLiteral(" ORDER BY Id");
    if (!Stmt.execute())
        return kinds;
    for (const SqlRow& row : Stmt.getResult().data)
        kinds.append(structInfosComp::fromRow(row));
    return kinds;
}
