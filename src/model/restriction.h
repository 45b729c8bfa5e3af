#pragma once

#include "model/model.h"

#include <QString>
#include <memory>

class SqlRow;
class SoapNode;

// One value of a criterion, as the server sends it or as MB_RESTRICTION holds it.
class restriction : public model {
public:
    // The value code that stands for the records without a value.
    static inline const QString VIDE = QStringLiteral("VIDE");

    QString CodeCri;
    // "VIDE" for the records without value.
    QString CodeRestri;
    QString CodeRestriEdi;
    QString LibelleRestri;
    QString TypePtg;
    int ordre = 0;

    // Fills the fields that the row has a column for.
    void readRow(const SqlRow& row);
    static std::shared_ptr<restriction> fromRow(const SqlRow& row);
    // A value of the settings answer ("mbRestrCritere"); an absent text stays null.
    static std::shared_ptr<restriction> fromSoap(const SoapNode& node);
};
