#include "handler/TovakSynchSQLStatement.h"

#include "handler/logHandler.h"
#include "platform/SqlConnection.h"

bool TovakSynchSQLStatement::execute() {
    m_result = SqlResult();
    m_error = SqlError();
    startTime();
    if (!sqlConnection || !sqlConnection->connected()) {
        m_error.code = -1;
        m_error.message = QStringLiteral("aucune connexion à la base de données");
        writeLogLines();
        writeErrorLines(m_error);
        return false;
    }
    const bool ok = sqlConnection->engine()->run(m_runText, m_runParameters, &m_result, &m_error);
    writeLogLines();
    if (!ok) {
        writeErrorLines(m_error);
        m_result = SqlResult();
    }
    // Logged: the parameters' list is then held by the statement alone (and
    // by the writer that filled it), and is written again without a copy.
    m_runParameters = SqlParameters();
    return ok;
}
