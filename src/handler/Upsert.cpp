#include "handler/Upsert.h"

#include "handler/TovakSynchSQLStatement.h"
#include "platform/SqlConnection.h"

#include <sqlite3.h>

namespace {
bool names(const QString& text, const QString& parameter) {
    qsizetype at = 0;
    while ((at = text.indexOf(parameter, at)) >= 0) {
        const qsizetype end = at + parameter.size();
        if (end >= text.size() || !(text[end].isLetterOrNumber() || text[end] == QLatin1Char('_')))
            return true;
        at = end;
    }
    return false;
}

void bind(TovakSynchSQLStatement& statement, const QString& text, const SqlParameters& parameters) {
    statement.clearParameters();
    statement.text = text;
    for (const auto& [name, value] : parameters)
        if (names(text, name))
            statement.setParameter(name, value);
}
} // namespace

Upsert::Upsert(TovakSynchSQLStatement& statement, SqlConnection* connection)
    : m_statement(statement), m_connection(connection) {}

bool Upsert::isDatabaseFailure(const SqlError& error) {
    if (!error.isSet())
        return false;
    if (error.code < 0) // no connection
        return true;
    switch (error.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

bool Upsert::execute(TovakSynchSQLStatement& statement, const QString& text,
                     const SqlParameters& parameters) {
    bind(statement, text, parameters);
    return statement.execute() || !isDatabaseFailure(statement.lastError());
}

Upsert::Outcome Upsert::run(bool ownTransaction, bool check, const QString& countText,
                            const QString& insertText, const QString& updateText,
                            const SqlParameters& parameters) {
    if (!m_connection || !m_connection->connected())
        return Outcome::Failed;
    if (ownTransaction && !m_connection->begin())
        return Outcome::Failed;
    auto fail = [&] {
        if (ownTransaction)
            m_connection->rollback();
        return Outcome::Failed;
    };

    bool exists = false;
    if (check) {
        bind(m_statement, countText, parameters);
        if (!m_statement.execute() || m_statement.getResult().isEmpty()) {
            if (isDatabaseFailure(m_statement.lastError()))
                return fail();
            // The row's own fault: nothing is written for it.
            if (ownTransaction && !m_connection->commit())
                return Outcome::Failed;
            return Outcome::NotCounted;
        }
        exists = m_statement.getResult().data.first().value(0).toLongLong() > 0;
    }

    if (!execute(m_statement, exists ? updateText : insertText, parameters))
        return fail();
    if (ownTransaction && !m_connection->commit())
        return Outcome::Failed;
    return Outcome::Written;
}
