#pragma once

#include "handler/ChainedRows.h"
#include "handler/handler.h"
#include "platform/XmlTree.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class element;
class SqlRow;
class TovakSQLStatement;

// Store of MB_ELEMENT, the elements of the children's activities.
class elementHandler : public handler {
public:
    elementHandler();
    ~elementHandler() override;

    // Writes an element of the people answer, then its records. The planned
    // hours of a fresh record become its entered hours with the copy flag.
    // False only when the database could not do the work.
    bool setXmlElement(const XmlElement& element, bool ownTransaction = true, bool check = true,
                       bool copyPlannedHours = true);
    // The same from a record, then its records with the same two flags.
    bool setElement(const element& record, bool ownTransaction = true, bool check = true);

    // The child's elements of the activity that have records on the day, in
    // display order, each with its records of the day.
    QList<std::shared_ptr<element>> getElements(const QString& codePers, const QString& codeActi,
                                                const QDate& day);
    // The same read on the read-only connection, one query at a time: each
    // element then reads its records. The outcome is dispatched on the store:
    // "result" (sqlHandlerEvent) with the list in ListeElement, "error" when
    // nothing was found, or the first error of a query below, passed on
    // unchanged. Attach the listeners before calling; one read at a time.
    void getAsynchElements(const QString& codePers, const QString& codeActi, const QDate& day);
    // The elements of the last completed asynchronous read.
    QList<std::shared_ptr<element>> ListeElement;

    // The column elements of the activity on the day, any child, without
    // records; no criterion applies.
    QList<std::shared_ptr<element>> getAllElements(const QDate& day, const QString& codeActi);
    // Deletes the elements that no record refers to any more, on any day.
    // False when the database could not do it.
    bool removeElements();

    // The element of this child and activity with this code, or null.
    std::shared_ptr<element> getElement(const QString& codePers, const QString& codeActi,
                                        const QString& codeElement);

    // An element from a row read from MB_ELEMENT (or the view), column by
    // column name; columns the row lacks leave their field empty.
    static std::shared_ptr<element> elementFromRow(const SqlRow& row);

private:
    // The query of a child's elements of a day, shared by the readers.
    void prepareElementsOfChild(const QString& codePers, const QString& codeActi, const QDate& day,
                                TovakSQLStatement& statement);

    ChainedRows<element> m_chain;
};
