#pragma once

#include <QString>
#include <functional>

// The application's uncaught-error events: an exception that escaped an event
// handler or a listener, an error event no listener took, or anything else
// thrown. Handlers are installed once each and stay for the run; with none
// installed nothing is reported.
class UncaughtErrors {
public:
    enum class Kind { Exception, ErrorEvent, Other };
    using Handler = std::function<void(Kind, const QString& text)>;

    // Installing the same key again has no effect.
    static void install(const void* key, Handler handler);
    static bool isInstalled(const void* key);
    static void clearForTests();

    static void reportException(const QString& whatAndWhere);
    static void reportErrorEvent(const QString& eventText);
    static void reportOther(const QString& text);

    // Runs a call, reporting anything it throws instead of letting it escape.
    static bool guard(const char* where, const std::function<void()>& call);

private:
    static void report(Kind kind, const QString& text);
};
