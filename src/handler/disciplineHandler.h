#pragma once

#include "handler/ChainedRows.h"
#include "handler/handler.h"

#include "model/critere.h"
#include "platform/XmlTree.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class discipline;
class SqlRow;
class TovakSQLStatement;

// Store of MB_DISCIPLINE, the disciplines of the children's activities, and of
// the view "mb_velemdisc", which lists elements and disciplines together.
class disciplineHandler : public handler {
public:
    static inline const QString VIEW_NAME = QStringLiteral("mb_velemdisc");

    disciplineHandler();
    ~disciplineHandler() override;

    // Writes a discipline of the people answer, then its records (whose planned
    // hours become their entered hours). False only when the database could
    // not do the work.
    bool setXmlDiscipline(const XmlElement& discipline, bool ownTransaction = true, bool check = true);

    // The child's disciplines of the activity that have records on the day,
    // one per discipline and slot, in display order; each holds the records
    // of its slot.
    QList<std::shared_ptr<discipline>> getDisciplines(const QString& codePers, const QString& codeActi,
                                                      const QDate& day);
    // The same read on the read-only connection, one query at a time: each
    // discipline then reads the records of every slot of its code, and
    // answers its own slot through getPointage. The outcome is dispatched on
    // the store: "result" (sqlHandlerEvent) with the list in ListeDiscipline,
    // "error" when nothing was found, or the first error of a query below,
    // passed on unchanged. Attach the listeners before calling; one read at a time.
    void getAsynchDisciplines(const QString& codePers, const QString& codeActi, const QDate& day);
    // The disciplines of the last completed asynchronous read.
    QList<std::shared_ptr<discipline>> ListeDiscipline;

    // The column disciplines of the activity on the day, one per discipline
    // and slot, any child, in the order of the records' planned start, under
    // the chosen "DISC" and "GRP" criteria only; without records.
    QList<std::shared_ptr<discipline>> getAllDisciplines(const QDate& day, const QString& codeActi,
                                                         const CritereList& criteres);

    // The discipline of this child and activity with this code (slot 0), or null.
    std::shared_ptr<discipline> getDiscipline(const QString& codePers, const QString& codeActi,
                                              const QString& codeDiscipline);

    // A discipline from a row read from MB_DISCIPLINE, column by column name;
    // its slot is the row's CodeCreneau when the row carries one, else 0.
    static std::shared_ptr<discipline> disciplineFromRow(const SqlRow& row);

private:
    void createView();
    // The query of a child's disciplines of a day with their slots, shared by the readers.
    void prepareDisciplinesOfChild(const QString& codePers, const QString& codeActi, const QDate& day,
                                   TovakSQLStatement& statement);

    ChainedRows<discipline> m_chain;
};
