#include "handler/Upsert.h"

#include "handler/TovakSynchSQLStatement.h"
#include "platform/SqlConnection.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <sqlite3.h>

namespace {
bool sameText(const QString& a, const QString& b) {
    // The stores give the same few texts and names, shared: most are the same characters.
    return (a.data_ptr().data() == b.data_ptr().data() && a.size() == b.size()) || a == b;
}

// Which of the parameters a store gives a statement text names (each name
// with its colon), worked out once for a text and the names given with it:
// a load runs the same few texts with the same names for every row.
struct Plan {
    QStringList given;
    QList<qsizetype> kept;
    bool distinct = true;
    // The parameters the text names, in their order, holding the values of
    // the plan's last run: a run gives them their new values in place rather
    // than building the list again (when another holder still shares it,
    // the list is copied first).
    SqlParameters bound;
};

QSet<QString> namedIn(const QString& text) {
    QSet<QString> found;
    for (qsizetype at = text.indexOf(QLatin1Char(':')); at >= 0;
         at = text.indexOf(QLatin1Char(':'), at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == QLatin1Char('_')))
            ++end;
        if (end > at + 1)
            found.insert(text.mid(at, end - at));
    }
    return found;
}

QHash<QString, std::shared_ptr<Plan>>& plans() {
    static QHash<QString, std::shared_ptr<Plan>> all;
    return all;
}

Plan planOf(const QString& text, const SqlParameters& parameters) {
    const QSet<QString> named = namedIn(text);
    Plan plan;
    QSet<QString> seen;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QString& name = parameters.at(i).first;
        plan.given.append(name);
        if (!named.contains(name))
            continue;
        plan.kept.append(i);
        plan.bound.emplaceBack(name, QVariant());
        if (seen.contains(name))
            plan.distinct = false;
        seen.insert(name);
    }
    // The plans of one list of names share it: a write that found its
    // names in one plan (its count) knows they fit the other (its insert).
    for (const std::shared_ptr<Plan>& other : std::as_const(plans()))
        if (other && other->given == plan.given) {
            plan.given = other->given;
            break;
        }
    return plan;
}

// Known is a list of names found to be those of parameters, or null.
bool fits(const Plan& plan, const SqlParameters& parameters, const QStringList* known) {
    if (known && plan.given.constData() == known->constData() && plan.given.size() == known->size())
        return true;
    const qsizetype size = parameters.size();
    if (plan.given.size() != size)
        return false;
    const QString* given = plan.given.constData();
    const std::pair<QString, QVariant>* names = parameters.constData();
    for (qsizetype i = 0; i < size; ++i)
        if (!sameText(given[i], names[i].first))
            return false;
    return true;
}

Plan& planFor(const QString& text, const SqlParameters& parameters, const QStringList* known) {
    // The last texts run, found by their shared characters before any hash
    // of a text of some hundred characters.
    struct Recent {
        QString text;
        std::shared_ptr<Plan> plan;
    };
    static Recent recent[8];
    static int next = 0;
    for (const Recent& r : recent)
        if (r.plan && r.text.constData() == text.constData() && r.text.size() == text.size() &&
            fits(*r.plan, parameters, known))
            return *r.plan;
    std::shared_ptr<Plan>& plan = plans()[text];
    if (!plan)
        plan = std::make_shared<Plan>(planOf(text, parameters));
    else if (!fits(*plan, parameters, known))
        *plan = planOf(text, parameters);
    recent[next] = {text, plan};
    next = (next + 1) % 8;
    return *plan;
}

// Binds the statement with the parameters its text names: copies of them, or
// with taken, the values themselves (taken is the same list as parameters),
// which then hold what the plan's last run left. Returns the names found
// in parameters, to be given as known to the next bind of the same list.
const QStringList* bind(TovakSynchSQLStatement& statement, const QString& text,
                        const SqlParameters& parameters, SqlParameters* taken = nullptr,
                        const QStringList* known = nullptr) {
    // The statement lets go of the list of its last run first: the plan's
    // list is then most often its own alone, and written without a copy.
    statement.setDistinctParameters(SqlParameters());
    statement.clearParameters();
    statement.text = text;
    Plan& plan = planFor(text, parameters, known);
    if (!plan.distinct) {
        // As setParameter one by one: a name given twice keeps its first
        // place and its last value. The writers give each name once.
        SqlParameters bound;
        bound.reserve(plan.kept.size());
        for (qsizetype i : plan.kept)
            bound.append(parameters.at(i));
        statement.setParameters(std::move(bound));
        return &plan.given;
    }
    std::pair<QString, QVariant>* bound = plan.bound.data();
    const qsizetype* kept = plan.kept.constData();
    const qsizetype count = plan.kept.size();
    if (taken) {
        std::pair<QString, QVariant>* values = taken->data();
        for (qsizetype j = 0; j < count; ++j)
            bound[j].second.swap(values[kept[j]].second);
    } else {
        const std::pair<QString, QVariant>* values = parameters.constData();
        for (qsizetype j = 0; j < count; ++j)
            copyParameter(bound[j].second, values[kept[j]].second);
    }
    statement.setDistinctParameters(plan.bound);
    return &plan.given;
}
} // namespace

Upsert::Texts Upsert::textsOf(const QString& table, const QString& key, const QStringList& insertColumns,
                              const QStringList& insertValues, const QStringList& updates,
                              const QString& countSuffix) {
    const QString comma = QStringLiteral(", ");
    return {QStringLiteral("SELECT COUNT(*) AS num FROM ") + table + key + countSuffix,
            QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ( ") + insertColumns.join(comma) +
                QStringLiteral(") VALUES ( ") + insertValues.join(comma) + QStringLiteral(")"),
            QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + updates.join(comma) + key};
}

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
    return run(ownTransaction, check, countText, insertText, updateText, parameters, nullptr);
}

Upsert::Outcome Upsert::run(bool ownTransaction, bool check, const QString& countText,
                            const QString& insertText, const QString& updateText,
                            SqlParameters&& parameters) {
    return run(ownTransaction, check, countText, insertText, updateText, parameters, &parameters);
}

Upsert::Outcome Upsert::run(bool ownTransaction, bool check, const QString& countText,
                            const QString& insertText, const QString& updateText,
                            const SqlParameters& parameters, SqlParameters* taken) {
    if (!m_connection || !m_connection->connected())
        return Outcome::Failed;
    SqlConnection::Transaction transaction(ownTransaction ? m_connection : nullptr);
    if (ownTransaction && !transaction.begun())
        return Outcome::Failed;
    auto fail = [&] {
        transaction.rollback();
        return Outcome::Failed;
    };

    bool exists = false;
    const QStringList* names = nullptr;
    if (check) {
        names = bind(m_statement, countText, parameters);
        if (!m_statement.execute() || m_statement.getResult().isEmpty()) {
            if (isDatabaseFailure(m_statement.lastError()))
                return fail();
            // The row's own fault: nothing is written for it.
            if (ownTransaction && !transaction.commit())
                return Outcome::Failed;
            return Outcome::NotCounted;
        }
        exists = m_statement.getResult().data.first().value(0).toLongLong() > 0;
    }

    bind(m_statement, exists ? updateText : insertText, parameters, taken, names);
    if (!m_statement.execute() && isDatabaseFailure(m_statement.lastError()))
        return fail();
    if (ownTransaction && !transaction.commit())
        return Outcome::Failed;
    return Outcome::Written;
}
