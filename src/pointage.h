#pragma once

#include "platform/EventDispatcher.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/widgets/ViewFactory.h"

#include <memory>

class ApplicationWindow;
class QLockFile;
class SplashScreen;
class StartupMessage;
class ViewNavigator;
struct DatabaseCheck;

// The application object: one full-screen window holding the stack of
// screens, whose first screen is the home screen. start() runs the start-up
// once: "preinitialize" (log banner, fresh run state, keep-awake, system
// name), "initialize" (size manager with the database and its sheet, full
// screen, no service description of an earlier run), then the first screen.
// A start that cannot go on (another instance on the same storage, a
// database that cannot be used) shows why instead, and ends when the user
// taps "Quitter".
class pointage : public GuardedApplication, public EventDispatcher {
    Q_OBJECT
public:
    // Layouts are given in pixels of a 160 dots-per-inch screen.
    static constexpr int applicationDPI = 160;
    static constexpr int splashScreenMinimumDisplayTime = 2000;

    pointage(int& argc, char** argv);
    ~pointage() override;

    void start();

    ApplicationWindow* applicationWindow() const { return m_window.get(); }
    ViewNavigator* navigator() const;
    SplashScreen* splashScreen() const { return m_splash; }
    // The reason shown when the start did not go on; null otherwise.
    StartupMessage* startupMessage() const { return m_startupMessage; }
    ViewFactory firstView;

    static const QString MSG_DEJA_OUVERTE;
    // The text shown for a database the start found unusable, naming the file.
    static QString startFailureMessage(const DatabaseCheck& check);

private:
    void onPreinitialize();
    void onInitialize();
    bool takeInstanceLock();
    void refuseStart(const QString& reason);

    std::unique_ptr<ApplicationWindow> m_window;
    SplashScreen* m_splash = nullptr;
    StartupMessage* m_startupMessage = nullptr;
    // Held for the whole run: one instance per storage folder.
    std::unique_ptr<QLockFile> m_instanceLock;
    QString m_startFailure;
    bool m_started = false;
};
