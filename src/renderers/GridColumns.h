#pragma once

#include <QList>
#include <QString>
#include <memory>

class Activite;
class SubListe;

// One column of the attendance grid. The header bar, the rows' cell
// placement and the rows' separators all come from walkGridColumns(), so
// they cannot drift apart: nothing else counts columns.
struct GridColumn {
    // What stands in the column of a row: an hour pair (time selector and
    // hour button), the expected presence images, or the entered presence
    // (check box, or images on a finished day).
    enum class Cell { Start, End, Expected, Entered };

    int index = 0;
    std::shared_ptr<Activite> activite;
    // Null for the two columns of an activity of kind "H", which serve every
    // sub-item of the activity.
    std::shared_ptr<SubListe> subItem;
    Cell cell = Cell::Entered;
    // The separator before the column: black when it opens an "H" activity
    // or a sub-item, the border colour inside a pair.
    bool opensGroup = true;

    bool activityLevel() const { return !subItem; }
};

namespace GridColumns {
// "#/#", between the parts of a column key.
inline const QString SEPARATOR = QStringLiteral("#/#");

// The entry mode as the grid reads PA_TYPPTG: "C", anything else "P".
QString entryMode(const QString& typePtg);
// The PtgAuto of an hours sub-item as the grid reads it: "F", "O", "" and
// "N" stand; any other value counts as "" (both hours entered).
QString ptgAuto(const QString& value);
bool hasStartColumn(const SubListe& hours);
bool hasEndColumn(const SubListe& hours);

// The activity code, "#/#", the sub-item's code, "#/#", the slot in decimal.
QString columnKey(const QString& codeActi, const SubListe& subItem);

// The columns of a day, left to right: activities in list order; an "H"
// activity its start and end pair; within another activity its sub-items in
// list order, an hours sub-item its start and/or end pair, a presence
// sub-item its expected column (entry mode "P") and its entered column. A
// sub-item of any other kind has none.
QList<GridColumn> walk(const QList<std::shared_ptr<Activite>>& activites, const QString& entryMode);
} // namespace GridColumns
