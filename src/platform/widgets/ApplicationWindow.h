#pragma once

#include <QWidget>

class SplashScreen;
class ViewNavigator;

// The one window of the application: the screen stack fills it, and
// pop-ups and the splash screen stand over it.
class ApplicationWindow : public QWidget {
    Q_OBJECT
public:
    explicit ApplicationWindow(QWidget* parent = nullptr);
    ~ApplicationWindow() override;

    ViewNavigator* navigator() const { return m_navigator; }

private:
    ViewNavigator* m_navigator;
};
