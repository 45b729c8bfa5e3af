#pragma once

#include "platform/EventDispatcher.h"
#include "platform/widgets/ScreenData.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewFactory.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ActionBar;
class QLabel;
class QVariantAnimation;

// The stack of screens with its action bar. Only the screen on top exists:
// a covered screen is destroyed, and made anew from its factory and screen
// data when it comes back on top. Changes slide the screens sideways unless
// transitions are switched off (tests).
class ViewNavigator : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    // Forward slides the new screen in from the right, Back from the left.
    enum class Direction { Forward, Back, None };

    explicit ViewNavigator(QWidget* parent = nullptr);
    ~ViewNavigator() override;

    void pushView(const ViewFactory& factory, const ScreenData& data = {});
    // Does nothing when only the first screen is left.
    void popView();
    void popToFirstView();
    void replaceView(const ViewFactory& factory, const ScreenData& data = {},
                     Direction direction = Direction::Forward);

    View* activeView() const { return m_active; }
    int length() const { return int(m_entries.size()); }

    ActionBar* actionBar() const { return m_actionBar; }

    static void setTransitionsEnabled(bool enabled);
    static bool transitionsEnabled();
    // The navigator of the application window, for the pop-ups and the data
    // handlers that show a message over the active screen.
    static ViewNavigator* mainNavigator();
    static void setMainNavigator(ViewNavigator* navigator);

signals:
    void viewChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class View;
    struct Entry {
        ViewFactory factory;
        ScreenData data;
    };
    void viewDataChanged(View* view);
    void showTop(Direction direction);
    void finishTransition();
    QRect contentRect() const;

    QList<Entry> m_entries;
    QPointer<View> m_active;
    ActionBar* m_actionBar;
    QWidget* m_content;
    QPointer<QLabel> m_snapshot;
    QPointer<QVariantAnimation> m_animation;
    static bool s_transitions;
    static QPointer<ViewNavigator> s_main;
};
