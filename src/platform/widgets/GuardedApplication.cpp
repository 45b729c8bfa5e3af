#include "platform/widgets/GuardedApplication.h"

#include "platform/UncaughtErrors.h"

#include <QMetaObject>
#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        const QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) +
                                             QStringLiteral(" ") + receiver->objectName()
                                       : QStringLiteral("?");
        UncaughtErrors::reportException(QStringLiteral("%1 (dans %2, événement %3)")
                                            .arg(QString::fromUtf8(e.what()), where.trimmed())
                                            .arg(int(event->type())));
    } catch (...) {
        UncaughtErrors::reportOther(receiver ? QString::fromLatin1(receiver->metaObject()->className())
                                             : QStringLiteral("?"));
    }
    return false;
}
