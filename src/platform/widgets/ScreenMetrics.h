#pragma once

#include <QSize>

// The device's screen as the screens that lay themselves out by its physical
// size see it: its resolution in pixels and its density. Tests set figures of
// their own; otherwise they are the primary screen's.
class ScreenMetrics {
public:
    static QSize resolution();
    static double dotsPerInch();
    // Fixes the figures; an empty size gives the real screen back.
    static void set(const QSize& resolution, double dotsPerInch);
    static void reset();
};
