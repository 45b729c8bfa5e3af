#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "now" and "today" that the program computes itself.
// Tests set it; SQL keeps SQLite's own 'now' where a statement asks for it.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    // Fixes the clock at a moment; an invalid moment gives the real time back.
    static void set(const QDateTime& moment);
    static void reset();
    static bool isSet();
};
