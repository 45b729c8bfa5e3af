#include "handler/restrictionHandler.h"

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

restrictionHandler::restrictionHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/restriction.xml");
    initDatabase();
}

std::shared_ptr<restriction> restrictionHandler::getRestriction(const QString& codeCri,
                                                                const QString& codeRestriEdi) {
    Stmt.clearParameters();
    Stmt.text =
        QStringLiteral("SELECT * FROM ") + nameDB +
        QStringLiteral(" WHERE CodeCri = :CodeCri AND CodeRestriEdi = :CodeRestriEdi ORDER BY id LIMIT 1");
    Stmt.setParameter(QStringLiteral(":CodeCri"), boundText(codeCri));
    Stmt.setParameter(QStringLiteral(":CodeRestriEdi"), boundText(codeRestriEdi));
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    return restriction::fromRow(Stmt.getResult().data.first());
}

QList<std::shared_ptr<restriction>> restrictionHandler::getAllRestrictionsCritere(const QString& codeCri) {
    QList<std::shared_ptr<restriction>> values;
    Stmt.clearParameters();
    Stmt.text =
        QStringLiteral("SELECT * FROM ") + nameDB + QStringLiteral(" WHERE CodeCri = :CodeCri ORDER BY id");
    Stmt.setParameter(QStringLiteral(":CodeCri"), boundText(codeCri));
    if (Stmt.execute())
        for (const SqlRow& row : Stmt.getResult().data)
            values.append(restriction::fromRow(row));
    return values;
}

bool restrictionHandler::setRestriction(const restriction& value, bool ownTransaction) {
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
    Stmt.text = QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB +
                QStringLiteral(" WHERE CodeCri = :CodeCri AND CodeRestri = :CodeRestriEdi");
    Stmt.setParameter(QStringLiteral(":CodeCri"), boundText(value.CodeCri));
    Stmt.setParameter(QStringLiteral(":CodeRestriEdi"), boundText(value.CodeRestriEdi));
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return fail();
    const bool exists = Stmt.getResult().data.first().value(QStringLiteral("num")).toLongLong() > 0;

    Stmt.clearParameters();
    if (!exists) {
        // The displayed code is the stored value code as well.
        Stmt.text =
            QStringLiteral("INSERT INTO ") + nameDB +
            QStringLiteral(" ( CodeCri, CodeRestri, CodeRestriEdi, LibelleRestri, TypePtg, ordre) VALUES ( "
                           ":CodeCri, :CodeRestriEdi, :CodeRestriEdi, :LibelleRestri, :TypePtg, :ordre)");
    } else {
        Stmt.text =
            QStringLiteral("UPDATE ") + nameDB +
            QStringLiteral(" SET LibelleRestri = :LibelleRestri, TypePtg = :TypePtg, ordre = :ordre WHERE "
                           "CodeCri = :CodeCri AND CodeRestri = :CodeRestriEdi AND "
                           "CodeRestriEdi = :CodeRestriEdi");
    }
    Stmt.setParameter(QStringLiteral(":CodeCri"), boundText(value.CodeCri));
    Stmt.setParameter(QStringLiteral(":CodeRestriEdi"), boundText(value.CodeRestriEdi));
    Stmt.setParameter(QStringLiteral(":LibelleRestri"), boundText(value.LibelleRestri));
    Stmt.setParameter(QStringLiteral(":TypePtg"), boundText(value.TypePtg));
    Stmt.setParameter(QStringLiteral(":ordre"), value.ordre);
    if (!Stmt.execute() && !isRefusal(Stmt.lastError()))
        return fail();

    if (ownTransaction && !_sqlConnection->commit())
        return false;
    return true;
}
