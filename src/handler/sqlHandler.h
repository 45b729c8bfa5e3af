#pragma once

#include "platform/SqlConnection.h"

#include <QString>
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

    sqlHandler(const sqlHandler&) = delete;
    sqlHandler& operator=(const sqlHandler&) = delete;

private:
    sqlHandler();
    void shutdown();

    QString m_path;
    std::unique_ptr<SqlConnection> m_sqlConnection;
    std::unique_ptr<AsyncSqlConnection> m_sqlAsynchConnection;
};
