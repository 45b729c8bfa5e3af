#pragma once

#include <QList>
#include <QString>
#include <memory>

class SqlRow;
class SoapNode;

// One line of a child's complementary information, as MB_INFOS_COMP holds it
// and as the service type "mbInfosComp" carries it. A line with an empty
// `Value` only records that the child was asked for that kind.
class infosComp {
public:
    qint32 Id = 0;
    QString Code;
    // Empty when the line concerns the child in every family file.
    QString NumeroDossier;
    QString CodePers;
    // "LIBELL", "MULTI" or "GRILLE".
    QString TypeAffichage;
    qint32 OrderInfo = 0;
    qint32 OrderLigne = 0;
    QString Libelle;
    QString Value;
    QString DateChar;

    static std::shared_ptr<infosComp> fromRow(const SqlRow& row);
    static std::shared_ptr<infosComp> fromSoap(const SoapNode& node);
};

using InfosCompList = QList<std::shared_ptr<infosComp>>;
