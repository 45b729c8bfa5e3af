/*
 * Opens the touch keyboard program when a text field asks for it and the system name reads as
 * Windows 8. What the service needs from the system is held in a Platform value, so the decision
 * in showKeyboard() and the launch in openKeyboardProgram() run the same way on a test's platform.
 * Each outcome is written to the application log, and no failure is reported to the caller.
 */
#include "handler/keyboardHandler.h"

#include "handler/logHandler.h"
#include "platform/System.h"

#include <QDir>

keyboardHandler::keyboardHandler(Platform platform) : m_platform(std::move(platform)) {
    logHandler::getInstance()->info(m_platform.systemName);
    // A substring test, so "Windows 8.1" matches too, while "Windows 10" does not. It reads
    // m_platform because the parameter has been moved from.
    m_windows8 = m_platform.systemName.contains(QStringLiteral("Windows 8"));
}

keyboardHandler::Platform keyboardHandler::systemPlatform() {
    Platform p;
    p.systemName = System::systemName();
#if defined(Q_OS_WIN)
    p.canStartPrograms = true;
#endif
    p.openWithDefaultApplication = &System::openWithDesktop;
    return p;
}

namespace {
keyboardHandler* s_testService = nullptr;
}

keyboardHandler* keyboardHandler::getInstance() {
    // An installed test service takes precedence, and the system's own is not even created until a
    // call finds none installed.
    if (s_testService)
        return s_testService;
    static keyboardHandler* instance = new keyboardHandler(systemPlatform());
    return instance;
}

void keyboardHandler::installForTests(keyboardHandler* service) {
    // Only the pointer is kept: the test still owns the service and must install null before
    // destroying it.
    s_testService = service;
}

std::unique_ptr<keyboardHandler> keyboardHandler::createForTests(Platform platform) {
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<keyboardHandler>(new keyboardHandler(std::move(platform)));
}

void keyboardHandler::showKeyboard() {
    if (!m_windows8)
        return;
    logHandler* log = logHandler::getInstance();
    if (!m_platform.canStartPrograms) {
        log->info(QStringLiteral("Le lancement de programmes natifs n'est pas supporté."));
        return;
    }
    log->info(QStringLiteral("Le lancement de programmes natifs est supporté."));
    openKeyboardProgram();
}

void keyboardHandler::openKeyboardProgram() {
    logHandler* log = logHandler::getInstance();
    // The path is absolute: it does not depend on the application's directory.
    const QString path = KEYBOARD_PROGRAM;
    log->info(QStringLiteral("Ouverture du fichier :") + path);
    QString error;
    bool opened = false;
    try {
        // The function may be empty, and calling an empty std::function throws; the test before
        // the call leaves opened false and the reason is filled in below.
        opened = m_platform.openWithDefaultApplication && m_platform.openWithDefaultApplication(path, &error);
        if (!m_platform.openWithDefaultApplication)
            error = QStringLiteral("aucun moyen d'ouvrir un fichier");
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!opened)
        log->info(QStringLiteral("Ouverture du clavier impssible :") + error);
}
