/*
 * Runs a Python helper as a child process and learns its address from the first line it prints.
 * start() launches it with port 0, waits for that line and keeps the URL in m_base, which
 * baseUrl() hands out. stop() ends the process, first by request and then by force.
 */
#include "SpyneService.h"

#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>

bool SpyneService::start(QString* error) {
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python)) {
        *error = QStringLiteral("Debian's /usr/bin/python3 is needed (scripts/setup installs python3-spyne)");
        return false;
    }
    m_process.setProgram(python);
    m_process.setArguments(
        {QStringLiteral(POINTAGE_FIXTURES_DIR "/spyne_service.py"), "--port", "0", "--lifetime", "600"});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    // The second wait also ends when the script exits early. The line read below is then whatever
    // it printed, perhaps nothing, and fails the match.
    if (!m_process.waitForStarted(10000) ||
        !waitUntil([&] { return m_process.canReadLine() || m_process.state() != QProcess::Running; },
                   30000)) {
        *error = QStringLiteral("the spyne service did not start");
        return false;
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const auto match = QRegularExpression(R"(^listening on (http://127\.0\.0\.1:\d+/)$)").match(line);
    if (!match.hasMatch()) {
        *error = QStringLiteral("unexpected first line: ") + line;
        return false;
    }
    m_base = QUrl(match.captured(1));
    return true;
}

void SpyneService::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
