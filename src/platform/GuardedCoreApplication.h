#pragma once

#include <QCoreApplication>
#include <exception>

// Reports an exception that escaped the dispatch of an event to receiver:
// e, or null for anything that is no std::exception.
void reportUncaughtInDispatch(QObject* receiver, QEvent* event, const std::exception* e);

// An application object's event dispatch, guarded: an exception escaping an
// event handler or a listener is caught here, once, and reported as an
// uncaught error; the program goes on running.
template <typename Application> class GuardedDispatch : public Application {
public:
    using Application::Application;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return Application::notify(receiver, event);
        } catch (const std::exception& e) {
            reportUncaughtInDispatch(receiver, event, &e);
        } catch (...) {
            reportUncaughtInDispatch(receiver, event, nullptr);
        }
        return false;
    }
};

// The guarded application of a program without widgets (the data layer's tests).
class GuardedCoreApplication : public GuardedDispatch<QCoreApplication> {
public:
    using GuardedDispatch::GuardedDispatch;
};
