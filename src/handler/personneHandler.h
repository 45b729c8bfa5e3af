#pragma once

#include "handler/ChainedRows.h"
#include "handler/handler.h"
#include "model/WebServices/MobilePersonneRequest.h"
#include "model/critere.h"
#include "model/personne.h"
#include "platform/XmlTree.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// Store of MB_PERSONNE, one row per child. Serves the home screen (names for
// the search field's completion, and the search), the attendance screen (the
// children of a day read without blocking, each with its activities of the
// day), the people load (each child of the answer written with its
// activities) and the complementary information (the children due for a
// refresh). Every text of the server or the user is bound as a parameter.
class personneHandler : public handler {
public:
    personneHandler();
    ~personneHandler() override;

    // "Nom Prenom" of every child, in the table's order.
    QStringList getListeNomsPersonnes();
    // The children whose name, first name, or name and first name joined by
    // one space contain the text, whatever the case of ASCII letters; "%",
    // "_" and "\" in the text match themselves. Ordered by name, first name;
    // the empty text finds every child.
    PersonneList getPersonnesRecherchees(const QString& texte);

    // Starts the reading of the day's children under the chosen criteria, on
    // the read-only connection, one query at a time: each child then reads its
    // activities, each activity its sub-items, each sub-item its records.
    // Events dispatched on the store, to be listened to before the call (give
    // the listeners an owner, so that a caller that goes away is never called):
    // - AvancementEvent ("progress") after a child, when there are 100
    //   children or more, about once per hundredth of the list;
    // - "result" (sqlHandlerEvent) once the last child has answered, with
    //   every child in ListePersonne, ordered by name and first name;
    // - "error" when no child has a record that day under the criteria, or the
    //   first error of a query of the chain, passed on unchanged.
    // Exactly one "result" or one "error" ends a read. Dropping the store
    // stops its read: nothing more is read or dispatched. One read at a time.
    void getAsynchAllPersonne(const QDate& jour, const CritereList& criteres);
    // The children of the last completed reading of a day.
    PersonneList ListePersonne;

    // The same children read at once, with those activities of theirs that
    // have elements with records that day.
    PersonneList getAllPersonne(const QDate& jour, const CritereList& criteres);

    // The children whose complementary information is due (PA_REFRESH: "hebdo"
    // after 6 days, "all" always, otherwise after 10000 days): for some kind
    // they have no line of their file (or of no file) written within the
    // period, or their own load is older than the period or unknown. Lines of
    // kinds no longer received are deleted first; with no kind at all nothing
    // is deleted and nobody is due. In no particular order.
    PersonneList getAllPersonneRqInfoComp();
    // The children without any line of information of their file (or of no file).
    PersonneList getAllPersonneWOInfoComp();
    // The child with this code, or null.
    std::shared_ptr<personne> getPersonne(const QString& codePers);

    // Writes a child of the people answer, then its activities (with the same
    // two flags). With the check flag a stored child is updated, otherwise
    // inserted (a child already stored is then refused by the table, which is
    // logged, and its activities are written all the same); with refresh it is
    // updated and then loses every line of its complementary information.
    // The child's load time becomes now. False only when the database could
    // not do the work.
    bool setXmlPersonne(const XmlElement& child, bool ownTransaction = true, bool check = true,
                        bool refresh = false);
    // The same from a record, without touching its load time; then its
    // activities through the activity store.
    bool setPersonne(const personne& record, bool ownTransaction = true, bool check = true);

    // ---- People load (personneHandlerChargement.cpp) ----
    // Pages past this one are never asked: a server that ignores the page
    // number cannot keep the tablet loading for ever.
    static constexpr int kMaxPages = 10000;
    // Asks the server for the children of the days (as the caller hands
    // them, shifted for the time zone) under the chosen criteria, page after
    // page from `premierePage` on one web-service client, each page written in
    // one transaction. Returns at once. Events on the store: ProgressEvent
    // ("progress", the children received so far, total 0) after each stored
    // page; "result", the answer of the last page, once it is stored; "fault"
    // when a page after the first fails, when an answer has no list of
    // children or when a page could not be stored. A failure of the first
    // page (or of the description) is the handler base's: the
    // connection-error pop-up, no event. One load at a time.
    void loadWbsData(const QString& codeTab, const QList<QDateTime>& jours, const CritereList& criteres,
                     int premierePage = 1);
    void receptionWsdlOk() override;

private:
    void askPage();
    void onPageAnswer(Event& event);
    bool storePage(const QList<XmlElement>& children, int page);
    void endLoad(Event& result);
    void endLoadWithFault(Event& fault);
    void endLoadWithFault(const QString& text);
    // Ends a load that stopped before its last page (a repeated page, the page
    // bound) in a fault, without a further log line.
    void endLoadIncomplete(const QString& text);

    // Created with the handler's first load: its page size is read once.
    std::unique_ptr<MobilePersonneRequest> m_request;
    // Codes of the children whose information is due, computed before the first page.
    QSet<QString> m_refresh;
    int m_received = 0;
    // What the last stored page held, to see a page sent twice.
    QByteArray m_lastPage;

    PersonneList childrenOf(const SqlResult& result) const;
    void childDone(int position, const PersonneList& children);

    // The day of the reading in progress.
    QDate m_jour;
    ChainedRows<personne> m_chain;
};
