#pragma once

#include "handler/CriteriaClause.h"
#include "model/critere.h"
#include "platform/DatabaseCheck.h"
#include "platform/SqlConnection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// The one database file "pointage.db3" of the application storage directory
// and its two connections for the run: read-write on the UI thread, read-only
// on a worker thread for the asynchronous statements.
class sqlHandler {
public:
    static sqlHandler* getInstance();

    SqlConnection* sqlConnection() const { return m_sqlConnection.get(); }
    AsyncSqlConnection* sqlAsynchConnection() const { return m_sqlAsynchConnection.get(); }
    QString databasePath() const { return m_path; }
    // What the opening found: when the file is not usable, both connections
    // are absent and the application must not start on it.
    const DatabaseCheck& startCheck() const { return m_check; }
    // A whole copy of the database at `target`, made by SQLite on the
    // read-write connection (so what waits in the write-ahead log is in it)
    // under a temporary name, then renamed into place, replacing a file of
    // that name; private, like every file of the program. A temporary copy
    // an interrupted copy left in that folder is removed first. False, with
    // nothing left at the temporary name, on failure.
    bool copyDatabase(const QString& target);

    // The criteria clause of every criterion of the list, in list order: for
    // each, "AND ifnull(" column ", 'VIDE') IN (" one parameter per chosen
    // value ") ". The column is mb_pointage's Code + criterion code, or
    // mb_activite's LibelleActi for "ACTI"; the statement must join those.
    static CriteriaClause getClauseSql(const CritereList& criteres);
    // The same clause for the criteria of the list that have this code only.
    static CriteriaClause getCriterClauseSql(const QString& code, const CritereList& criteres);

    // The name of the table's column that matches the given name regardless
    // of letter case, as the table spells it; empty when the table has none.
    // A table's column list is read once and kept until forgetColumns.
    static QString columnOf(const QString& table, const QString& column);
    // To call when a table is dropped or rebuilt; an empty name forgets every table.
    static void forgetColumns(const QString& table = QString());

    sqlHandler(const sqlHandler&) = delete;
    sqlHandler& operator=(const sqlHandler&) = delete;

private:
    sqlHandler();
    void shutdown();
    static CriteriaClause clauseOf(const CritereList& criteres, const QString* onlyCode);

    static QHash<QString, QStringList> s_columns;

    QString m_path;
    DatabaseCheck m_check;
    std::unique_ptr<SqlConnection> m_sqlConnection;
    std::unique_ptr<AsyncSqlConnection> m_sqlAsynchConnection;
};
