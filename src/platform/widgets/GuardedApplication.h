#pragma once

#include "platform/GuardedCoreApplication.h"

#include <QApplication>

// The program's application object, its event dispatch guarded as
// GuardedDispatch says.
class GuardedApplication : public GuardedDispatch<QApplication> {
public:
    GuardedApplication(int& argc, char** argv);
};
