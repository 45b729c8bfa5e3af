#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Pictures of the screens of a run, for a person to look at: the window
// grabbed to <build>/screens/<small|medium|big>/<nn>-<name>.png.
namespace ScreenShots {
// The folder of the size class (0 small, 1 medium, 2 big).
QString folder(int sizeClass);
// Grabs the window and saves it. Returns what is wrong with the picture or
// the screen: empty when it is fine, else one line per fault (a picture of
// one colour, a visible control that stands out of the window with nothing
// inside the window clipping it, a visible control whose area that reacts
// to a finger is smaller than the class's touch size, a file that cannot be
// written).
QStringList shoot(QWidget* window, int sizeClass, int number, const QString& name);
// The visible controls of the window (buttons, fields, labels) that stand
// out of it, by object name and geometry.
QStringList controlsOutside(QWidget* window);
// The visible controls of the window that react to a tap over less than
// minimum x minimum pixels: buttons, boxes and radio entries (where their
// tap lands), fields, the steps of spinners, slider handles, scroll bars,
// tabs, list rows and the days of calendars.
QStringList controlsTooSmall(QWidget* window, int minimum);
} // namespace ScreenShots
