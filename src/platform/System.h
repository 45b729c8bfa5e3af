#pragma once

#include <QString>
#include <functional>

// What the program asks of the operating system.
class System {
public:
    enum class IdleMode { Normal, KeepAwake };

    // Keeping the screen from dimming and sleeping. Linux desktops offer no
    // such request to a plain application here, so only the mode is kept.
    static void setIdleMode(IdleMode mode);
    static IdleMode idleMode();

    // The operating system's description: its name and version.
    static QString systemName();

    // Opens a file with the application the system associates with its type;
    // false with the reason when it could not.
    static bool openWithDefaultApplication(const QString& path, QString* error);
    // Test seam: the opener used instead of the system's (an empty one gives
    // the system's back), so that tests never open anything.
    using Opener = std::function<bool(const QString& path, QString* error)>;
    static void setDefaultApplicationOpener(Opener opener);
    // The desktop's own opener needs the GUI: the application installs it at
    // start-up; without one nothing is opened.
    static void setDesktopOpener(std::function<bool(const QString& path)> opener);
    // Opens through the desktop's opener whatever the test seam says; false
    // with the reason when it could not.
    static bool openWithDesktop(const QString& path, QString* error);

private:
    static IdleMode s_idleMode;
    static Opener s_opener;
    static std::function<bool(const QString& path)> s_desktopOpener;
};
