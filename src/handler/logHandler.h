#pragma once

#include "handler/FileTraceTarget.h"
#include "platform/UncaughtErrors.h"

#include <QString>
#include <memory>

// The application's logger: the category "pointage" goes to
// "Download/tovak.log", the web-service client's own traffic to
// "Download/wbs.log", both at their most detailed level whatever PA_LOG says.
class logHandler {
public:
    static logHandler* getInstance();

    // Full logging is always on.
    static constexpr bool logActive = true;

    void info(const QString& message);
    // One line whose message is the pieces one after the other.
    void info(std::initializer_list<QStringView> message);
    void error(const QString& message);
    // The web-service client's own lines, under a category of its own.
    void wbs(const QString& level, const QString& message);
    // One such line whose message ends with a long text given as its UTF-8
    // bytes, piece by piece (an answer as it came in), never whole in memory.
    void wbs(const QString& level, QStringView head, const std::function<QByteArray()>& nextPiece);

    // Lines written while a batch of the application log lives reach the
    // file together when the last batch ends, or in large writes while a
    // long batch lives; each line is still one call of
    // the logger.
    class Batch {
    public:
        Batch() { getInstance()->m_application->hold(); }
        ~Batch() { getInstance()->m_application->release(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Lines at level info written together, at one time (a statement's).
    FileTraceTarget::Lines infoLines();

    // Writes uncaught errors to the application log; installing it again has
    // no effect, and before the first install nothing is logged.
    void installUncaughtErrorHandler();
    void uncaughtErrorHandler(UncaughtErrors::Kind kind, const QString& text);

    QString applicationLogPath() const { return m_application->filePath(); }
    QString webServiceLogPath() const { return m_webService->filePath(); }

    logHandler(const logHandler&) = delete;
    logHandler& operator=(const logHandler&) = delete;

private:
    logHandler();

    std::unique_ptr<FileTraceTarget> m_application;
    std::unique_ptr<FileTraceTarget> m_webService;
};
