#pragma once

#include "handler/handler.h"
#include "model/infosComp.h"
#include "model/infosCompGraph.h"
#include "model/personne.h"
#include "platform/XmlTree.h"

#include <QList>
#include <QString>
#include <memory>

class MobileInfosCompRequest;
class SoapResultEvent;

// The children's complementary information (MB_INFOS_COMP): fetched from the
// server (MobileInfoComplementaire) a page of children per request, each page
// on a new service client, stored line by line, completed with empty lines
// for what the server did not send, and read back as display blocks.
//
// Events of a load: "progress" (ProgressEvent, bubbling) after each page but
// the last, with the children of the pages stored so far; "result" once the
// last page is stored. Any fault is a first fault of its client and ends in
// the connection-error pop-up of the handler base.
class infosCompHandler : public handler {
public:
    infosCompHandler();
    ~infosCompHandler() override;

    // Starts the load of the children's information from that page (from 1).
    void loadWbsData(const QString& codeTab, const PersonneList& children, qint32 page = 1);
    void receptionWsdlOk() override;
    qint32 gNumPage() const { return m_page; }
    void setgNumPage(qint32 page) { m_page = page; }
    // The request of the load, created at its first page; null before.
    const MobileInfosCompRequest* request() const { return m_request.get(); }

    // Stores the lines of one answer in one transaction; false, with
    // nothing of them kept, when the database could not do the work.
    bool setXMLListeInfosComp(const QList<XmlElement>& lines);
    // Stores one line of an answer (upsert by child, code, file number and
    // line order); a line without value is not stored. A line that the
    // table refuses is logged and is no failure: false only when the
    // database could not do the work (Upsert).
    bool setXMLInfosComp(const XmlElement& line, bool ownTransaction = true);
    // The same for records; their key also holds OrderInfo.
    bool setListeInfosComp(const InfosCompList& lines);
    bool setInfosComp(const infosComp& line, bool ownTransaction = true);

    // Writes an empty line for every stored child and kind that has no line
    // for the child's file (or for every file), so that they count as loaded.
    void setEmptyInfoComp();

    // The child's lines that have a value, of kinds that still exist, as
    // blocks of one kind and one file number, in the kinds' order.
    InfosCompGraphList getInfosComp(const personne& child);

private:
    void preparePage();
    void receptionPage(SoapResultEvent& event);
    bool writeLine(const infosComp& line, bool ownTransaction, const QString& key,
                   const QString& assignments);

    std::unique_ptr<MobileInfosCompRequest> m_request;
    PersonneList m_children;
    qint32 m_page = 1;
    QString m_codeTab;
    // A page could not be stored: the load has ended in a fault.
    bool m_stopped = false;
};
