/*
 * Drives the running application through its widgets: controls are found by object name, mouse and
 * key events are sent to them, and conditions are polled until the result shows. Screen lookups
 * start from the application instance cast to `pointage`, so they give null or empty text when
 * that cast fails. The longer routes, such as saving options or connecting, chain these small
 * steps and stop at the first one that fails; they must begin with the home screen on top. The row
 * helpers lean on the list helpers of the screen fixture, and the SQL helpers query the connection
 * held by `sqlHandler`.
 */
#include "RoadScreens.h"

#include "ScreenFixture.h"
#include "TestSupport.h"

#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/sqlHandler.h"
#include "platform/CollectionView.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/IconItemRenderer.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/PopUp.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"
#include "pointage.h"
#include "utils/PopUpUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace Road {

pointage* application() {
    return qobject_cast<pointage*>(QCoreApplication::instance());
}

ViewNavigator* navigator() {
    pointage* app = application();
    return app ? app->navigator() : nullptr;
}

View* activeView() {
    ViewNavigator* nav = navigator();
    return nav ? nav->activeView() : nullptr;
}

QString activeName() {
    View* view = activeView();
    return view ? view->objectName() : QString();
}

QString title() {
    pointage* app = application();
    auto* label = app ? find<QLabel>(QStringLiteral("titleBar"), app->applicationWindow()) : nullptr;
    return label ? label->text() : QString();
}

// The name and the absence of a wait indicator must hold in the same poll, since a screen can
// already be on top while an indicator still covers it.
bool waitForScreen(const QString& objectName, int timeoutMs) {
    if (waitUntil([&] { return activeName() == objectName && !waiting(); }, timeoutMs))
        return true;
    // Each qPrintable pointer refers to a temporary string that lives only until the end of this
    // statement, so these calls must stay inside the argument list.
    qWarning("waited for %s: %s is on top%s%s", qPrintable(objectName), qPrintable(activeName()),
             waiting() ? ", waiting" : "", message() ? qPrintable(", \"" + message()->lab() + "\"") : "");
    return false;
}

// Without a widget, the search calls itself once with the active view and falls back to the whole
// window only if that finds nothing. With a widget, it never looks outside it. The root itself
// matches even when hidden, while descendants must be visible, which skips a hidden control that
// has the same name.
QWidget* find(const QString& objectName, QWidget* in) {
    // The screen's own controls, then those it put in the action bar.
    if (!in && activeView())
        if (QWidget* own = find(objectName, activeView()))
            return own;
    QWidget* root = in ? in : application() ? application()->applicationWindow() : nullptr;
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QWidget* w : root->findChildren<QWidget*>(objectName))
        if (w->isVisible())
            return w;
    return nullptr;
}

// True means that the click was sent, not that the widget did anything with it.
bool tap(QWidget* widget) {
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return false;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    return true;
}

bool tap(const QString& objectName, QWidget* in) {
    return tap(find(objectName, in));
}

// The old text is removed with key events, as a user would do it, so an empty `text` just clears
// the field. The final comparison catches characters that the field refused, for instance through
// a validator or a maximum length.
bool type(const QString& objectName, const QString& text, QWidget* in) {
    auto* field = find<QLineEdit>(objectName, in);
    if (!field)
        return false;
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    return field->text() == text;
}

bool waiting() {
    return ::waiting();
}

popupInfo* message() {
    return openMessage();
}

QString waitForMessage(int timeoutMs) {
    if (!waitUntil([] { return message() && !waiting(); }, timeoutMs))
        return {};
    return message()->lab();
}

// Only the first button of that name is considered. The caption must match exactly, so a
// differently worded question is not answered by mistake.
bool answer(const QString& buttonName, const QString& caption) {
    popupInfo* shown = message();
    if (!shown)
        return false;
    auto* button = shown->findChild<QPushButton*>(buttonName);
    if (!button || !button->isVisible() || button->text() != caption) {
        qWarning("no button %s \"%s\" on \"%s\"", qPrintable(buttonName), qPrintable(caption),
                 qPrintable(shown->lab()));
        return false;
    }
    // The click may delete the pop-up, so it is watched through a QPointer: either a null guard or
    // a hidden pop-up counts as closed.
    const QPointer<popupInfo> guard(shown);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return waitUntil([&] { return !guard || !guard->isVisible(); }, 5000);
}

// A filter on the application object sees events before their receivers do, whichever widget they
// are for.
WaitTexts::WaitTexts() {
    QCoreApplication::instance()->installEventFilter(this);
}

WaitTexts::~WaitTexts() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool WaitTexts::eventFilter(QObject* watched, QEvent* event) {
    // The callbacks below may run code that delivers more events. Those nested events pass through
    // unexamined, which prevents endless recursion.
    if (m_inside)
        return QObject::eventFilter(watched, event);
    m_inside = true;
    // Qt sends UpdateRequest to a window when it is due to repaint, so `onDrawn` runs just before
    // the drawing.
    const bool drawing = event->type() == QEvent::UpdateRequest && watched->isWidgetType() &&
                         static_cast<QWidget*>(watched)->isWindow();
    for (PopUp* popup : PopUpUtils::getAllPopups(nullptr, true)) {
        auto* indicator = qobject_cast<WaitIndicator*>(popup);
        if (!indicator || !indicator->msg)
            continue;
        const QString text = indicator->msg->text();
        // Only a repeat of the last text is dropped: A, A, B, A is recorded as A, B, A.
        if (texts.isEmpty() || texts.last() != text) {
            texts << text;
            if (onText)
                onText(text);
        }
        if (drawing && onDrawn)
            onDrawn(text);
    }
    m_inside = false;
    // The base filter returns false, so watching never withholds an event from its receiver.
    return QObject::eventFilter(watched, event);
}

