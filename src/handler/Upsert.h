#pragma once

#include "platform/SqlTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

class SqlConnection;
class TovakSynchSQLStatement;

// The write of one row of a store by its business key: with the check flag,
// count the rows of the key and insert when there is none, else update; without
// it, insert without looking (a unique index may then refuse the row, which is
// logged and is no failure: a load inserts rows it may already hold). With the
// own-transaction flag the write runs in a transaction of its own; without it,
// in the caller's.
//
// Each store keeps its own SQL: it gives the three texts and one set of
// parameters, of which each statement is bound with those it names.
class Upsert {
public:
    enum class Outcome {
        // Inserted, updated, or refused by the table (logged): the rows below it are written all the same.
        Written,
        // The count gave no result: nothing was written, the rows below it are not written either.
        NotCounted,
        // The database could not do the work (transaction, input-output, disk full, busy...).
        Failed,
    };

    // A store's three texts for a table (and a shape of its rows).
    struct Texts {
        QString count, insert, update;
    };
    // The three texts of a write by key: the count of the key's rows (the key
    // and countSuffix), the insert of those columns with those values, the
    // update of those assignments ("column = value") of the key's rows.
    static Texts textsOf(const QString& table, const QString& key, const QStringList& insertColumns,
                         const QStringList& insertValues, const QStringList& updates,
                         const QString& countSuffix = QString());
    // The texts of that key, built by `build` the first time only: the engine
    // and the binding plans know a text run before by the address of its
    // characters.
    template <typename Key, typename Build>
    static const Texts& textsFor(QHash<Key, Texts>& cache, const Key& key, Build build) {
        auto found = cache.constFind(key);
        if (found == cache.constEnd())
            found = cache.insert(key, build());
        return found.value();
    }

    Upsert(TovakSynchSQLStatement& statement, SqlConnection* connection);

    Outcome run(bool ownTransaction, bool check, const QString& countText, const QString& insertText,
                const QString& updateText, const SqlParameters& parameters);
    // The same, the insert or the update taking the values of the parameters
    // it names rather than copies: the caller's list keeps its names and
    // room, not those values (it holds others in their place, to be cleared).
    Outcome run(bool ownTransaction, bool check, const QString& countText, const QString& insertText,
                const QString& updateText, SqlParameters&& parameters);

    // Runs one statement bound with the parameters it names; false only for a
    // failure of the database itself (isDatabaseFailure), not for an SQL error
    // such as a refusal by a constraint, which the statement logs.
    static bool execute(TovakSynchSQLStatement& statement, const QString& text,
                        const SqlParameters& parameters);

    // The errors after which the write did not happen for a reason that is not
    // the row's: the database is unreachable, locked, full or damaged, or the
    // disk failed. Any other error (a constraint, a missing column) is the
    // row's own and the writers go on.
    static bool isDatabaseFailure(const SqlError& error);

private:
    Outcome run(bool ownTransaction, bool check, const QString& countText, const QString& insertText,
                const QString& updateText, const SqlParameters& parameters, SqlParameters* taken);

    TovakSynchSQLStatement& m_statement;
    SqlConnection* m_connection;
};
