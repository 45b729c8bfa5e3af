/*
 * Turns the activities of a day into one flat, left-to-right list of grid columns and settles
 * which columns a sub-item gets. walk() passes the entry mode and the hours setting through the
 * small functions beside it, so an unknown value falls back to a default instead of dropping a
 * column. PtgRowCells asks the same functions when it builds and binds its cells, so a change here
 * moves both the columns and the widgets under them.
 */
#include "renderers/GridColumns.h"

#include "model/Activite.h"
#include "model/SubListe.h"
#include "model/element.h"

namespace GridColumns {

QString entryMode(const QString& typePtg) {
    return typePtg == QStringLiteral("C") ? typePtg : QStringLiteral("P");
}

QString ptgAuto(const QString& value) {
    if (value == element::PTG_AUTO_FIN || value == element::PTG_AUTO_DEBUT || value == QStringLiteral("N"))
        return value;
    return QString();
}

bool hasStartColumn(const SubListe& hours) {
    // "N" and the empty string keep the start column, and so does an unknown value, because
    // ptgAuto() has turned it into the empty string.
    return ptgAuto(hours.PtgAuto()) != element::PTG_AUTO_DEBUT;
}

bool hasEndColumn(const SubListe& hours) {
    return ptgAuto(hours.PtgAuto()) != element::PTG_AUTO_FIN;
}

QString columnKey(const QString& codeActi, const SubListe& subItem) {
    return codeActi + SEPARATOR + subItem.getCode() + SEPARATOR + QString::number(subItem.getCreneau());
}

QList<GridColumn> walk(const QList<std::shared_ptr<Activite>>& activites, const QString& mode) {
    QList<GridColumn> columns;
    const bool withExpected = entryMode(mode) != QStringLiteral("C");
    auto add = [&columns](const std::shared_ptr<Activite>& a, const std::shared_ptr<SubListe>& s,
                          GridColumn::Cell cell, bool opens) {
        GridColumn c;
        // Taken before the append, so the index equals the column's position in the list.
        c.index = int(columns.size());
        c.activite = a;
        c.subItem = s;
        c.cell = cell;
        c.opensGroup = opens;
        columns.append(c);
    };
    // An "H" activity followed by an activity with one presence sub-item gives, in mode "P",
    // columns 0 to 3 with groups opening at 0 and 2.
    for (const std::shared_ptr<Activite>& activite : activites) {
        if (!activite)
            continue;
        if (activite->TypePtg == Activite::HORAIRE) {
            add(activite, nullptr, GridColumn::Cell::Start, true);
            add(activite, nullptr, GridColumn::Cell::End, false);
            continue;
        }
        for (const std::shared_ptr<SubListe>& sub : activite->getSubList()) {
            if (!sub)
                continue;
            if (sub->TypePtg() == element::TYPE_PTG_HORAIRE) {
                const bool start = hasStartColumn(*sub);
                if (start)
                    add(activite, sub, GridColumn::Cell::Start, true);
                // An end column that has no start column before it opens the group itself.
                if (hasEndColumn(*sub))
                    add(activite, sub, GridColumn::Cell::End, !start);
            } else if (sub->TypePtg() == element::TYPE_PTG_PRESENCE) {
                if (withExpected)
                    add(activite, sub, GridColumn::Cell::Expected, true);
                add(activite, sub, GridColumn::Cell::Entered, !withExpected);
            }
        }
    }
    return columns;
}

} // namespace GridColumns
