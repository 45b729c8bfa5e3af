/*
 * Opens the application's SQLite database once per run, copies it, and builds the SQL conditions
 * that filter the pointages by criteria. The constructor restricts the files, checks the database
 * and only then creates the connections. The clause builder resolves each criterion code to a real
 * column through a cached column list, and passes the chosen values as parameters, never as text.
 */
#include "handler/sqlHandler.h"

#include "handler/BoundValues.h"
#include "handler/TovakSynchSQLStatement.h"
#include "handler/logHandler.h"
#include "platform/Directories.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

sqlHandler::sqlHandler() : m_path(Directories::storageFile(QStringLiteral("pointage.db3"))) {
    // SQLite gives its WAL and SHM files the mode of the database: created
    // private, the three are.
    PrivateFiles::createFile(m_path);
    // Files left by an earlier run keep the mode they had, so it is set on them as well.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        PrivateFiles::restrict(m_path + QLatin1String(suffix));
    // The checked engine itself becomes the read-write connection. The asynchronous connection
    // receives only the path.
    auto engine = std::make_unique<SqlEngine>();
    m_check = DatabaseCheck::open(*engine, m_path);
    if (m_check.usable()) {
        m_sqlConnection = std::make_unique<SqlConnection>(std::move(engine));
        m_sqlAsynchConnection = std::make_unique<AsyncSqlConnection>(m_path);
    } else {
        // No connection at all: no statement of the run may touch the file.
        logHandler::getInstance()->error(QStringLiteral("Base de données inutilisable ") + m_path +
                                         QStringLiteral(" : ") + m_check.detail);
        // sqlConnection() thus still returns an object, one without an engine, whereas
        // sqlAsynchConnection() returns null and has to be tested.
        m_sqlConnection = std::make_unique<SqlConnection>(nullptr);
    }
}

sqlHandler* sqlHandler::getInstance() {
    static sqlHandler* instance = [] {
        auto* created = new sqlHandler();
        // The worker thread must be stopped before the application object goes.
        qAddPostRoutine([] { getInstance()->shutdown(); });
        return created;
    }();
    return instance;
}

void sqlHandler::shutdown() {
    if (m_sqlAsynchConnection)
        m_sqlAsynchConnection->stop();
}

bool sqlHandler::copyDatabase(const QString& target) {
    const QString partial = target + QStringLiteral(".part");
    // What an interrupted copy left beside the copies goes, whatever its moment.
    const QDir folder = QFileInfo(target).dir();
    const QString leftOver = QStringLiteral("*") + QFileInfo(m_path).fileName() + QStringLiteral(".part");
    // The pattern takes any prefix before the database's file name, so partial copies made for
    // other targets in the folder go too.
    for (const QString& name : folder.entryList({leftOver}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
    // Needed for a target whose name does not end like the database's, which the pattern misses:
    // VACUUM INTO refuses a file that is not empty.
    QFile::remove(partial);
    // SQLite would create it under the umask; it holds the children's data
    // and the settings: owner only, and VACUUM INTO accepts an empty file.
    if (!PrivateFiles::createFile(partial)) {
        logHandler::getInstance()->error(QStringLiteral("Copie de la base de données impossible : ") +
                                         partial);
        return false;
    }
    TovakSynchSQLStatement statement;
    statement.sqlConnection = m_sqlConnection.get();
    statement.text = QStringLiteral("VACUUM INTO :target");
    statement.setParameter(QStringLiteral(":target"), partial);
    // SQLite refuses VACUUM while a transaction is open on the connection, so a copy asked for
    // inside one fails here.
    if (!statement.execute()) {
        QFile::remove(partial);
        return false;
    }
    // A rename replaces the former copy in one step.
    std::error_code failure;
    // The partial file lies in the target's folder, so the rename stays on one file system. The
    // error_code overload reports a failure without throwing.
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), failure);
    if (failure) {
        logHandler::getInstance()->error(QStringLiteral("Copie de la base de données impossible : ") +
                                         QString::fromStdString(failure.message()));
        QFile::remove(partial);
        return false;
    }
    return true;
}

QHash<QString, QStringList> sqlHandler::s_columns;

