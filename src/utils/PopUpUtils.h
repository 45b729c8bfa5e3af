#pragma once

#include <QList>

class PopUp;
class QWidget;

// Lists, tests and closes the pop-ups open over the application window
// (message pop-ups, wait indicators and callouts alike).
class PopUpUtils {
public:
    // The pop-ups over the window of `root` (the application window when
    // null), in the order of the window's children.
    static QList<PopUp*> getAllPopups(QWidget* root = nullptr, bool onlyVisible = false);
    static bool hasVisiblePopups(QWidget* root = nullptr);
    // Removes every one of them, hidden ones too, and returns them. Their
    // owners keep them; no listener of theirs is told.
    static QList<PopUp*> closeAllPopups(QWidget* root = nullptr);
};
