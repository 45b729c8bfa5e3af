#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class PooledList;
class QPushButton;
class QWidget;
class View;
class ViewNavigator;
class pointage;
class popupInfo;

// The application as a user drives it: the running `pointage` (started as
// main.cpp starts it), its screens reached by their object names, taps and
// typed text, and what the screens show.
namespace Road {

pointage* application();
ViewNavigator* navigator();
View* activeView();
// The active screen's object name ("pointageAccueilView", "optionsView"...).
QString activeName();
// The title of the screen on top, as its title bar shows it.
QString title();
// Waits for the screen of that object name to be on top, with no wait
// indicator left.
bool waitForScreen(const QString& objectName, int timeoutMs = 10000);

// A visible descendant of the widget of that object name; without a widget,
// one of the active screen, else one of the window (the action bar's).
QWidget* find(const QString& objectName, QWidget* in = nullptr);
template <class T> T* find(const QString& objectName, QWidget* in = nullptr) {
    return qobject_cast<T*>(find(objectName, in));
}
// A tap on the middle of the widget; false when there is none or it is off.
bool tap(QWidget* widget);
bool tap(const QString& objectName, QWidget* in = nullptr);
// Clears the field and types the text into it.
bool type(const QString& objectName, const QString& text, QWidget* in = nullptr);

// Whether a wait indicator is shown.
bool waiting();
// The message or question shown, or null.
popupInfo* message();
// Waits for a message (no wait indicator left) and gives its text; empty
// when none came.
QString waitForMessage(int timeoutMs = 10000);
// Taps the button of that object name of the message shown, after checking
// its caption; waits until that message is gone. False when the button is
// missing, hidden or captioned otherwise.
bool answer(const QString& buttonName, const QString& caption);

// The successive texts of the wait indicators shown while it lives, as the
// user reads them: each event of the run looks at the indicator shown.
class WaitTexts : public QObject {
public:
    WaitTexts();
    ~WaitTexts() override;
    QStringList texts;
    // Called once with each new text, while the indicator shows it.
    std::function<void(const QString&)> onText;
    // Called as a window is about to be drawn with an indicator on it (laid
    // out around its text), with the text it shows.
    std::function<void(const QString&)> onDrawn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_inside = false;
};

// From the home screen: the options, `fill` (which changes the fields and
// says whether it could), "Enregistrer"; gives the message shown, closes it
// and goes home.
QString saveOptions(const std::function<bool()>& fill);
// The same with the code and the address typed.
QString saveOptions(const QString& code, const QString& url);
// From the home screen: "Connecter"; true once connected, with no message
// and no wait indicator.
bool connectHome();
// Home, through the screen's home button.
bool goHome();

// The rows of a list as they read: "label | message" (the message of an
// icon row; the label alone otherwise), in list order.
QStringList rowTexts(PooledList* list);
// A tap on the row of that label.
bool tapRowLabelled(PooledList* list, const QString& label);

// Rows of a table of the running database, as maps.
QList<QVariantMap> rows(const QString& sql, const QList<std::pair<QString, QVariant>>& params = {});
int count(const QString& sql, const QList<std::pair<QString, QVariant>>& params = {});

// The day's text in the database ("yyyy-MM-dd").
inline QString jour(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace Road
