#pragma once

#include "handler/ChainedRows.h"
#include "handler/handler.h"
#include "model/critere.h"
#include "platform/XmlTree.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class Activite;
class SqlRow;

// Store of MB_ACTIVITE, one row per child and activity code.
class activiteHandler : public handler {
public:
    activiteHandler();
    ~activiteHandler() override;

    // Writes an activity of the people answer, then its elements or
    // disciplines and their records, each sub-item with its check flag on.
    // An activity the table refuses (already stored, written without the check)
    // is logged and its sub-items are still written. False only when the
    // database could not do the work.
    bool setXmlActivite(const XmlElement& activite, bool ownTransaction = true, bool check = true);
    // The same from a record, then its elements with the same two flags.
    bool setActivite(const Activite& activite, bool ownTransaction = true, bool check = true);

    // The column activities of the day under the chosen criteria, each with its
    // column sub-items, in display order.
    QList<std::shared_ptr<Activite>> getAllActivites(const QDate& day, const CritereList& criteres);
    // The child's activities that have records on the day, in display order,
    // each with its sub-items and their records.
    QList<std::shared_ptr<Activite>> getActivites(const QString& codePers, const QDate& day);
    // The same read on the read-only connection, one query at a time: each
    // activity then reads its elements (IsTap 0) or disciplines, each
    // sub-item its records. The outcome is dispatched on the store: "result"
    // (sqlHandlerEvent) with the list in ListeActivite, "error" when the child
    // has no activity that day, or the first error of a query below, passed
    // on unchanged. Attach the listeners before calling; one read at a time.
    void getAsynchActivites(const QString& codePers, const QDate& day);
    // The activities of the last completed asynchronous read.
    QList<std::shared_ptr<Activite>> ListeActivite;

    // One activity without its sub-items, or null. Opens a transaction of its own.
    std::shared_ptr<Activite> getActivite(const QString& codePers, const QString& codeActi);
    // Deletes the activities that no record refers to any more, on any day.
    // False when the database could not do it.
    bool removeActivites();

    // An activity from a row read from MB_ACTIVITE, column by column name.
    static std::shared_ptr<Activite> activiteFromRow(const SqlRow& row);

private:
    // The query of a child's activities of a day, shared by the readers.
    void prepareActivitesOfChild(const QString& codePers, const QDate& day, TovakSQLStatement& statement);

    ChainedRows<Activite> m_chain;
};
