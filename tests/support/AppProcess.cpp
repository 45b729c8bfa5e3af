/*
 * Runs the application as a child process and judges its start by the application log, not by the
 * process alone: start() compares the number of banner lines before and after the launch.
 */
#include "AppProcess.h"

#include "TestSupport.h"

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

AppProcess::~AppProcess() {
    kill();
}

bool AppProcess::start() {
    kill();
    // Counted before the launch, because banners of earlier starts may still be in the log; only a
    // higher count shows this start.
    const int before = startBannersInLog();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef Q_OS_LINUX
    // A test that crashes or is killed takes the application with it.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    m_process->start(QStringLiteral(POINTAGE_APP), {});
    if (!m_process->waitForStarted(10000))
        return false;
    // An early exit ends the wait too, so a failed start returns false without using up the 20
    // seconds.
    return waitUntil([&] { return startBannersInLog() > before || !running(); }, 20000) && running();
}

void AppProcess::kill() {
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

bool AppProcess::running() const {
    return m_process && m_process->state() == QProcess::Running;
}

qint64 AppProcess::pid() const {
    return m_process ? m_process->processId() : 0;
}

int startBannersInLog() {
    return int(applicationLogMessages().count(QStringLiteral("*** Ouverture de l'application ***")));
}