// A failed step gives a text in parentheses, so a caller comparing it with the expected message
// sees where the route stopped. The message has to be closed before going home, because `goHome`
// gives up while one is open. If no message came at all, the result is just " (not closed)".
QString saveOptions(const std::function<bool()>& fill) {
    if (activeName() != QStringLiteral("pointageAccueilView") || !tap(QStringLiteral("btnOptions")) ||
        !waitForScreen(QStringLiteral("optionsView")))
        return QStringLiteral("(no options screen)");
    if (!fill())
        return QStringLiteral("(fields not filled)");
    if (!tap(QStringLiteral("nextBtn")))
        return QStringLiteral("(no save button)");
    const QString text = waitForMessage();
    if (!answer(QStringLiteral("btnPopup"), QStringLiteral("OK")))
        return text + QStringLiteral(" (not closed)");
    if (!goHome())
        return text + QStringLiteral(" (not home)");
    return text;
}

QString saveOptions(const QString& code, const QString& url) {
    return saveOptions(
        [&] { return type(QStringLiteral("code"), code) && type(QStringLiteral("url"), url); });
}

// Success is read from the button's caption, which turns to "Déconnecter". A message also ends the
// wait, so a refusal is reported at once instead of after 15 seconds.
bool connectHome() {
    if (activeName() != QStringLiteral("pointageAccueilView") || !tap(QStringLiteral("btnConnection")))
        return false;
    auto* button = find<QPushButton>(QStringLiteral("btnConnection"));
    return waitUntil(
               [&] { return !waiting() && (message() || button->text() == QStringLiteral("Déconnecter")); },
               15000) &&
           !message();
}

bool goHome() {
    // The home button where the screen has one, else back screen by screen.
    for (int step = 0; step < 8; ++step) {
        // The check opens each pass, so a call made on the home screen taps nothing and only waits
        // for any indicator to go.
        if (activeName() == QStringLiteral("pointageAccueilView"))
            return waitForScreen(QStringLiteral("pointageAccueilView"));
        // An open message needs an answer that only the caller can choose, so the walk stops here.
        if (message() || waiting())
            return false;
        pointage* app = application();
        // Passing the window skips the search in the active view first, as the home button may sit
        // in the action bar.
        if (!app ||
            (!tap(QStringLiteral("homeButton"), app->applicationWindow()) && !tap(QStringLiteral("precBtn"))))
            return false;
        // Lets the events queued by the tap run, so the next pass sees the screen it led to.
        QCoreApplication::processEvents();
    }
    return false;
}

// A row that cannot be produced reads "?", which keeps positions in step with the data provider.
// Reading may scroll the list, because `rowAt` does so for rows without a renderer.
QStringList rowTexts(PooledList* list) {
    QStringList out;
    const int length = list && list->dataProvider() ? list->dataProvider()->length() : 0;
    for (int i = 0; i < length; ++i) {
        ItemRenderer* row = rowAt(list, i);
        auto* icon = qobject_cast<IconItemRenderer*>(row);
        out << (!row                                 ? QStringLiteral("?")
                : icon && !icon->message().isEmpty() ? row->label() + QStringLiteral(" | ") + icon->message()
                                                     : row->label());
    }
    return out;
}

// With duplicate labels, the first one in list order is tapped.
bool tapRowLabelled(PooledList* list, const QString& label) {
    const int length = list && list->dataProvider() ? list->dataProvider()->length() : 0;
    for (int i = 0; i < length; ++i) {
        ItemRenderer* row = rowAt(list, i);
        if (row && row->label() == label) {
            tapRow(list, i);
            return true;
        }
    }
    return false;
}

// A failed query and a query without rows both give an empty list; only the logged SQL tells them
// apart. Columns are keyed by name, so two columns of the same name leave a single entry and need
// aliases.
QList<QVariantMap> rows(const QString& sql, const QList<std::pair<QString, QVariant>>& params) {
    QList<QVariantMap> out;
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error)) {
        qWarning("%s", qPrintable(sql));
        return out;
    }
    for (const SqlRow& row : result.data) {
        QVariantMap map;
        for (const QString& name : row.columns())
            map.insert(name, row.value(name));
        out << map;
    }
    return out;
}

// Reads the first column of the first row. A COUNT(*) that matches nothing therefore gives 0,
// while -1 means that the query failed or returned no row.
int count(const QString& sql, const QList<std::pair<QString, QVariant>>& params) {
    SqlResult result;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, nullptr) ||
        result.data.isEmpty())
        return -1;
    return result.data.first().value(0).toInt();
}

} // namespace Road
