#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <memory>

// The standalone simulated server (pointage-simserver) run as a child
// process on 127.0.0.1, as the demo runs it. It stops, by its process id,
// when the object goes.
class SimServerProcess {
public:
    SimServerProcess() = default;
    ~SimServerProcess();
    SimServerProcess(const SimServerProcess&) = delete;
    SimServerProcess& operator=(const SimServerProcess&) = delete;

    // Starts it on a free port with the scenario file, and a journal file
    // when one is named; waits for its first line. False (with the reason in
    // `error()`) when it did not start.
    bool start(const QString& scenarioFile, const QString& journalFile = {});
    // Ends it and waits; nothing when it is not running.
    void stop();

    bool running() const;
    QUrl url() const { return m_url; } // http://127.0.0.1:PORT/
    QString error() const { return m_error; }
    qint64 pid() const;

private:
    std::unique_ptr<QProcess> m_process;
    QUrl m_url;
    QString m_error;
};

// The lines of a journal file, one JSON object each, in order.
QList<QJsonObject> readJournal(const QString& file);
// A scenario written to a file of the folder, for the child server to read.
QString writeScenario(const QJsonObject& scenario, const QString& folder,
                      const QString& name = QStringLiteral("scenario.json"));
