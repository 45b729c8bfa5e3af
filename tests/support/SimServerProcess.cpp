/*
 * Runs the simulated server as a child process and learns its address from the first line it
 * prints, then drains its output for as long as it lives. A start either leaves a running process
 * with its url, or no process and a reason in the error text. Two free functions handle the files
 * shared with it: the scenario written before the start and the journal read back.
 */
#include "SimServerProcess.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

SimServerProcess::~SimServerProcess() {
    stop();
}

// Stopping first lets one object be started again, with the error and url of the previous run
// cleared.
bool SimServerProcess::start(const QString& scenarioFile, const QString& journalFile) {
    stop();
    m_error.clear();
    m_url = QUrl();
    // Port 0 lets the system pick a free port, so several servers can run at once; the real port
    // comes back in the first line.
    QStringList arguments{"--port", "0", "--scenario", scenarioFile};
    if (!journalFile.isEmpty())
        arguments << "--journal" << journalFile;
    m_process = std::make_unique<QProcess>();
    // Standard error goes straight to the test's own, while standard output stays readable here
    // for the address line.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // A test that crashes or is killed takes its server with it.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    m_process->start(QStringLiteral(POINTAGE_SIMSERVER), arguments);
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        m_process.reset();
        return false;
    }
    // The wait also ends when the process dies, so a server that exits at once doesn't cost the
    // full 20 seconds.
    if (!waitUntil([&] { return m_process->canReadLine() || m_process->state() != QProcess::Running; },
                   20000)) {
        m_error = QStringLiteral("no first line from the server");
        stop();
        return false;
    }
    const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
    const auto match = QRegularExpression(R"(^listening on (http://127\.0\.0\.1:\d+/)$)").match(line);
    if (!match.hasMatch()) {
        m_error = line + QString::fromUtf8(m_process->readAll());
        stop();
        return false;
    }
    m_url = QUrl(match.captured(1));
    // The server writes a line per request; nobody reads them but the
    // pipe must not fill up.
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(),
                     [p = m_process.get()] { p->readAllStandardOutput(); });
    return true;
}

// Asks the process to end, and kills it if it is still there after 5 seconds. The error text is
// left alone, which start() relies on when it sets the reason before calling this; the url also
// stays until the next start.
void SimServerProcess::stop() {
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

bool SimServerProcess::running() const {
    return m_process && m_process->state() == QProcess::Running;
}

qint64 SimServerProcess::pid() const {
    return m_process ? m_process->processId() : 0;
}

// A file that can't be opened gives an empty list. Blank lines are skipped, while a line that
// isn't a JSON object gives an empty one.
QList<QJsonObject> readJournal(const QString& file) {
    QList<QJsonObject> out;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return out;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine().trimmed();
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    }
    return out;
}

QString writeScenario(const QJsonObject& scenario, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile out(path);
    // Truncating matters when a name is used again: no tail of a longer, earlier scenario may
    // remain after the new JSON.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(QJsonDocument(scenario).toJson(QJsonDocument::Compact));
    return path;
}
