#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class PopUp;
class QWidget;
class popupInfo;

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

    // A message pop-up of that kind, made for this message alone, shown
    // modal and centred over `owner`'s window. Any of its buttons removes
    // and discards it, then runs the answer given for the button's event
    // ("btnClick", "btn2Click"...), if any; the pop-up is gone by then.
    // A width bound lays the buttons of a question out within it.
    static popupInfo* showMessage(QWidget* owner, const QString& text, int type,
                                  const QHash<QString, std::function<void()>>& answers = {},
                                  int maxWidth = 0);
};
