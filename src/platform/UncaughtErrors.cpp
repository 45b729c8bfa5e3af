/*
 * Passes each reported error, as a kind and a text, to the installed handlers in the order of
 * their installation. guard() turns what a call throws into such a report.
 */
#include "platform/UncaughtErrors.h"

#include <QList>
#include <exception>
#include <utility>

namespace {
// Built at the first call, so static initialisers elsewhere can already install handlers.
QList<std::pair<const void*, UncaughtErrors::Handler>>& handlers() {
    static QList<std::pair<const void*, UncaughtErrors::Handler>> list;
    return list;
}
} // namespace

void UncaughtErrors::install(const void* key, Handler handler) {
    if (isInstalled(key))
        return;
    handlers().append({key, std::move(handler)});
}

bool UncaughtErrors::isInstalled(const void* key) {
    for (const auto& h : handlers())
        if (h.first == key)
            return true;
    return false;
}

void UncaughtErrors::clearForTests() {
    handlers().clear();
}

void UncaughtErrors::report(Kind kind, const QString& text) {
    // Looping over a copy lets a handler install another or clear the list without invalidating
    // the loop; one added meanwhile hears only later reports.
    const auto copy = handlers();
    for (const auto& h : copy) {
        try {
            h.second(kind, text);
        } catch (...) {
            // A failing handler must not take the program down.
        }
    }
}

void UncaughtErrors::reportException(const QString& whatAndWhere) {
    report(Kind::Exception, whatAndWhere);
}

void UncaughtErrors::reportErrorEvent(const QString& eventText) {
    report(Kind::ErrorEvent, eventText);
}

void UncaughtErrors::reportOther(const QString& text) {
    report(Kind::Other, text);
}

bool UncaughtErrors::guard(const char* where, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        reportException(
            QStringLiteral("%1 (in %2)").arg(QString::fromUtf8(e.what()), QString::fromUtf8(where)));
    } catch (...) {
        reportOther(QStringLiteral("unknown object thrown (in %1)").arg(QString::fromUtf8(where)));
    }
    // Reached only from a catch: false tells the caller that the call was cut short.
    return false;
}
