/*
 * Turns an exception caught during event dispatch into an uncaught-error report: a std::exception
 * gives its text with the receiver's class, object name and event type number, anything else the
 * receiver's class alone.
 */
#include "platform/GuardedCoreApplication.h"

#include "platform/UncaughtErrors.h"

#include <QMetaObject>

void reportUncaughtInDispatch(QObject* receiver, QEvent* event, const std::exception* e) {
    if (!e) {
        UncaughtErrors::reportOther(receiver ? QString::fromLatin1(receiver->metaObject()->className())
                                             : QStringLiteral("?"));
        return;
    }
    // An unnamed receiver leaves a trailing space here, which trimmed() takes off below.
    const QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) +
                                         QStringLiteral(" ") + receiver->objectName()
                                   : QStringLiteral("?");
    UncaughtErrors::reportException(QStringLiteral("%1 (dans %2, événement %3)")
                                        .arg(QString::fromUtf8(e->what()), where.trimmed())
                                        .arg(int(event->type())));
}
