#pragma once

#include <QString>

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

private:
    static IdleMode s_idleMode;
};
