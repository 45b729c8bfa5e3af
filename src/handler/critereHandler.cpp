/*
 * Stores the filter criteria and works out which values a criterion takes among one day's
 * attendance records. Writing goes from the criterion row to its values, which setCritere() hands
 * to a restrictionHandler; getAllCritere() follows the same path back. getCritereParJour()
 * assembles its SQL from column names looked up in the tables and binds the codes and the date as
 * parameters. The methods share the inherited Stmt, so each sets its own text before binding and
 * running it.
 */
#include "handler/critereHandler.h"

#include "handler/BoundValues.h"
#include "handler/Upsert.h"
#include "handler/logHandler.h"
#include "handler/restrictionHandler.h"
#include "handler/sqlHandler.h"
#include "platform/SqlConnection.h"

#include <QStringList>

namespace {
const QString kPointage = QStringLiteral("MB_POINTAGE");
const QString kActivite = QStringLiteral("MB_ACTIVITE");

// Called just before getCritereParJour() gives up, so that the log tells an empty list caused by
// an unknown code from a day without records.
void logMissingColumn(const QString& table, const QString& code) {
    logHandler::getInstance()->info(QStringLiteral("Critère sans colonne dans ") + table +
                                    QStringLiteral(", aucune valeur lue : ") + code);
}
} // namespace

critereHandler::critereHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/critere.xml");
    initDatabase();
}

std::shared_ptr<critere> critereHandler::getCritere(const QString& code) {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return nullptr;
    // Should several rows carry the code, the one with the lowest id wins, which keeps the answer
    // the same from call to call.
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB +
                 QStringLiteral(" WHERE CodeCritere = :CodeCritere ORDER BY id LIMIT 1"));
    Stmt.setParameter(QStringLiteral(":CodeCritere"), boundText(code));
    const bool ok = Stmt.execute();
    // The transaction covers a single read, so it is ended whether or not the query worked; the
    // outcome kept in ok is judged afterwards.
    transaction.commit();
    if (!ok || Stmt.getResult().isEmpty())
        return nullptr;
    // Unlike getAllCritere(), this read does not query the criterion's stored values.
    return critere::fromRow(Stmt.getResult().data.first());
}

bool critereHandler::deleteCritere() {
    Stmt.setText(QStringLiteral("DELETE FROM ") + nameDB);
    return Stmt.execute();
}

bool critereHandler::setCritere(const critere& criterion, bool ownTransaction) {
    // The count and the update share this condition, so the row found is the row updated; the
    // insert does not use it.
    const QString key = QStringLiteral(" WHERE CodeCritere = :CodeCritere");
    const SqlParameters parameters = {
        {QStringLiteral(":CodeCritere"), boundText(criterion.CodeCritere())},
        {QStringLiteral(":Libelle"), boundText(criterion.Libelle())},
        {QStringLiteral(":SelectCode"), boundText(criterion.SelectCode())},
        {QStringLiteral(":SelectLibelle"), boundText(criterion.SelectLibelle())},
        {QStringLiteral(":Unic"), boundText(criterion.Unic())},
        {QStringLiteral(":ordre"), criterion.ordre()},
    };
    // A criterion that the table refuses is missing; its values are written all the same.
    switch (Upsert(Stmt, _sqlConnection)
                .run(ownTransaction, true, QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + key,
                     QStringLiteral("INSERT INTO ") + nameDB +
                         QStringLiteral(" ( CodeCritere, Libelle, SelectCode, SelectLibelle, Unic, ordre) "
                                        "VALUES ( :CodeCritere, :Libelle, :SelectCode, :SelectLibelle, "
                                        ":Unic, :ordre)"),
                     QStringLiteral("UPDATE ") + nameDB +
                         QStringLiteral(" SET Libelle = :Libelle, SelectCode = :SelectCode, SelectLibelle = "
                                        ":SelectLibelle, Unic = :Unic, ordre = :ordre") +
                         key,
                     parameters)) {
    case Upsert::Outcome::Failed:
        return false;
    case Upsert::Outcome::NotCounted:
        return true;
    case Upsert::Outcome::Written:
        break;
    }

    // The transaction flag is passed on to each value. Nothing here undoes the criterion or the
    // earlier values when a later one fails, so a caller that needs all or nothing passes false
    // and rolls back its own transaction.
    restrictionHandler values;
    for (const auto& value : criterion.Restrictions())
        if (value && !values.setRestriction(*value, ownTransaction))
            return false;
    // A value present in both lists is handed over twice. Null entries are skipped in both.
    for (const auto& value : criterion.listeRestri())
        if (value && !values.setRestriction(*value, ownTransaction))
            return false;
    return true;
}

CritereList critereHandler::getAllCritere() {
    CritereList criteres;
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB + QStringLiteral(" ORDER BY ordre"));
    if (!Stmt.execute())
        return criteres;
    const SqlResult rows = Stmt.getResult();
    restrictionHandler values;
    for (const SqlRow& row : rows.data) {
        auto criterion = critere::fromRow(row);
        // The stored values go into listeRestri, the full set on offer, and not into Restrictions,
        // which holds the chosen ones.
        criterion->setlisteRestri(values.getAllRestrictionsCritere(criterion->CodeCritere()));
        criteres.append(criterion);
    }
    return criteres;
}

