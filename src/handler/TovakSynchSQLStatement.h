#pragma once

#include "handler/TovakSQLStatement.h"

class SqlConnection;

// Runs on the read-write connection and returns when the statement is done.
// An SQL error is logged and swallowed: the caller finds no result.
class TovakSynchSQLStatement : public TovakSQLStatement {
public:
    SqlConnection* sqlConnection = nullptr;

    // False when the statement failed (or had no connection); the result is then empty.
    bool execute();
    const SqlError& lastError() const { return m_error; }

private:
    SqlError m_error;
};
