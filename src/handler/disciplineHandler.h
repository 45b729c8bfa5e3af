#pragma once

#include "handler/handler.h"

#include <QString>
#include <memory>

class discipline;
class SqlRow;

// Store of MB_DISCIPLINE, the disciplines of the children's activities, and of
// the view "mb_velemdisc", which lists elements and disciplines together.
class disciplineHandler : public handler {
public:
    static inline const QString VIEW_NAME = QStringLiteral("mb_velemdisc");

    disciplineHandler();
    ~disciplineHandler() override;

    // The discipline of this child and activity with this code (slot 0), or null.
    std::shared_ptr<discipline> getDiscipline(const QString& codePers, const QString& codeActi,
                                              const QString& codeDiscipline);

    // A discipline from a row read from MB_DISCIPLINE, column by column name;
    // its slot is the row's CodeCreneau when the row carries one, else 0.
    static std::shared_ptr<discipline> disciplineFromRow(const SqlRow& row);

private:
    void createView();
};
