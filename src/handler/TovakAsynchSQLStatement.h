#pragma once

#include "handler/TovakSQLStatement.h"
#include "platform/EventDispatcher.h"
#include "platform/SqlEvents.h"

#include <QList>
#include <functional>

class AsyncSqlConnection;

// Runs on the read-only connection of the worker thread; its outcome arrives
// later on the UI thread as "result" (SQLEvent) or "error" (SQLErrorEvent).
// The caller's listeners run first, the statement's own log lines follow; an
// error always reaches the caller's error listeners too.
class TovakAsynchSQLStatement : public TovakSQLStatement, public EventDispatcher {
public:
    AsyncSqlConnection* sqlConnection = nullptr;

    void execute();
    // Same, with listeners that are removed once the outcome has arrived.
    void execute(std::function<void(const SQLEvent&)> onResult,
                 std::function<void(const SQLErrorEvent&)> onError);

    bool isRunning() const { return m_running; }

private:
    void finish(const SqlResult& result, const SqlError& error);

    bool m_running = false;
    // The runs started and not yet answered, oldest first: outcomes arrive in order.
    QList<Run> m_pendingRuns;
};
