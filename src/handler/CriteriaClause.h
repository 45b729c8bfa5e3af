#pragma once

#include "handler/TovakSQLStatement.h"

#include <QString>

// Conditions to append to a WHERE, with the values of their named parameters,
// which the caller binds beside its own.
struct CriteriaClause {
    QString text;
    SqlParameters parameters;

    bool isEmpty() const { return text.isEmpty(); }
    void bindTo(TovakSQLStatement& statement) const {
        for (const auto& [name, value] : parameters)
            statement.setParameter(name, value);
    }
};
