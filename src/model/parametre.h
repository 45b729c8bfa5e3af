#pragma once

#include "model/model.h"

#include <QString>

// One row of the settings table MB_PARAM as the settings store reads it.
class parametre : public model {
public:
    QString code = QStringLiteral("");
    QString valeur = QStringLiteral("");
    QString libelle = QStringLiteral("");
};
