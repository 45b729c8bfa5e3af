#include "handler/Upsert.h"

#include "handler/TovakSynchSQLStatement.h"
#include "platform/SqlConnection.h"

#include <QHash>
#include <QSet>
#include <sqlite3.h>

namespace {
// The parameter names a statement text holds (each with its colon), read once
// per text: the writers run the same few texts for every row of a load.
const QSet<QString>& namedIn(const QString& text) {
    static QHash<QString, QSet<QString>> cache;
    auto it = cache.find(text);
    if (it != cache.end())
        return it.value();
    QSet<QString> found;
    for (qsizetype at = text.indexOf(QLatin1Char(':')); at >= 0; at = text.indexOf(QLatin1Char(':'), at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == QLatin1Char('_')))
            ++end;
        if (end > at + 1)
            found.insert(text.mid(at, end - at));
    }
    return cache.insert(text, found).value();
}

void bind(TovakSynchSQLStatement& statement, const QString& text, const SqlParameters& parameters) {
    statement.clearParameters();
    statement.text = text;
    const QSet<QString>& named = namedIn(text);
    SqlParameters bound;
    bound.reserve(named.size());
    for (const auto& [name, value] : parameters)
        if (named.contains(name))
            bound.append({name, value});
    // As setParameter one by one: a name given twice keeps its first place
    // and its last value. The writers give each name once; the check is the
    // quadratic one only then.
    statement.setParameters(std::move(bound));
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
