/*
 * Hands argc and argv on; QApplication needs both to outlive it.
 */
#include "platform/widgets/GuardedApplication.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : GuardedDispatch(argc, argv) {}
