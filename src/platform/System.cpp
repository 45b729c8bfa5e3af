/*
 * Keeps three process-wide settings, the idle mode and two replaceable openers, and builds the
 * system's description from QSysInfo. Opening a file asks s_opener first; when one is set its
 * answer is final, otherwise the request goes on to openWithDesktop.
 */
#include "platform/System.h"

#include <QSysInfo>

System::IdleMode System::s_idleMode = System::IdleMode::Normal;
System::Opener System::s_opener;
std::function<bool(const QString& path)> System::s_desktopOpener;

void System::setIdleMode(IdleMode mode) {
    s_idleMode = mode;
}

System::IdleMode System::idleMode() {
    return s_idleMode;
}

QString System::systemName() {
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
           QStringLiteral(" ") + QSysInfo::kernelVersion() + QStringLiteral(")");
}

bool System::openWithDefaultApplication(const QString& path, QString* error) {
    if (s_opener)
        return s_opener(path, error);
    return openWithDesktop(path, error);
}

bool System::openWithDesktop(const QString& path, QString* error) {
    // An empty opener and one that returns false end alike, in the message below, which needs a
    // non-null error.
    if (s_desktopOpener && s_desktopOpener(path))
        return true;
    if (error)
        *error = QStringLiteral("le système a refusé d'ouvrir ") + path;
    return false;
}

void System::setDefaultApplicationOpener(Opener opener) {
    s_opener = std::move(opener);
}

void System::setDesktopOpener(std::function<bool(const QString& path)> opener) {
    s_desktopOpener = std::move(opener);
}
