#pragma once

#include "model/restriction.h"

#include <QDateTime>

// One value of a criterion on one day, or over a period, with the number of
// attendance records that carry it.
class restrictionDate : public restriction {
public:
    const QDateTime& DateSel() const { return m_DateSel; }
    void setDateSel(const QDateTime& date) { m_DateSel = date; }
    // A stamp or day text; an empty or unreadable text leaves the date as it was.
    void setDateSel(const QString& text);

    bool selected() const { return m_selected; }
    // Announced ("propertyChange") only when it really changes.
    void setSelected(bool selected);

    int total = 0;

    void readRow(const SqlRow& row);
    static std::shared_ptr<restrictionDate> fromRow(const SqlRow& row);

private:
    QDateTime m_DateSel;
    bool m_selected = false;
};
