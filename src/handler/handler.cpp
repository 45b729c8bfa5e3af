#include "handler/handler.h"

#include "handler/logHandler.h"
#include "handler/sqlHandler.h"

#include "platform/Directories.h"

#include <QDate>
#include <QFile>
#include <QStringList>

QHash<QString, bool> handler::_creation;

handler::handler() = default;
handler::~handler() = default;

bool handler::isCreated(const QString& name) { return _creation.value(name, false); }

void handler::setCreation(const QString& name, bool flag) {
    _creation.insert(name, flag);
    // The table was just built, completed or dropped: its column list is read again when next needed.
    sqlHandler::forgetColumns(name);
}

void handler::removeWsl() {
    const QString path = Directories::storageFile(QStringLiteral("pointage.wsdl"));
    if (QFile::exists(path) && !QFile::remove(path))
        logHandler::getInstance()->info(QStringLiteral("Impossible de supprimer ") + path);
}

QString handler::dateFor(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

bool handler::initDatabase() {
    QString error;
    m_definition = TableDefinition::load(_xmlDatabasePath, &error);
    if (!m_definition) {
        logHandler::getInstance()->info(QStringLiteral("Erreur de lecture du fichier de définition ") +
                                        _xmlDatabasePath + QStringLiteral(" : ") + error);
        return false;
    }
    nameDB = m_definition->name;
    sqlHandler* db = sqlHandler::getInstance();
    if (db->sqlConnection() && db->sqlConnection()->connected()) {
        _sqlConnection = db->sqlConnection();
        Stmt.sqlConnection = _sqlConnection;
        buildTable();
    }
    if (db->sqlAsynchConnection()) {
        _sqlAsynchConnection = db->sqlAsynchConnection();
        aSynchStmt.sqlConnection = _sqlAsynchConnection;
    }
    return true;
}

void handler::buildTable() {
    if (isCreated(nameDB))
        return;
    const TableDefinition& def = *m_definition;
    logHandler* log = logHandler::getInstance();

    QStringList columns;
    for (const auto& c : def.columns)
        columns.append(c.definition());
    Stmt.clearParameters();
    Stmt.text = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + nameDB + QStringLiteral("( ") +
                columns.join(QStringLiteral(", ")) + QStringLiteral(") ");
    Stmt.execute();

    for (const auto& c : def.columns) {
        log->info(QStringLiteral("Recherche de la colonne : ") + c.name);
        // The schema is read anew for each column.
        SqlResult info;
        bool found = false;
        if (_sqlConnection->engine()->run(QStringLiteral("SELECT name FROM pragma_table_info(:table)"),
                                          {{QStringLiteral(":table"), nameDB}}, &info, nullptr)) {
            for (const SqlRow& row : info.data)
                if (row.text(QStringLiteral("name")) == c.name)
                    found = true;
        }
        if (!found) {
            log->info(QStringLiteral("  Cette colonne n'existe pas."));
            Stmt.text = QStringLiteral("ALTER table ") + nameDB + QStringLiteral(" ADD COLUMN ") + c.definition();
            Stmt.execute();
        }
    }

    for (const auto& index : def.indexes) {
        Stmt.text = QStringLiteral("DROP INDEX IF EXISTS ") + index.name;
        Stmt.execute();
        Stmt.text = QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE") : QString()) +
                    QStringLiteral(" INDEX ") + index.name + QStringLiteral(" on ") + nameDB +
                    QStringLiteral(" ( ") + index.attribut + QStringLiteral(") ");
        Stmt.execute();
    }

    Stmt.text = QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB;
    if (Stmt.execute() && !Stmt.getResult().isEmpty() &&
        Stmt.getResult().data.first().value(QStringLiteral("num")).toLongLong() == 0) {
        for (const auto& row : def.inserts) {
            Stmt.clearParameters();
            QStringList names, params;
            for (const auto& c : row) {
                names.append(c.name);
                params.append(QLatin1Char(':') + c.name);
                Stmt.setParameter(QLatin1Char(':') + c.name, c.value);
            }
            Stmt.text = QStringLiteral("INSERT INTO ") + nameDB + QStringLiteral(" ( ") + names.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES ( ") + params.join(QStringLiteral(", ")) + QStringLiteral(")");
            Stmt.setLogParameters(!isSecretSeedRow(row));
            Stmt.execute();
        }
        Stmt.clearParameters();
    }
    setCreation(nameDB, true);
}

bool handler::supprimerTable() {
    if (nameDB.isEmpty() || !_sqlConnection)
        return false;
    Stmt.clearParameters();
    Stmt.text = QStringLiteral("DROP TABLE IF EXISTS ") + nameDB;
    const bool ok = Stmt.execute();
    setCreation(nameDB, false);
    return ok;
}
