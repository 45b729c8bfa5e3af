#include "handler/TovakSQLStatement.h"

#include "handler/logHandler.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

void TovakSQLStatement::setParameter(const QString& name, const QVariant& value) {
    for (auto& p : m_parameters) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    m_parameters.append({name, value});
}

void TovakSQLStatement::setParameters(SqlParameters parameters) {
    m_parameters.clear();
    QSet<QString> seen;
    seen.reserve(parameters.size());
    bool repeated = false;
    for (const auto& p : parameters) {
        if (seen.contains(p.first)) {
            repeated = true;
            break;
        }
        seen.insert(p.first);
    }
    if (!repeated) {
        m_parameters = std::move(parameters);
        return;
    }
    for (const auto& [name, value] : parameters)
        setParameter(name, value);
}

void TovakSQLStatement::startTime() {
    m_startTime = QDateTime::currentMSecsSinceEpoch();
    m_runText = text;
    m_runParameters = m_parameters;
    m_runLogParameters = m_logParameters;
    m_runShown = m_shown;
}

QString formatDurationSeconds(qint64 milliseconds) {
    const QLocale locale;
    QString s = locale.toString(double(milliseconds) / 1000.0, 'f', 4);
    const QString point = locale.decimalPoint();
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(point))
            s.chop(point.size());
    }
    return s;
}

void TovakSQLStatement::writeLogLines() {
    if (m_startTime == 0)
        return;
    writeLogLines(currentRun());
    m_startTime = 0;
    m_logParameters = true;
}

void TovakSQLStatement::writeErrorLines(const SqlError& error) {
    writeErrorLines(currentRun(), error);
}

void TovakSQLStatement::writeLogLines(const Run& run) {
    if (run.startTime == 0)
        return;
    logHandler* log = logHandler::getInstance();
    const logHandler::Batch batch;
    log->info(QStringLiteral("Requête :"));
    log->info(run.text);
    if (run.logParameters) {
        for (const auto& [name, value] : run.parameters) {
            const auto shown = run.shown.constFind(name);
            const QString text = shown != run.shown.constEnd() ? shown.value()
                                 : value.isNull()              ? QStringLiteral("null")
                                                               : value.toString();
            log->info(name + QStringLiteral(": ") + text);
        }
    }
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - run.startTime;
    log->info(QStringLiteral("=> executée en : ") + formatDurationSeconds(elapsed) + QStringLiteral("s"));
}

void TovakSQLStatement::writeErrorLines(const Run& run, const SqlError& error) {
    logHandler* log = logHandler::getInstance();
    const logHandler::Batch batch;
    log->info(QStringLiteral("Details:") + error.details);
    log->info(QStringLiteral("Erreur SQL : ") + error.message);
    log->info(QStringLiteral("Stack trace : ") + QStringLiteral("SQLite %1, requête : %2").arg(error.code).arg(run.text));
}