namespace {
// SQLite folds only ASCII letters when it compares names.
QString foldName(const QString& name) {
    QString folded = name;
    // 'A' (65) becomes 'a' (97), while 'É' stays as it is. A full Unicode lower-casing would match
    // names that SQLite holds to be different.
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return folded;
}

const QString kPointage = QStringLiteral("MB_POINTAGE");

} // namespace

QString sqlHandler::columnOf(const QString& table, const QString& column) {
    const QString key = foldName(table);
    // The key is the folded name, so every spelling of a table shares one entry, and forgetColumns
    // must fold in the same way to remove it.
    auto it = s_columns.constFind(key);
    if (it == s_columns.constEnd()) {
        QStringList columns;
        TovakSynchSQLStatement statement;
        statement.sqlConnection = getInstance()->sqlConnection();
        statement.text = QStringLiteral("SELECT name FROM pragma_table_info(:table)");
        statement.setParameter(QStringLiteral(":table"), table);
        if (statement.execute())
            for (const SqlRow& row : statement.getResult().data)
                columns.append(row.text(QStringLiteral("name")));
        // A table that is not there yet is read again once it is built.
        if (columns.isEmpty())
            return QString();
        it = s_columns.insert(key, columns);
    }
    const QString wanted = foldName(column);
    for (const QString& name : *it)
        if (foldName(name) == wanted)
            return name;
    return QString();
}

void sqlHandler::forgetColumns(const QString& table) {
    if (table.isEmpty())
        s_columns.clear();
    else
        s_columns.remove(foldName(table));
}

CriteriaClause sqlHandler::getClauseSql(const CritereList& criteres) {
    return clauseOf(criteres, nullptr);
}

CriteriaClause sqlHandler::getCriterClauseSql(const QString& code, const CritereList& criteres) {
    return clauseOf(criteres, &code);
}

// A null onlyCode takes every criterion. Each part starts with AND, so the text has to follow an
// existing condition; with no criterion taken, it is empty.
CriteriaClause sqlHandler::clauseOf(const CritereList& criteres, const QString* onlyCode) {
    CriteriaClause clause;
    for (int i = 0; i < criteres.size(); ++i) {
        const critere* criterion = criteres[i].get();
        if (!criterion || (onlyCode && criterion->CodeCritere() != *onlyCode))
            continue;
        // An activity is compared by its label, the other criteria by their value code, so the
        // column and the bound member have to change together.
        const bool acti = criterion->CodeCritere() == critere::ACTI;
        QString column;
        if (acti) {
            column = QStringLiteral("mb_activite.LibelleActi");
        } else {
            // Only a column the table really has reaches the statement, spelt as the table spells it.
            const QString name = columnOf(kPointage, QStringLiteral("Code") + criterion->CodeCritere());
            if (name.isEmpty()) {
                logHandler::getInstance()->info(QStringLiteral("Critère sans colonne dans ") + kPointage +
                                                QStringLiteral(", aucun pointage retenu : ") +
                                                criterion->CodeCritere());
                // The parts are joined by AND, so this one makes the whole statement select
                // nothing instead of ignoring the criterion.
                clause.text += QStringLiteral("AND 0 ");
                continue;
            }
            column = QStringLiteral("mb_pointage.") + name;
        }
        QStringList names;
        const critere::RestrictionsList& values = criterion->Restrictions();
        for (int j = 0; j < values.size(); ++j) {
            // Built from the two list positions, so names stay unique even when criteria are
            // skipped: the third value of the second criterion is ":cri1_2".
            const QString name = QStringLiteral(":cri%1_%2").arg(i).arg(j);
            names.append(name);
            const restrictionDate* value = values[j].get();
            // A null value binds NULL, which equals nothing inside IN and so selects no row.
            clause.parameters.append(
                {name, value ? boundText(acti ? value->LibelleRestri : value->CodeRestri) : QVariant()});
        }
        // For a column CodeX with two values at position 0 this gives "AND
        // ifnull(mb_pointage.CodeX, 'VIDE') IN (:cri0_0, :cri0_1) ". A row without a code is
        // selected when 'VIDE' is among the chosen values. With no value chosen the list is empty,
        // which SQLite accepts and which matches nothing.
        clause.text += QStringLiteral("AND ifnull(") + column + QStringLiteral(", 'VIDE') IN (") +
                       names.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    return clause;
}
