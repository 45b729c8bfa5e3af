#pragma once

#include "model/model.h"

#include <QList>
#include <QString>
#include <memory>

class SqlRow;

// A child, one row of MB_PERSONNE, identified everywhere by `CodePers`.
class personne : public model {
public:
    static inline const QString SEXE_MASCULIN = QStringLiteral("M");
    static inline const QString SEXE_FEMININ = QStringLiteral("F");

    qint32 Id = 0;
    QString Nom = QStringLiteral("");
    QString CodePers = QStringLiteral("");
    QString Prenom = QStringLiteral("");
    QString Sexe = SEXE_MASCULIN;
    QString NumDossier;
    QString Age;
    QString TypeIns;
    QString Observation;
    QString Observation2;
    QString RentreSeul;
    QString TelPortable;
    QString DateChar;
    QString Pai;
    QString DroitImage;
    QString Handicape;
    bool selected = false;

    // Fills the fields that the row has a column for.
    void readRow(const SqlRow& row);
    static std::shared_ptr<personne> fromRow(const SqlRow& row);
};

using PersonneList = QList<std::shared_ptr<personne>>;
