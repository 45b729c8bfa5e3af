#include "handler/TovakAsynchSQLStatement.h"

#include "handler/logHandler.h"
#include "platform/SqlConnection.h"

#include <QCoreApplication>
#include <QMetaObject>

void TovakAsynchSQLStatement::execute() {
    startTime();
    m_running = true;

    // Logging listeners come after whatever the caller attached before starting.
    // They log this run, also when the caller has already started the next one.
    const Run run = currentRun();
    auto logged = [this, run] {
        writeLogLines(run);
        if (!m_running)
            m_startTime = 0;
        m_logParameters = true;
    };
    auto tokens = std::make_shared<std::pair<Token, Token>>();
    tokens->first = addEventListener(SQLEvent::RESULT, [this, tokens, logged](Event&) {
        removeEventListener(tokens->first);
        removeEventListener(tokens->second);
        logged();
    });
    tokens->second = addEventListener(SQLErrorEvent::ERROR, [this, tokens, logged, run](Event& e) {
        removeEventListener(tokens->first);
        removeEventListener(tokens->second);
        logged();
        writeErrorLines(run, static_cast<SQLErrorEvent&>(e).error());
    });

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
    if (error.isSet()) {
        m_result = SqlResult();
        SQLErrorEvent event(error);
        dispatchEvent(event);
    } else {
        auto shared = std::make_shared<const SqlResult>(result);
        m_result = *shared;
        SQLEvent event(shared);
        dispatchEvent(event);
    }
}
