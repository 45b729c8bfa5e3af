#include "platform/LocalTimeZone.h"

#include <QByteArray>
#include <QFile>
#include <QTimeZone>
#include <QtGlobal>
#include <ctime>

void LocalTimeZone::pinSystemZone() {
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // Only a zone the C library can find by that name; otherwise it keeps its own lookup.
    if (zone.isEmpty() || zone.contains("..") ||
        !QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
        return;
    qputenv("TZ", zone);
    tzset();
#endif
}
