/*
 * Answers with the figures fixed by set() while their resolution is not empty, and otherwise asks
 * the primary screen at each call.
 */
#include "platform/widgets/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QSize g_resolution;
double g_dpi = 0;
} // namespace

QSize ScreenMetrics::resolution() {
    if (!g_resolution.isEmpty())
        return g_resolution;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Pixels of the device, not the scaled ones Qt lays widgets out in.
    return screen ? screen->size() * screen->devicePixelRatio() : QSize();
}

double ScreenMetrics::dotsPerInch() {
    // The resolution decides here too: after set() with a real size and a density of 0, the answer
    // is 0 and not the screen's own density.
    if (!g_resolution.isEmpty())
        return g_dpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->physicalDotsPerInch() : 0;
}

void ScreenMetrics::set(const QSize& resolution, double dotsPerInch) {
    g_resolution = resolution;
    g_dpi = dotsPerInch;
}

void ScreenMetrics::reset() {
    set(QSize(), 0);
}