// Builds one query from three choices: the columns holding the value and its label, the filter
// from the parents, and the day. A failed query gives an empty list, just like a day without
// matching records.
QList<std::shared_ptr<restrictionDate>>
critereHandler::getCritereParJour(const QDate& day, const QString& code, const CritereList& parents) {
    QList<std::shared_ptr<restrictionDate>> result;

    // Columns named after a criterion code are taken from the tables' own
    // column lists, so no code from the server ever becomes SQL text.
    QString valueColumn, labelColumn;
    // The activity criterion is read from the joined activity row (a). Another code X is looked up
    // as CodeX and LibelleX on the attendance record (p), and both columns must exist.
    if (code == critere::ACTI) {
        valueColumn = QStringLiteral("a.CodeActiEdi");
        labelColumn = QStringLiteral("a.LibelleActi");
    } else {
        const QString codeName = sqlHandler::columnOf(kPointage, QStringLiteral("Code") + code);
        const QString labelName = sqlHandler::columnOf(kPointage, QStringLiteral("Libelle") + code);
        if (codeName.isEmpty() || labelName.isEmpty()) {
            logMissingColumn(kPointage, code);
            return result;
        }
        valueColumn = QStringLiteral("p.") + codeName;
        labelColumn = QStringLiteral("p.") + labelName;
    }

    SqlParameters parameters;
    QString parentFilter;
    for (int i = 0; i < parents.size(); ++i) {
        const critere* parent = parents[i].get();
        if (!parent)
            continue;
        QString column;
        if (parent->CodeCritere() == critere::ACTI) {
            column = QStringLiteral("CodeActiEdi");
        } else {
            // Parents filter on the activity table, even though the requested value may come from
            // the attendance record.
            column = sqlHandler::columnOf(kActivite, QStringLiteral("Code") + parent->CodeCritere());
            if (column.isEmpty()) {
                logMissingColumn(kActivite, parent->CodeCritere());
                // Dropping just this filter would widen the counts beyond what the parents allow,
                // so the whole read stops.
                return result;
            }
        }
        QStringList names;
        const critere::RestrictionsList& chosen = parent->Restrictions();
        for (int j = 0; j < chosen.size(); ++j) {
            // The parent and value positions keep the names unique: two values chosen for the
            // first parent give :par0_0 and :par0_1. A null entry binds NULL, which matches
            // nothing in an IN list. With no chosen value the list is empty, which SQLite accepts
            // and treats as no match.
            const QString name = QStringLiteral(":par%1_%2").arg(i).arg(j);
            names.append(name);
            parameters.append({name, chosen[j] ? boundText(chosen[j]->CodeRestri) : QVariant()});
        }
        parentFilter += QStringLiteral("AND ifnull(a.") + column + QStringLiteral(", 'VIDE') IN (") +
                        names.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }

    const QString activityJoin =
        QStringLiteral("JOIN MB_ACTIVITE a ON a.CodePers = p.CodePers AND a.CodeActi = p.CodeActi ");
    // Subquery v lists the distinct value, label and activity combinations over all days; d has
    // one row per record of the day whose child is in MB_PERSONNE. If value X has 3 records that
    // day under activity A and 2 under B, with one label, the join gives 5 rows and the grouping
    // one line with total 5. The label is part of the grouping key. "WHERE 1" lets every parent
    // filter start with AND.
    Stmt.setText(
        QStringLiteral(
            "SELECT :code AS CodeCri, v.CodeRestri AS CodeRestri, v.CodeRestriEdi AS CodeRestriEdi, "
            "v.LibelleRestri AS LibelleRestri, strftime('%Y-%m-%d %H:%M:%S', :jour) AS DateSel, "
            "COUNT(*) AS total FROM (SELECT DISTINCT ifnull(") +
        valueColumn + QStringLiteral(", 'VIDE') AS CodeRestri, ifnull(") + valueColumn +
        QStringLiteral(", 'VIDE') AS CodeRestriEdi, ifnull(") + labelColumn +
        QStringLiteral(", 'Sans ' || :code) AS LibelleRestri, p.CodeActi AS CodeActi FROM MB_POINTAGE p ") +
        activityJoin + QStringLiteral("WHERE 1 ") + parentFilter +
        QStringLiteral(") v JOIN (SELECT ifnull(") + valueColumn +
        QStringLiteral(", 'VIDE') AS CodeRestri, p.CodeActi AS CodeActi FROM MB_POINTAGE p "
                       "JOIN MB_PERSONNE pe ON pe.CodePers = p.CodePers ") +
        activityJoin + QStringLiteral("WHERE p.Jour = :jour ") + parentFilter +
        QStringLiteral(") d ON d.CodeRestri = v.CodeRestri AND d.CodeActi = v.CodeActi "
                       "GROUP BY v.CodeRestri, v.CodeRestriEdi, v.LibelleRestri "
                       "ORDER BY v.CodeRestri, v.CodeRestriEdi, v.LibelleRestri"));
    Stmt.setParameter(QStringLiteral(":code"), boundText(code));
    Stmt.setParameter(QStringLiteral(":jour"), dateFor(day));
    // The parent filter stands in both subqueries under the same parameter names, so binding each
    // name once serves both places.
    for (const auto& [name, value] : parameters)
        Stmt.setParameter(name, value);
    if (!Stmt.execute())
        return result;
    for (const SqlRow& row : Stmt.getResult().data)
        result.append(restrictionDate::fromRow(row));
    return result;
}
