#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class critere;
using CritereList = QList<std::shared_ptr<critere>>;

// The plain object with which the day list, the criterion steps and the
// attendance screen are opened.
struct ScreenParams {
    // "pointage", "chargement" or "dechargement".
    QString contxt;
    // Index of the criterion that a criterion step shows.
    int compt = 0;
    // The period of a load.
    QDateTime debut;
    QDateTime fin;
    // The day of the attendance context.
    QDateTime date;
    // The criteria chosen so far: one collection shared by every criterion
    // step and the screen after them; null until a step first appends to it.
    std::shared_ptr<CritereList> listParents;
};
