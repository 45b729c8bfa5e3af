/*
 * Extends a criterion value with a day, a count and a selection mark, reading its own columns
 * after those of the base.
 */
#include "model/restrictionDate.h"

#include "events/PropertyChangeEvent.h"
#include "platform/SqlTypes.h"
#include "utils/dateutils/DateUtils.h"

void restrictionDate::setDateSel(const QString& text) {
    const QDateTime date = DateUtils::strToDate(text);
    if (date.isValid())
        m_DateSel = date;
}

void restrictionDate::setSelected(bool selected) {
    PropertyChangeEvent::change(*this, m_selected, selected, QStringLiteral("selected"));
}

void restrictionDate::readRow(const SqlRow& row) {
    restriction::readRow(row);
    if (row.contains(QStringLiteral("DateSel"))) {
        // A null date is skipped, so the object keeps the date it had.
        const QVariant date = row.value(QStringLiteral("DateSel"));
        if (!date.isNull())
            setDateSel(date.toString());
    }
    if (row.contains(QStringLiteral("total")))
        total = row.integer(QStringLiteral("total"));
}

// Needed beside the base version, which would create a plain restriction and read neither the day
// nor the total.
std::shared_ptr<restrictionDate> restrictionDate::fromRow(const SqlRow& row) {
    auto value = std::make_shared<restrictionDate>();
    value->readRow(row);
    return value;
}
