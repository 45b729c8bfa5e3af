#include "TestSupport.h"

#include "handler/logHandler.h"
#include "platform/LocalTimeZone.h"
#include "platform/SecretStore.h"
#include "platform/System.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>
#include <functional>

void initCoreTestApplication() {
    // As the program does at start.
    LocalTimeZone::pinSystemZone();
    QCoreApplication::setApplicationName(QStringLiteral("pointage"));
    QCoreApplication::setOrganizationName(QString());
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    // Secrets go to the key file of the test's own storage directory, never
    // to the desktop's Secret Service.
    SecretStore::setBackend(SecretStore::Backend::KeyFile);
    // Nothing a test hands over is ever opened by the desktop.
    System::setDefaultApplicationOpener([](const QString&, QString* error) {
        if (error)
            *error = QStringLiteral("ouverture refusée pendant les tests");
        return false;
    });
}

namespace {
QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A line is "date time [LEVEL] category message".
QString messageOf(const QString& line) {
    qsizetype pos = -1;
    for (int i = 0; i < 4; ++i) {
        pos = line.indexOf(QLatin1Char(' '), pos + 1);
        if (pos < 0)
            return line;
    }
    return line.mid(pos + 1);
}
} // namespace

QStringList applicationLogLines() {
    return readLines(logHandler::getInstance()->applicationLogPath());
}

QStringList applicationLogMessages() {
    QStringList out;
    for (const QString& l : applicationLogLines())
        out.append(messageOf(l));
    return out;
}

QStringList applicationLogMessagesSince(int count) {
    return applicationLogMessages().mid(count);
}

QStringList webServiceLogMessages() {
    QStringList out;
    for (const QString& l : readLines(logHandler::getInstance()->webServiceLogPath()))
        out.append(messageOf(l));
    return out;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(1);
    }
    return true;
}
