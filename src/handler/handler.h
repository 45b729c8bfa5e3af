#pragma once

#include "handler/TovakAsynchSQLStatement.h"
#include "handler/TovakSynchSQLStatement.h"
#include "model/xml/TableDefinition.h"
#include "platform/EventDispatcher.h"

#include <QHash>
#include <QString>
#include <memory>

class SqlConnection;
class AsyncSqlConnection;

// Base of every data handler. A store names its table definition file and
// calls initDatabase() from its constructor: the table is built (created,
// completed, indexed, seeded) the first time it is met in the run.
class handler : public EventDispatcher {
public:
    handler();
    ~handler() override;

    static bool isCreated(const QString& name);
    static void setCreation(const QString& name, bool flag);

    // Deletes the service description cached by an earlier run
    // ("pointage.wsdl" in the storage directory), so a run always fetches its own.
    static void removeWsl();

    // Drops the handler's table; the next construction of a store of that
    // table in the run builds it again.
    bool supprimerTable();

    // False when the definition file could not be read or parsed.
    bool isUsable() const { return m_definition != nullptr; }
    const TableDefinition* definition() const { return m_definition.get(); }

    QString nameDB;

protected:
    bool initDatabase();
    // A day as the stores put it into SQL: "yyyy-MM-dd".
    static QString dateFor(const class QDate& day);

    // A seed row that carries a secret is inserted without its parameter lines in the log.
    virtual bool isSecretSeedRow(const QList<TableDefinition::SeedColumn>& row) const {
        Q_UNUSED(row);
        return false;
    }

    QString _xmlDatabasePath;
    SqlConnection* _sqlConnection = nullptr;
    AsyncSqlConnection* _sqlAsynchConnection = nullptr;
    TovakSynchSQLStatement Stmt;
    TovakAsynchSQLStatement aSynchStmt;

private:
    void buildTable();

    std::shared_ptr<const TableDefinition> m_definition;
    static QHash<QString, bool> _creation;
};
