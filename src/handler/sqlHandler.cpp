#include "handler/sqlHandler.h"

#include "handler/logHandler.h"
#include "platform/Directories.h"

#include <QCoreApplication>

sqlHandler::sqlHandler() : m_path(Directories::storageFile(QStringLiteral("pointage.db3"))) {
    auto engine = std::make_unique<SqlEngine>();
    SqlError error;
    if (engine->open(m_path, false, &error)) {
        // WAL lets a read in progress on the other connection go on beside a write.
        engine->run(QStringLiteral("PRAGMA journal_mode=WAL"), {}, nullptr, nullptr);
        m_sqlConnection = std::make_unique<SqlConnection>(std::move(engine));
        m_sqlAsynchConnection = std::make_unique<AsyncSqlConnection>(m_path);
    } else {
        logHandler::getInstance()->info(QStringLiteral("Impossible d'ouvrir la base de données ") + m_path +
                                        QStringLiteral(" : ") + error.message);
        m_sqlConnection = std::make_unique<SqlConnection>(nullptr);
    }
}

sqlHandler* sqlHandler::getInstance() {
    static sqlHandler* instance = [] {
        auto* created = new sqlHandler();
        // The worker thread must be stopped before the application object goes.
        qAddPostRoutine([] { getInstance()->shutdown(); });
        return created;
    }();
    return instance;
}

void sqlHandler::shutdown() {
    if (m_sqlAsynchConnection)
        m_sqlAsynchConnection->stop();
}
