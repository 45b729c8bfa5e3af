#pragma once

#include "platform/EventDispatcher.h"
#include "platform/widgets/ScreenData.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class ViewNavigator;

// A screen of the screen stack. The navigator makes it from its factory,
// hands it its screen data, then runs initialize() and creationComplete();
// while it is on top, its title or title content and its navigation and
// action contents stand in the navigator's action bar.
class View : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    ViewNavigator* navigator() const;

    const ScreenData& data() const { return m_data; }
    // The navigator keeps the new data for the screen's return.
    void setData(const ScreenData& data);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Widgets of the screen placed in the action bar while it is on top; the
    // screen owns them. A title content takes the place of the title.
    QWidget* titleContent() const { return m_titleContent; }
    void setTitleContent(QWidget* content);
    QList<QWidget*> navigationContent() const;
    void setNavigationContent(const QList<QWidget*>& widgets);
    QList<QWidget*> actionContent() const;
    void setActionContent(const QList<QWidget*>& widgets);

    // A button in the navigation area that returns to the first screen.
    QPushButton* addHomeButton();

signals:
    void titleChanged();
    void actionBarContentChanged();

protected:
    // Runs once the screen data is set, before creationComplete().
    virtual void initialize() {}
    // Runs when the screen is made and placed, before it is shown.
    virtual void creationComplete() {}

private:
    friend class ViewNavigator;
    void attach(ViewNavigator* navigator, const ScreenData& data);

    QPointer<ViewNavigator> m_navigator;
    ScreenData m_data;
    QString m_title;
    QPointer<QWidget> m_titleContent;
    QList<QPointer<QWidget>> m_navigationContent;
    QList<QPointer<QWidget>> m_actionContent;
};
