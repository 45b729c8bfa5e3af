#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

// The screen tests run in the guarded widget application, as the program
// does; the data layer's tests in the guarded core application.
#ifdef POINTAGE_TEST_WIDGETS
#include "platform/widgets/GuardedApplication.h"
using TestApplication = GuardedApplication;
#else
#include "platform/GuardedCoreApplication.h"
using TestApplication = GuardedCoreApplication;
#endif

// What every test executable sets before it runs: the application's own name
// (so its storage directory is the one the program uses) and the French locale;
// for the screen tests, also the screens' settings.
void initCoreTestApplication();
void initScreenTestApplication();
inline void initTestApplication() {
    initCoreTestApplication();
#ifdef POINTAGE_TEST_WIDGETS
    initScreenTestApplication();
#endif
}

// The messages of the application log, in order, without date, time, level and category.
QStringList applicationLogMessages();
// Same, for the lines after the given count (what a step added).
QStringList applicationLogMessagesSince(int count);
QStringList webServiceLogMessages();
// Whole lines, with their prefix.
QStringList applicationLogLines();

class ApplicationWindow;
// The main window, shown, with an empty screen: where the pop-ups of the
// exchanges (the connection error) show.
std::unique_ptr<ApplicationWindow> openMainWindow();
// Whether the connection-error pop-up is shown.
bool isConnectionErrorShown();

// Waits, running the event loop, until the condition holds or the time is out.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

#define POINTAGE_TEST_MAIN(TestClass)                                                                        \
    int main(int argc, char** argv) {                                                                        \
        TestApplication app(argc, argv);                                                                     \
        initTestApplication();                                                                               \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
