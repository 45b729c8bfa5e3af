#pragma once

#include "platform/SqlTypes.h"

#include <QHash>
#include <QString>

// A logged SQL statement: its text, named parameters (each name with its
// leading colon) and duration go to the application log after it has run.
class TovakSQLStatement {
public:
    virtual ~TovakSQLStatement() = default;

    QString text;
    // A new statement: its text, with no parameters yet.
    void setText(QString value) {
        text = std::move(value);
        clearParameters();
    }

    void setParameter(const QString& name, const QVariant& value);
    // Replaces the parameters at once; the same as setParameter for each in turn.
    void setParameters(SqlParameters parameters);
    // The same, for parameters whose names the caller knows to be distinct.
    void setDistinctParameters(SqlParameters parameters) { m_parameters = std::move(parameters); }
    // The parameters' list, emptied, to be filled and given back with
    // setParameters or setDistinctParameters: its room is kept from one run
    // to the next when nothing else holds it. Clears as clearParameters.
    SqlParameters takeParameters() {
        SqlParameters taken = std::move(m_parameters);
        m_parameters = SqlParameters();
        taken.clear();
        m_shown.clear();
        return taken;
    }
    void clearParameters() {
        m_parameters.clear();
        m_shown.clear();
    }
    const SqlParameters& parameters() const { return m_parameters; }
    // Off for statements that carry a secret: the text and the duration are
    // logged, no parameter line. Cleared after each run.
    void setLogParameters(bool on) { m_logParameters = on; }
    // What the log shows of a parameter in place of its value (an address
    // without the user information typed into it). Cleared with the
    // parameters.
    void setLoggedValue(const QString& name, const QString& shown) { m_shown.insert(name, shown); }

    // Records now as the start time of the running statement.
    void startTime();
    qint64 startTimeMs() const { return m_startTime; }

    const SqlResult& getResult() const { return m_result; }

protected:
    // What the log shows of one run, frozen at its start: an asynchronous
    // run is logged when it answers, maybe after the next run has started.
    struct Run {
        qint64 startTime = 0;
        QString text;
        SqlParameters parameters;
        bool logParameters = true;
        QHash<QString, QString> shown;
    };
    Run currentRun() const {
        return {m_startTime, m_runText, m_runParameters, m_runLogParameters, m_runShown};
    }
    // The lines of the current run; the start time then returns to 0.
    void writeLogLines();
    void writeErrorLines(const SqlError& error);
    static void writeLogLines(const Run& run);
    static void writeErrorLines(const Run& run, const SqlError& error);

    SqlParameters m_parameters;
    QHash<QString, QString> m_shown;
    SqlResult m_result;
    qint64 m_startTime = 0;
    bool m_logParameters = true;
    // What the log shows of the running statement, frozen at its start.
    QString m_runText;
    SqlParameters m_runParameters;
    bool m_runLogParameters = true;
    QHash<QString, QString> m_runShown;
};

// The seconds, as the log writes them: the locale's number form, at most four
// fraction digits.
QString formatDurationSeconds(qint64 milliseconds);
