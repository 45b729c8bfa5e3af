#pragma once

#include "model/infosComp.h"

#include <QList>
#include <QString>
#include <memory>

// One display block of a child's complementary information: the lines of one
// kind and one family file, in order. The information screen shows "LIBELL"
// and "MULTI" blocks as their label and the value of their first line, and
// "GRILLE" blocks as their label and the list of every line's value.
class infosCompGraph {
public:
    static inline const QString LIBELL = QStringLiteral("LIBELL");
    static inline const QString MULTI = QStringLiteral("MULTI");
    static inline const QString GRILLE = QStringLiteral("GRILLE");

    // Both from the block's first line.
    QString libelle = QStringLiteral("");
    QString type = QStringLiteral("");
    InfosCompList lstInfosComp;
};

using InfosCompGraphList = QList<std::shared_ptr<infosCompGraph>>;
