#pragma once

#include <QList>
#include <QString>
#include <memory>

class SqlRow;
class SoapNode;

// A kind of complementary information: the code that the information lines
// carry, the title of their group and the group's display position. Also the
// record of the service type "mbStructureInfosComp" of the settings answer.
class structInfosComp {
public:
    // The row's id when read from MB_STRUCT_INFOS_COMP; never written.
    int Id = 0;
    QString Code;
    QString Libelle;
    // Groups are shown by increasing position; a position missing in the
    // server's answer stays 0.
    int OrderInfo = 0;

    static std::shared_ptr<structInfosComp> fromRow(const SqlRow& row);
    // A kind of the settings answer; an absent text stays null, so that the
    // table refuses a kind without code or label.
    static std::shared_ptr<structInfosComp> fromSoap(const SoapNode& node);
};

using StructInfosCompList = QList<std::shared_ptr<structInfosComp>>;
