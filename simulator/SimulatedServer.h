#pragma once

#include "simulator/SimulatorScenario.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

class QFile;
class QTcpServer;
class QTcpSocket;

// The simulated intranet server: the SOAP service with its WSDL description
// and the update package download, answering from a scenario, on 127.0.0.1
// only. Tests start it in-process on port 0; pointage-simserver runs it alone.
// It records what it receives and fails on request.
class SimulatedServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    static inline const QString kDescriptionPath =
        QStringLiteral("/cgi-bin/ws.exe/cgi-bin/kal_pointages.exe");
    static inline const QString kDocumentPath = QStringLiteral("/cgi-bin/document.exe");
    // Fault targets besides the operation names.
    static inline const QString kDescription = QStringLiteral("wsdl");
    static inline const QString kDocument = QStringLiteral("document");
    static inline const QString kAny = QStringLiteral("*");

    enum class Fault {
        Drop,         // the connection is closed without an answer
        Hang,         // no answer at all, until the client gives up
        Http500,      // an HTML error page with status 500
        SoapFault,    // a SOAP fault (status 500)
        MalformedXml, // status 200 and a text that is not well-formed
        CutAnswer,    // the real answer, cut in the middle and the connection closed
        CodeRetour1,  // the answer of an unreachable server database
        CodeRetour2,  // the answer for an unknown tablet code
        NotWsdl,      // status 200 and an HTML page instead of the description
        Redirect,     // status 307 to the rule's location
        EmptyAnswer,  // status 200 and an envelope whose body holds no answer
    };
    Q_ENUM(Fault)

    // A rule applies to the calls of its target ("*" for all): it lets the
    // first `skip` of them pass, then fails `times` of them (-1: all).
    struct FaultRule {
        QString target;
        Fault fault = Fault::Http500;
        int skip = 0;
        int times = 1;
        QUrl location;
    };

    struct Request {
        QString method;
        QString path;
        QString query;
        QString target; // "wsdl", "document", an operation name, or empty
        QByteArray contentType;
        QByteArray soapAction;
        QByteArray authorization;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QVariantMap arguments; // the request record of a SOAP call, by field name
        bool authorized = true;
    };

    explicit SimulatedServer(QObject* parent = nullptr);
    ~SimulatedServer() override;

    // A scenario's "pannes" (target, fault by name, skip, times, location)
    // are injected as faults, after those already there.
    bool loadScenario(const QString& path, QString* error = nullptr);
    bool loadScenario(const QJsonObject& scenario, QString* error = nullptr);
    const SimulatorScenario& scenario() const { return m_scenario; }

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool start(quint16 port = 0);
    void stop();
    bool isListening() const;
    quint16 port() const { return m_port; }
    QUrl baseUrl() const;
    QUrl descriptionUrl() const;
    QUrl endpointUrl() const;
    QUrl documentUrl() const;
    // The address the description declares; its own by default.
    void setAdvertisedEndpoint(const QUrl& endpoint) { m_advertised = endpoint; }

    // Basic authentication on every request; an empty login turns it off.
    void setBasicAuthentication(const QString& login, const QString& password);

    // Refused connections: the listening socket closes until turned off again.
    void setRefusingConnections(bool refusing);
    void injectFault(const FaultRule& rule) { m_faults.append(rule); }
    void injectFault(const QString& target, Fault fault, int skip = 0, int times = 1);
    void clearFaults() { m_faults.clear(); }
    // Ends the connections held by Hang.
    void releaseHungConnections();

    // A journal file, emptied: one JSON line per request, written as it is
    // handled, with its "operation" and, for TraitePointages, its "records".
    bool setJournal(const QString& path, QString* error = nullptr);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requests(const QString& target) const;
    int callCount(const QString& target) const { return m_calls.value(target); }
    // Every unloaded record received, in order, as field name -> text, with
    // the request's "Origine"; and the same per TraitePointages call.
    QList<QVariantMap> receivedPointages() const;
    QList<QList<QVariantMap>> receivedBatches() const { return m_batches; }
    void clearRecords();

signals:
    // After each request was answered (or held, or dropped).
    void requestHandled(const QString& target);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void respond(const QHttpServerRequest& request, QTcpSocket* socket, int status,
                 const QByteArray& contentType, const QByteArray& body,
                 const QList<QPair<QByteArray, QByteArray>>& extra = {});
    bool applyFault(const QHttpServerRequest& request, QTcpSocket* socket, const Request& record,
                    const std::function<QByteArray()>& realAnswer);
    bool useScenario(QString* error);
    void writeJournal(const Request& record);
    static QVariantMap received(const Request& record, const QVariant& pointage);
    // The envelope around an operation's result element.
    QByteArray soapAnswer(const QString& operation, const QByteArray& result) const;
    static QByteArray soapFault(const QString& code, const QString& text);

    SimulatorScenario m_scenario;
    QTcpServer* m_tcp = nullptr;
    bool m_bound = false;
    quint16 m_port = 0;
    QUrl m_advertised;
    QString m_login, m_password;
    QList<FaultRule> m_faults;
    QList<QPointer<QTcpSocket>> m_hung;
    QList<Request> m_requests;
    QHash<QString, int> m_calls;
    QList<QList<QVariantMap>> m_batches;
    std::unique_ptr<QFile> m_journal;
};
