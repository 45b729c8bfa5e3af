#pragma once

#include "platform/EventDispatcher.h"
#include "platform/WsdlDescription.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>

class QNetworkAccessManager;
class XmlTreeBuilder;
class QNetworkReply;

// The SOAP 1.1 client of the intranet web service, driven by its WSDL
// description. It loads the description (from a file or a text), then sends
// document/literal wrapped calls to the endpoint the description declares,
// with its own SOAPAction, the extra HTTP headers set on it and a time-out.
// Everything completes by events of the event model, always after the call
// that started it has returned:
//   "load"   (SoapLoadEvent)   the description is read; calls may go;
//   "result" (SoapResultEvent) the answer of a call, decoded by the types of
//                              SoapTypeRegistry, or as XML;
//   "fault"  (SoapFaultEvent)  the description or a call failed.
// Calls made while the description loads wait for it. Keep a client in a
// std::shared_ptr (or on the stack): a listener may drop the last reference
// while the client dispatches.
class SoapClient : public QObject, public EventDispatcher, public std::enable_shared_from_this<SoapClient> {
    Q_OBJECT
public:
    enum class ResultFormat { Object, Xml };
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    static constexpr int kDefaultTimeoutSeconds = 30;

    SoapClient();
    ~SoapClient() override;

    void loadWsdlFile(const QString& path);
    void loadWsdlText(const QByteArray& text);
    bool isLoaded() const { return m_description != nullptr; }
    bool isLoading() const { return m_loading; }
    std::shared_ptr<const WsdlDescription> description() const { return m_description; }
    // The address calls go to: the description's, unless set after loading.
    QUrl endpoint() const { return m_endpoint; }
    void setEndpoint(const QUrl& endpoint) { m_endpoint = endpoint; }

    // Extra HTTP headers of every call, replacing the earlier ones. A
    // "Content-Type" among them replaces the SOAP one; "SOAPAction" is always
    // the client's own.
    void setHeaders(const Headers& headers) { m_headers = headers; }
    void addHeader(const QByteArray& name, const QByteArray& value) { m_headers.append({name, value}); }
    void clearHeaders() { m_headers.clear(); }
    const Headers& headers() const { return m_headers; }
    // An "Authorization" header then goes only to that origin (scheme, host
    // and port); a call to an endpoint elsewhere leaves without it, which the
    // traffic log says.
    void restrictAuthorizationTo(const QUrl& origin) { m_authorizationOrigin = origin; }
    bool withholdsAuthorization() const;

    // Seconds before a call without its whole answer, read, fails; 0: no limit.
    void setRequestTimeout(int seconds) { m_timeoutSeconds = seconds; }
    int requestTimeout() const { return m_timeoutSeconds; }
    // Test seam: every client then waits that many milliseconds instead of
    // its own time-out; 0 gives the clients their own back.
    static void setRequestTimeoutOverride(int milliseconds);
    int effectiveTimeoutMs() const { return timeoutMs(m_timeoutSeconds); }
    // A time-out of that many seconds, in milliseconds, as the test seam
    // leaves it (for the other exchanges' own time-outs).
    static int timeoutMs(int seconds);

    // Where every client writes its traffic (a level, a line); the client
    // knows no log of its own, so nothing is written until one is set. An
    // answer's body goes to the second form as one line whose end is given
    // piece by piece (its UTF-8 bytes as they came), never whole in memory;
    // without it, the body is not written.
    using TrafficSink = std::function<void(const QString& level, const QString& message)>;
    using TrafficPieces = std::function<QByteArray()>;
    using TrafficBodySink =
        std::function<void(const QString& level, QStringView head, const TrafficPieces& nextPiece)>;
    static void setTrafficSink(TrafficSink sink, TrafficBodySink bodySink = {});

    void setResultFormat(const QString& operation, ResultFormat format) {
        m_formats.insert(operation, format);
    }
    ResultFormat resultFormat(const QString& operation) const {
        return m_formats.value(operation, ResultFormat::Object);
    }

    // Sends an operation with its arguments, by position or by element name
    // (see SoapEnvelope::request). Returns the call's number, which its
    // result or fault event carries.
    quint64 call(const QString& operation, const QVariantList& arguments = {});
    quint64 callWith(const QString& operation, const QVariantMap& arguments);
    int pendingCalls() const { return static_cast<int>(m_waiting.size() + m_inFlight.size()); }
    // Drops every call in flight or waiting, without events.
    void cancelAll();

private:
    class AnswerCopy;
    struct Call {
        quint64 id = 0;
        QString operation;
        QVariantList positional;
        QVariantMap named;
        QPointer<QNetworkReply> reply;
        bool timedOut = false;
        QElapsedTimer clock;
        // The answer as it arrives, read within the limits of XmlTreeBuilder.
        std::shared_ptr<XmlTreeBuilder> reader;
        // Its bytes as they came, for the traffic log, until it is written.
        std::shared_ptr<AnswerCopy> copy;
        QString overLimit; // why reading stopped at a limit
    };

    quint64 enqueue(Call call);
    void send(Call call);
    void received(quint64 id);
    void finished(quint64 id);
    void finishLoad(std::shared_ptr<const WsdlDescription> description, const QString& error);
    void faultLater(int kind, const QString& operation, quint64 id, const QString& code, const QString& text);
    void dispatchGuarded(Event& event);
    static QNetworkAccessManager* network();
    static QString headerLine(const QByteArray& name, const QByteArray& value);

    std::shared_ptr<const WsdlDescription> m_description;
    bool m_loading = false;
    QUrl m_endpoint;
    Headers m_headers;
    QUrl m_authorizationOrigin;
    int m_timeoutSeconds = kDefaultTimeoutSeconds;
    QHash<QString, ResultFormat> m_formats;
    QList<Call> m_waiting;
    QHash<quint64, Call> m_inFlight;
    quint64 m_nextId = 1;
    quint64 m_loadGeneration = 0;
    static int s_timeoutOverrideMs;
};
