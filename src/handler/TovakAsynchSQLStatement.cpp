#include "handler/TovakAsynchSQLStatement.h"

#include "handler/logHandler.h"
#include "platform/SqlConnection.h"

#include <QCoreApplication>
#include <QMetaObject>

void TovakAsynchSQLStatement::execute() {
    startTime();
    m_running = true;
    // What the log shows of this run, written when its outcome arrives, also
    // when the caller has already started the next one.
    m_pendingRuns.append(currentRun());

    std::weak_ptr<void> life = lifeToken();
    auto done = [this, life](const SqlResult& result, const SqlError& error) {
        if (life.expired())
            return; // the statement's handler is gone: nobody waits for this outcome
        finish(result, error);
    };
    if (!sqlConnection) {
        SqlError error;
        error.code = -1;
        error.message = QStringLiteral("aucune connexion à la base de données");
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, error] { done(SqlResult(), error); }, Qt::QueuedConnection);
        return;
    }
    sqlConnection->query(m_runText, m_runParameters, done);
}

void TovakAsynchSQLStatement::execute(std::function<void(const SQLEvent&)> onResult,
                                      std::function<void(const SQLErrorEvent&)> onError) {
    auto tokens = std::make_shared<std::pair<Token, Token>>();
    tokens->first = addEventListener(SQLEvent::RESULT, [this, tokens, onResult](Event& e) {
        removeEventListener(tokens->first);
        removeEventListener(tokens->second);
        if (onResult)
            onResult(static_cast<SQLEvent&>(e));
    });
    tokens->second = addEventListener(SQLErrorEvent::ERROR, [this, tokens, onError](Event& e) {
        removeEventListener(tokens->first);
        removeEventListener(tokens->second);
        if (onError)
            onError(static_cast<SQLErrorEvent&>(e));
    });
    execute();
}

void TovakAsynchSQLStatement::finish(const SqlResult& result, const SqlError& error) {
    m_running = false;
    // The caller's listeners run first and the statement's lines follow them,
    // even when a listener throws or destroys the statement's handler.
    struct Lines {
        TovakAsynchSQLStatement* statement;
        std::weak_ptr<void> life;
        Run run;
        SqlError error;
        ~Lines() {
            writeLogLines(run);
            if (error.isSet())
                writeErrorLines(run, error);
            if (life.expired())
                return;
            if (!statement->m_running)
                statement->m_startTime = 0;
            statement->m_logParameters = true;
        }
    } lines{this, lifeToken(), m_pendingRuns.isEmpty() ? Run() : m_pendingRuns.takeFirst(), error};

    if (error.isSet()) {
        m_result = SqlResult();
        // With nobody listening, the statement's own error lines are the
        // error's handling, as when its logging listened to it.
        if (willTrigger(SQLErrorEvent::ERROR)) {
            SQLErrorEvent event(error);
            dispatchEvent(event);
        }
    } else {
        m_result = result;
        SQLEvent event(std::make_shared<const SqlResult>(result));
        dispatchEvent(event);
    }
}
