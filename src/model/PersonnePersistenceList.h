#pragma once

#include "model/critere.h"

#include <QDateTime>
#include <QString>
#include <memory>

class CollectionView;

// The saved state of the attendance screen, kept by the screen stack as its
// screen data while a child's information is shown: the screen comes back
// from it without reading the children again.
struct PersonnePersistenceList {
    // The children collection itself, with its sort, its filter and the
    // records as they are now; not a copy.
    std::shared_ptr<CollectionView> dp;
    QString contxt = QStringLiteral("pointage");
    int compt = 0;
    QDateTime date;
    // The collection shared along the criterion steps.
    std::shared_ptr<CritereList> listParents;
    // Of the list's row area, in pixels.
    double verticalScrollPosition = 0;
    QString filterstring;
};
