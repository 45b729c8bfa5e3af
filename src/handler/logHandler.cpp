/*
 * Routes log lines to two files, one for the application and one for the web-service traffic, each
 * with a fixed category. A single instance owns both targets and adds only the level and category
 * before handing the text on. Uncaught errors join the application log once their handler is
 * installed.
 */
#include "handler/logHandler.h"

namespace {
const QString kCategory = QStringLiteral("pointage");
const QString kWbsCategory = QStringLiteral("wbs.soap");
} // namespace

logHandler::logHandler()
    : m_application(std::make_unique<FileTraceTarget>(QStringLiteral("Download/tovak.log"))),
      m_webService(std::make_unique<FileTraceTarget>(QStringLiteral("Download/wbs.log"))) {}

logHandler* logHandler::getInstance() {
    // Created on first use and never deleted, so objects destroyed late at exit can still log.
    static logHandler* instance = new logHandler();
    return instance;
}

void logHandler::info(const QString& message) {
    m_application->write(QStringLiteral("INFO"), kCategory, message);
}

void logHandler::info(std::initializer_list<QStringView> message) {
    m_application->write(QStringLiteral("INFO"), kCategory, message);
}

FileTraceTarget::Lines logHandler::infoLines() {
    // The returned object works on the application target directly, so its lines share the file
    // and category of info().
    return FileTraceTarget::Lines(*m_application, QStringLiteral("INFO"), kCategory);
}

void logHandler::error(const QString& message) {
    m_application->write(QStringLiteral("ERROR"), kCategory, message);
}

void logHandler::wbs(const QString& level, const QString& message) {
    m_webService->write(level, kWbsCategory, message);
}

void logHandler::wbs(const QString& level, QStringView head, const std::function<QByteArray()>& nextPiece) {
    m_webService->write(level, kWbsCategory, head, nextPiece);
}

void logHandler::installUncaughtErrorHandler() {
    // The callback keeps a bare pointer to the logger, which stays valid because the instance is
    // never deleted.
    UncaughtErrors::install(
        this, [this](UncaughtErrors::Kind kind, const QString& text) { uncaughtErrorHandler(kind, text); });
}

void logHandler::uncaughtErrorHandler(UncaughtErrors::Kind kind, const QString& text) {
    // The prefix is what tells the three kinds apart in the log, as all are written at level
    // ERROR.
    switch (kind) {
    case UncaughtErrors::Kind::Exception:
        error(QStringLiteral(" ERROR : ") + text);
        break;
    case UncaughtErrors::Kind::ErrorEvent:
        error(QStringLiteral(" ERROR EVENT : ") + text);
        break;
    case UncaughtErrors::Kind::Other:
        error(QStringLiteral(" UNCAUGHT ERROR : ") + text);
        break;
    }
}
