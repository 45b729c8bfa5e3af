/*
 * Describes the operating system, opens files through it or through a replacement opener, and
 * remembers an idle mode without acting on it.
 */
#include "platform/System.h"

#include <QDesktopServices>
#include <QSysInfo>
#include <QUrl>

System::IdleMode System::s_idleMode = System::IdleMode::Normal;
System::Opener System::s_opener;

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
    // A set opener takes over entirely: its result and error text are returned unchanged.
    if (s_opener)
        return s_opener(path, error);
    // fromLocalFile() keeps characters such as # as part of the path.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    if (error)
        *error = QStringLiteral("le système a refusé d'ouvrir ") + path;
    return false;
}

void System::setDefaultApplicationOpener(Opener opener) {
    s_opener = std::move(opener);
}
