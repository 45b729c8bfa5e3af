#pragma once

#include <QString>
#include <functional>
#include <memory>

// Opens the system's touch keyboard program on Windows 8 whenever a text
// field asks for it; does nothing on any other system.
class keyboardHandler {
public:
    static inline const QString KEYBOARD_PROGRAM =
        QStringLiteral("C:\\Program Files\\Common Files\\microsoft shared\\ink\\TabTip.exe");

    // What the service asks of the operating system.
    struct Platform {
        QString systemName;
        bool canStartPrograms = false;
        // Opens a file with its default application; false with the reason on failure.
        std::function<bool(const QString& path, QString* error)> openWithDefaultApplication;
    };

    static keyboardHandler* getInstance();
    // A service on a platform of the test's choosing; while it is installed,
    // getInstance() gives it (null gives the system's service back).
    static std::unique_ptr<keyboardHandler> createForTests(Platform platform);
    static void installForTests(keyboardHandler* service);

    void showKeyboard();
    bool isWindows8() const { return m_windows8; }

private:
    explicit keyboardHandler(Platform platform);
    static Platform systemPlatform();
    void openKeyboardProgram();

    Platform m_platform;
    bool m_windows8 = false;
};
