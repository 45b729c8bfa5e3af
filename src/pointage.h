#pragma once

#include "platform/EventDispatcher.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/widgets/ViewFactory.h"

#include <memory>

class ApplicationWindow;
class SplashScreen;
class ViewNavigator;

// The application object: one full-screen window holding the stack of
// screens, whose first screen is the home screen. start() runs the start-up
// once: "preinitialize" (log banner, fresh run state, keep-awake, system
// name), "initialize" (size manager with the database and its sheet, full
// screen, no service description of an earlier run), then the first screen.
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
    ViewFactory firstView;

private:
    void onPreinitialize();
    void onInitialize();

    std::unique_ptr<ApplicationWindow> m_window;
    SplashScreen* m_splash = nullptr;
    bool m_started = false;
};
