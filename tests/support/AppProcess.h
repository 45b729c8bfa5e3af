#pragma once

#include <QProcess>
#include <QString>
#include <memory>

// The application itself (the pointage executable) run as a child process
// on the test's own storage (it inherits the test's HOME and XDG folders),
// headless. Stopped by its process id: kill() as a crash would, and at the
// latest when the object goes.
class AppProcess {
public:
    AppProcess() = default;
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // Starts it and waits until the application log holds one more start
    // banner than before (the instance lock is taken before the banner).
    bool start();
    // Ends it at once, as a crash does, and waits for it.
    void kill();
    bool running() const;
    qint64 pid() const;

private:
    std::unique_ptr<QProcess> m_process;
};

// How many starts the application log shows (its banner lines).
int startBannersInLog();
