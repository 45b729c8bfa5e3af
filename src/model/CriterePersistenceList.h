#pragma once

#include "model/critere.h"
#include "model/restrictionDate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

// The saved state of a criterion step, kept by the screen stack as the
// step's screen data while the next screens are shown; the step rebuilds
// itself from it, without a query, when the user comes back.
struct CriterePersistenceList {
    // The values shown, with their choices as the user left them.
    QList<std::shared_ptr<restrictionDate>> dp;
    // The index of the next criterion: the step's own index plus one.
    int compt = 0;
    QString contxt;
    // The period, in the loading context only.
    QDateTime debut;
    QDateTime fin;
    // The collection shared along the chain, not a copy.
    std::shared_ptr<CritereList> listParents;
    // The day, in the attendance context only.
    QDateTime date;
};
