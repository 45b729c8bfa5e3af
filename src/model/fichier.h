#pragma once

#include "model/model.h"

#include <QDateTime>
#include <QList>
#include <memory>

// A day of attendance records as the day lists show it: the day, its total
// and its state.
class fichier : public model {
public:
    static constexpr int ETAT_ATTENTE_CHARGEMENT = 0;
    static constexpr int ETAT_POINTAGE = 1;
    static constexpr int ETAT_DECHARGEMENT = 2;
    static constexpr int ETAT_TERMINE = 3;

    int etat = ETAT_ATTENTE_CHARGEMENT;
    // The day, at local midnight.
    QDateTime aDate;
    // Records of the day; in the loading context, the children that the
    // server announces for the day.
    int total = 0;
    bool selected = false;
};

using FichierList = QList<std::shared_ptr<fichier>>;
