#pragma once

#include <QApplication>

// The application object's event dispatch: an exception escaping an event
// handler or a listener is caught here, once, and reported as an uncaught
// error; the program goes on running.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
