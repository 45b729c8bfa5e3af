#include "platform/System.h"

#include <QSysInfo>

System::IdleMode System::s_idleMode = System::IdleMode::Normal;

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
