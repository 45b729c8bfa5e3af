/*
 * Calls the operations of a SOAP service described by a WSDL and tells each outcome as an event. A
 * load parses the description and posts its result to the event loop; calls made meanwhile wait in
 * m_waiting and are sent when it succeeds. A sent call lives in m_inFlight under its number:
 * received() feeds the answer to the XML reader as it arrives, and finished() takes the call out,
 * logs it and dispatches one result or one fault. Listeners may destroy the client, so members are
 * not used after a dispatch unless its life token was checked.
 */
#include "platform/SoapClient.h"

#include "platform/Directories.h"
#include "platform/SameOriginRedirects.h"
#include "platform/SoapEnvelope.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapLoadEvent.h"
#include "platform/SoapNode.h"
#include "platform/SoapResultEvent.h"
#include "platform/SoapTypeRegistry.h"
#include "platform/XmlElements.h"
#include "platform/XmlTreeBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>

// 0 means no override: timeoutMs() then uses the seconds it is given.
int SoapClient::s_timeoutOverrideMs = 0;

namespace {
const QString kInfo = QStringLiteral("INFO");
const QString kDebug = QStringLiteral("DEBUG");
const QString kWarning = QStringLiteral("WARN");
const QString kError = QStringLiteral("ERROR");

// The sinks are shared by all clients of the run and start empty; while this one is empty, trace()
// does nothing.
SoapClient::TrafficSink& trafficSink() {
    static SoapClient::TrafficSink sink;
    return sink;
}

SoapClient::TrafficBodySink& trafficBodySink() {
    static SoapClient::TrafficBodySink sink;
    return sink;
}

void trace(const QString& level, const QString& message) {
    if (const SoapClient::TrafficSink& sink = trafficSink())
        sink(level, message);
}

// User information is removed with the path and query, so that a name or password in an address
// does not reach a log or a fault's text.
QString originOf(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

// HTTP header names do not depend on case: "authorization" must be caught as surely as
// "Authorization".
bool named(const QByteArray& a, const char* b) {
    return a.compare(QByteArray(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// The bytes of an answer as they came, for the traffic log: in memory up to
// kMemoryBytes, past that in an unnamed temporary file of the application's
// storage (its user's alone), so that a large answer is not held twice, as
// its tree and as its text. Where no file can be written they stay in
// memory: the log loses nothing.
class SoapClient::AnswerCopy {
public:
    static constexpr qint64 kMemoryBytes = 4 * 1024 * 1024;
    static constexpr qint64 kPieceBytes = 1024 * 1024;

    qint64 size() const { return m_size; }
    // With 3 MiB held, a 2 MiB chunk brings the size to 5 MiB, past the 4 MiB limit: the file is
    // opened, the 3 MiB held are written to it first, memory is emptied, and the chunk then goes
    // to the file. The bytes so stay in order, in one place at a time.
    void append(const QByteArray& chunk) {
        m_size += chunk.size();
        if (!m_file && m_size > kMemoryBytes && !m_noFile) {
            m_file =
                std::make_unique<QTemporaryFile>(Directories::storageFile(QStringLiteral("reponse-XXXXXX")));
            // A file that cannot be opened or fully written sets m_noFile, so that later chunks do
            // not try again.
            m_noFile = !m_file->open();
            for (const QByteArray& held : std::as_const(m_memory))
                m_noFile = m_noFile || m_file->write(held) != held.size();
            if (m_noFile)
                m_file.reset();
            else
                m_memory.clear();
        }
        if (m_file && m_file->write(chunk) == chunk.size())
            return;
        if (m_file) {
            // The file failed in the middle: what it held comes back.
            m_file->seek(0);
            QList<QByteArray> held;
            while (!m_file->atEnd())
                held.append(m_file->read(kPieceBytes));
            m_memory = held + m_memory;
            m_file.reset();
            m_noFile = true;
        }
        m_memory.append(chunk);
    }
    void clear() {
        m_memory.clear();
        m_file.reset();
        m_size = 0;
    }
    // The bytes in order, a piece a call, then an empty piece.
    std::function<QByteArray()> reader() {
        // The function returned reads through this object and shares the file's position: it must
        // be used up before clear() or another append(). While a file is in use m_memory is empty,
        // so the two sources never mix.
        if (m_file)
            m_file->seek(0);
        return [this, at = qsizetype(0)]() mutable {
            if (at < m_memory.size())
                return m_memory.at(at++);
            return m_file ? m_file->read(kPieceBytes) : QByteArray();
        };
    }

private:
    QList<QByteArray> m_memory;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_size = 0;
    bool m_noFile = false;
};

SoapClient::SoapClient() = default;

// Replies belong to the shared network manager, not to the client, and would go on loading after
// it.
SoapClient::~SoapClient() {
    cancelAll();
}

void SoapClient::setTrafficSink(TrafficSink sink, TrafficBodySink bodySink) {
    trafficSink() = std::move(sink);
    trafficBodySink() = std::move(bodySink);
}

void SoapClient::setRequestTimeoutOverride(int milliseconds) {
    s_timeoutOverrideMs = std::max(0, milliseconds);
}

// Gives milliseconds: 30 becomes 30000, and zero or a negative number becomes 0, which send()
// takes as no time limit. The override, when set, wins over both.
int SoapClient::timeoutMs(int seconds) {
    if (s_timeoutOverrideMs > 0)
        return s_timeoutOverrideMs;
    return std::max(0, seconds) * 1000;
}

// With no origin set nothing is withheld; otherwise the header goes only to an endpoint of the
// same scheme, host and port.
bool SoapClient::withholdsAuthorization() const {
    return !m_authorizationOrigin.isEmpty() &&
           !SameOriginRedirects::sameOrigin(m_endpoint, m_authorizationOrigin);
}

QNetworkAccessManager* SoapClient::network() {
    // One manager for every client of the run: it pools the connections.
    static QPointer<QNetworkAccessManager> manager;
    // The manager dies with the application object; the QPointer then reads null and a later
    // application gets a new one.
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

QString SoapClient::headerLine(const QByteArray& name, const QByteArray& value) {
    // Credentials never reach a log.
    if (named(name, "Authorization") || named(name, "Proxy-Authorization"))
        return QString::fromLatin1(name) + QStringLiteral(": (masqué)");
    return QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(value);
}

// keep is null when no shared_ptr owns the client, and the event is dispatched all the same. When
// it is the last owner, the client is destroyed as this function returns, so a caller must not
// touch members afterwards without checking the life token.
void SoapClient::dispatchGuarded(Event& event) {
    // A listener may drop the last owner of this client while it dispatches.
    const std::shared_ptr<SoapClient> keep = weak_from_this().lock();
    dispatchEvent(event);
}

void SoapClient::loadWsdlFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The failure counts as a load under way until its event is delivered, so the caller can
        // still add listeners after this call returns.
        m_loading = true;
        const quint64 generation = ++m_loadGeneration;
        const QString error = QStringLiteral("fichier %1 illisible : %2").arg(path, file.errorString());
        QMetaObject::invokeMethod(
            this,
            [this, generation, error] {
                if (generation == m_loadGeneration)
                    finishLoad(nullptr, error);
            },
            Qt::QueuedConnection);
        return;
    }
    trace(kInfo, QStringLiteral("Lecture de la description du service : ") + path);
    // One byte past the limit is enough to refuse it.
    loadWsdlText(file.read(XmlTreeBuilder::kMaxDescriptionBytes + 1));
}

// The text is parsed before this returns; only the outcome is queued. The queued call is dropped
// if the client is destroyed first.
void SoapClient::loadWsdlText(const QByteArray& text) {
    m_loading = true;
    // A newer load cancels the outcome of an older one: if two loads take generations 4 and 5
    // before the loop runs, the first finds 5 instead of its 4 and does nothing.
    const quint64 generation = ++m_loadGeneration;
    auto description = std::make_shared<WsdlDescription>();
    QString error;
    const bool ok = description->parse(text, &error);
    std::shared_ptr<const WsdlDescription> loaded = ok ? description : nullptr;
    QMetaObject::invokeMethod(
        this,
        [this, generation, loaded, error] {
            if (generation == m_loadGeneration)
                finishLoad(loaded, error);
        },
        Qt::QueuedConnection);
}

void SoapClient::finishLoad(std::shared_ptr<const WsdlDescription> description, const QString& error) {
    m_loading = false;
    const std::weak_ptr<void> life = lifeToken();
    if (!description) {
        // Waiting calls are dropped without a fault each: the one Description fault, with no
        // operation and number 0, stands for them. A description loaded earlier stays in use.
        m_waiting.clear();
        SoapFaultEvent fault(SoapFaultEvent::Kind::Description, QString(), 0,
                             QStringLiteral("Client.Description"),
                             QStringLiteral("description du service inutilisable : ") + error);
        trace(kError, QStringLiteral("Erreur : ") + fault.toString());
        dispatchGuarded(fault);
        return;
    }
    // Set before the load event, so that a call made by one of its listeners is sent at once,
    // ahead of those waiting.
    m_description = description;
    m_endpoint = description->endpoint();
    trace(kInfo, QStringLiteral("Description du service chargée : %1, %2 opération(s), adresse %3")
                     .arg(description->targetNamespace())
                     .arg(description->operations().size())
                     .arg(m_endpoint.toString()));
    SoapLoadEvent loaded(description);
    dispatchGuarded(loaded);
    // A load listener may have let go of the client; the waiting calls went with it.
    if (life.expired())
        return;
    // Moved to a local list, so that the loop does not depend on m_waiting, then cleared because a
    // moved-from list has no promised content.
    const QList<Call> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const Call& c : waiting)
        send(c);
}

quint64 SoapClient::call(const QString& operation, const QVariantList& arguments) {
    Call c;
    c.operation = operation;
    c.positional = arguments;
    return enqueue(std::move(c));
}

quint64 SoapClient::callWith(const QString& operation, const QVariantMap& arguments) {
    Call c;
    c.operation = operation;
    c.named = arguments;
    return enqueue(std::move(c));
}

// The number is returned before any event about the call: sending and early faults both report
// through the event loop, so the caller can note the number first. A loaded description is used
// even while another is loading.
quint64 SoapClient::enqueue(Call c) {
    c.id = m_nextId++;
    const quint64 id = c.id;
    if (m_description)
        send(std::move(c));
    else if (m_loading)
        m_waiting.append(std::move(c));
    else
        faultLater(static_cast<int>(SoapFaultEvent::Kind::Call), c.operation, id,
                   QStringLiteral("Client.NoDescription"),
                   QStringLiteral("aucune description du service n'est chargée"));
    return id;
}

// Queued rather than dispatched, so that a call refused at once is told in the same order as one
// that fails on the network: after call() has returned.
void SoapClient::faultLater(int kind, const QString& operation, quint64 id, const QString& code,
                            const QString& text) {
    QMetaObject::invokeMethod(
        this,
        [this, kind, operation, id, code, text] {
            SoapFaultEvent fault(static_cast<SoapFaultEvent::Kind>(kind), operation, id, code, text);
            trace(kError,
                  QStringLiteral("Erreur %1 (n°%2) : %3").arg(operation).arg(id).arg(fault.toString()));
            dispatchGuarded(fault);
        },
        Qt::QueuedConnection);
}

// Needs a loaded description. Faults found here are queued; past the checks, the call's outcome
// comes from finished().
void SoapClient::send(Call c) {
    const WsdlDescription::Operation* op = m_description->operation(c.operation);
    if (!op) {
        faultLater(static_cast<int>(SoapFaultEvent::Kind::Call), c.operation, c.id,
                   QStringLiteral("Client.NoSuchOperation"),
                   QStringLiteral("opération inconnue du service : ") + c.operation);
        return;
    }
    if (!op->isDocumentLiteral()) {
        faultLater(static_cast<int>(SoapFaultEvent::Kind::Call), c.operation, c.id,
                   QStringLiteral("Client.Unsupported"),
                   QStringLiteral("opération %1 non prise en charge (style %2, %3)")
                       .arg(c.operation, op->style, op->inputUse));
        return;
    }
    // call() fills only the positional arguments and callWith() only the named ones; the other set
    // is empty.
    const QByteArray body = SoapEnvelope::request(*m_description, *op, c.positional, c.named);

    QNetworkRequest request(m_endpoint);
    SameOriginRedirects::apply(request);
    QStringList lines;
    bool ownType = true;
    // Decided once, so that the header left out and the warning below agree.
    const bool withhold = withholdsAuthorization();
    for (const auto& [name, value] : std::as_const(m_headers)) {
        // A SOAPAction among the set headers is ignored: the operation's own is sent below. A
        // Content-Type, however, replaces the default.
        if (named(name, "SOAPAction"))
            continue;
        if (withhold && named(name, "Authorization"))
            continue;
        if (named(name, "Content-Type"))
            ownType = false;
        request.setRawHeader(name, value);
        lines << headerLine(name, value);
    }
    if (ownType) {
        request.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml; charset=utf-8"));
        lines << headerLine("Content-Type", "text/xml; charset=utf-8");
    }
    // SOAP 1.1 wants the action in quotes; an operation without one sends a pair of empty quotes.
    const QByteArray action = '"' + op->soapAction.toUtf8() + '"';
    request.setRawHeader(QByteArrayLiteral("SOAPAction"), action);
    lines << headerLine("SOAPAction", action);

    trace(kInfo,
          QStringLiteral("Appel %1 (n°%2) : POST %3").arg(c.operation).arg(c.id).arg(m_endpoint.toString()));
    if (withhold)
        trace(kWarning,
              QStringLiteral("En-tête Authorization non envoyé : le service (%1) n'est pas à l'adresse de "
                             "l'intranet (%2)")
                  .arg(originOf(m_endpoint), originOf(m_authorizationOrigin)));
    trace(kDebug, QStringLiteral("En-têtes : ") + lines.join(QStringLiteral(", ")));
    trace(kDebug, QStringLiteral("Requête %1 : %2").arg(c.operation, QString::fromUtf8(body)));

    QNetworkReply* reply = network()->post(request, body);
    SameOriginRedirects::watch(reply);
    c.reply = reply;
    c.clock.start();
    c.reader = std::make_shared<XmlTreeBuilder>();
    c.copy = std::make_shared<AnswerCopy>();
    const int ms = effectiveTimeoutMs();
    // The reader has a deadline of its own because the timer below fires only from the event loop,
    // which cannot run while a large answer is being parsed.
    if (ms > 0)
        c.reader->setDeadline(QDeadlineTimer(ms));
    const quint64 id = c.id;
    // Stored before the signals are connected, since the handlers look the call up by its number.
    // They capture the number and not an iterator, as the entry may be gone by then. The reader
    // and copy are shared with the stored call.
    m_inFlight.insert(id, c);
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { received(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { finished(id); });
    if (ms > 0) {
        // A child of the reply, so it goes when the reply does. It is not restarted by incoming
        // data: the limit covers the whole exchange.
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, id] {
            const auto it = m_inFlight.find(id);
            if (it == m_inFlight.end() || !it->reply)
                return;
            // Marked before abort(), which can emit finished() before it returns: finished() must
            // see the mark to tell a timeout from a network error, and it removes the entry, so
            // the iterator is not used afterwards.
            it->timedOut = true;
            it->reply->abort();
        });
        timer->start(ms);
    }
}

// Ends the calls without an event for any of them. The map is emptied and the replies disconnected
// before abort(), so that its signals do not come back into finished().
void SoapClient::cancelAll() {
    m_waiting.clear();
    const auto inFlight = m_inFlight;
    m_inFlight.clear();
    for (const Call& c : inFlight) {
        if (!c.reply)
            continue;
        c.reply->disconnect(this);
        c.reply->abort();
        c.reply->deleteLater();
    }
}

void SoapClient::received(quint64 id) {
    // The answer is read as it arrives, so that a limit stops it at once
    // rather than after the whole body came.
    const auto it = m_inFlight.find(id);
    // Once a call is over its limit or out of time, what still arrives is left unread.
    if (it == m_inFlight.end() || !it->reply || !it->overLimit.isEmpty() || it->timedOut)
        return;
    const QByteArray chunk = it->reply->readAll();
    XmlTreeBuilder& reader = *it->reader;
    // Checked before parsing: the chunk that would pass the limit is neither read into the tree
    // nor kept for the log.
    if (reader.bytesRead() + chunk.size() > XmlTreeBuilder::kMaxAnswerBytes) {
        it->overLimit = QStringLiteral("réponse de plus de %1 octets (limite %2)")
                            .arg(reader.bytesRead() + chunk.size())
                            .arg(XmlTreeBuilder::kMaxAnswerBytes);
    } else {
        // Other faults of the text are told once the status is known (an
        // error page is no XML): its bytes are kept all the same.
        reader.addData(chunk);
        it->copy->append(chunk);
        // Time is told as a timeout, depth and size as a passed limit; both stop the transfer. Any
        // other failure, such as text that is no XML, lets it go on until finished() knows the
        // status.
        if (reader.failure() == XmlTreeBuilder::Failure::Time)
            it->timedOut = true;
        else if (reader.failure() == XmlTreeBuilder::Failure::Depth ||
                 reader.failure() == XmlTreeBuilder::Failure::Size)
            it->overLimit = reader.errorString();
    }
    if (!it->overLimit.isEmpty() || it->timedOut) {
        // Emptied first, so that finished() finds a size of 0 and logs no body for an answer cut
        // short. abort() comes last because it can run finished(), which removes this entry.
        it->copy->clear();
        it->reply->abort();
    }
}

void SoapClient::finished(quint64 id) {
    const auto it = m_inFlight.find(id);
    if (it == m_inFlight.end())
        return;
    // Bytes may remain that readyRead did not announce. Reading them can pass a limit and abort
    // the reply, and a nested finished() may then have dealt with the call: hence the second look
    // in the map.
    if (it->reply && it->reply->isOpen() && it->overLimit.isEmpty() && !it->timedOut) {
        received(id);
        if (!m_inFlight.contains(id))
            return;
    }
    // Taken out before any event is dispatched, so that a listener that cancels or makes calls
    // does not meet this one again.
    Call c = m_inFlight.take(id);
    QNetworkReply* reply = c.reply;
    if (!reply)
        return;
    // Deferred because the reply is still emitting its signal and is read further down.
    reply->deleteLater();

    // Reads 0 when no HTTP status came, as when the connection failed; the test for Transport
    // below relies on it.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    trace(kInfo, QStringLiteral("Réponse %1 (n°%2) : HTTP %3, %4 octets en %5 s")
                     .arg(c.operation)
                     .arg(id)
                     .arg(status)
                     .arg(c.copy->size())
                     .arg(c.clock.elapsed() / 1000.0, 0, 'f', 3));
    if (reply->error() != QNetworkReply::NoError)
        trace(kInfo, QStringLiteral("Erreur réseau : ") + reply->errorString());
    if (c.copy->size() > 0) {
        // The sink must read the pieces before it returns: the copy is emptied just after.
        if (const TrafficBodySink& body = trafficBodySink())
            body(kDebug, QString(QStringLiteral("Réponse ") + c.operation + QStringLiteral(" : ")),
                 c.copy->reader());
    }
    // Written: the tree is all that the answer still needs.
    c.copy->clear();

    // Each use is followed by a return: the listeners may have destroyed the client, so nothing of
    // it is read after the dispatch.
    auto fault = [&](SoapFaultEvent::Kind kind, const QString& code, const QString& text,
                     const QString& detail = QString()) {
        SoapFaultEvent event(kind, c.operation, id, code, text, detail, status);
        trace(kError, QStringLiteral("Erreur %1 (n°%2) : %3").arg(c.operation).arg(id).arg(event.toString()));
        dispatchGuarded(event);
    };

    // The calls this client stopped itself come first. abort() leaves a network error on the
    // reply, and the tests further down would tell it as a Transport fault without the real
    // reason.
    if (c.timedOut) {
        fault(SoapFaultEvent::Kind::Timeout, QStringLiteral("Client.Timeout"),
              QStringLiteral("pas de réponse du service en %1 s").arg(effectiveTimeoutMs() / 1000.0));
        return;
    }
    if (!c.overLimit.isEmpty()) {
        fault(SoapFaultEvent::Kind::Transport, QStringLiteral("Client.Limit"), c.overLimit);
        return;
    }
    if (const QUrl refused = SameOriginRedirects::refusedTarget(reply); !refused.isEmpty()) {
        fault(SoapFaultEvent::Kind::Transport, QStringLiteral("Client.Redirect"),
              QStringLiteral("redirection refusée vers une autre origine : ") + originOf(refused));
        return;
    }
    // Completing the tree may itself run past the deadline, so time is tested once more.
    const std::shared_ptr<const XmlTree> document = c.reader->finish();
    if (c.reader->failure() == XmlTreeBuilder::Failure::Time) {
        fault(SoapFaultEvent::Kind::Timeout, QStringLiteral("Client.Timeout"),
              QStringLiteral("pas de réponse du service en %1 s").arg(effectiveTimeoutMs() / 1000.0));
        return;
    }
    const bool parsed = document != nullptr;
    const XmlElement root = parsed ? document->root() : XmlElement();
    const SoapEnvelope::Fault soapFault = parsed ? SoapEnvelope::fault(root) : SoapEnvelope::Fault();
    // Tested before the HTTP status: SOAP 1.1 services send their faults with status 500, which
    // would otherwise hide the fault's code and text behind "HTTP 500".
    if (soapFault.present) {
        fault(SoapFaultEvent::Kind::Soap, soapFault.code, soapFault.string, soapFault.detail);
        return;
    }
    if (status == 0) {
        fault(SoapFaultEvent::Kind::Transport, QStringLiteral("Client.Transport"), reply->errorString());
        return;
    }
    // A status such as 200 with a network error means the body broke off. From 400 up Qt sets an
    // error by itself, so a 404 is left to the next test and told as Http.
    if (reply->error() != QNetworkReply::NoError && status < 400) {
        fault(SoapFaultEvent::Kind::Transport, QStringLiteral("Client.Transport"),
              QStringLiteral("réponse interrompue : ") + reply->errorString());
        return;
    }
    if (status >= 400) {
        fault(SoapFaultEvent::Kind::Http, QStringLiteral("Server.Http"),
              QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed());
        return;
    }
    // Reached only with a status below 400 and no network error, so the text itself is at fault.
    if (!parsed) {
        fault(SoapFaultEvent::Kind::BadAnswer, QStringLiteral("Client.BadAnswer"),
              QStringLiteral("réponse illisible : ") + c.reader->errorString());
        return;
    }
    const XmlElement content = SoapEnvelope::bodyContent(root);
    if (content.isNull()) {
        fault(SoapFaultEvent::Kind::BadAnswer, QStringLiteral("Client.BadAnswer"),
              QStringLiteral("la réponse n'est pas une enveloppe SOAP avec un contenu"));
        return;
    }

    const WsdlDescription::Operation* op = m_description ? m_description->operation(c.operation) : nullptr;
    // An unexpected element name is only logged; the answer is decoded all the same.
    if (op && XmlElements::localName(content) != op->outputElement.local)
        trace(kWarning, QStringLiteral("Réponse %1 : élément %2 au lieu de %3")
                            .arg(c.operation, XmlElements::localName(content), op->outputElement.local));

    std::any result;
    // In this format the caller gets the body's element itself, undecoded.
    if (resultFormat(c.operation) == ResultFormat::Xml) {
        result = content;
    } else {
        auto context = std::make_shared<SoapNode::Context>();
        context->description = m_description;
        const XmlSchema& schema = m_description->schema();
        const XmlSchema::Particle* wrapper = op ? schema.element(op->outputElement) : nullptr;
        const XmlName wrapperType = wrapper ? wrapper->type : XmlName();
        const SoapNode node(content, wrapperType, context);
        const XmlSchema::ComplexType* type = schema.complexType(wrapperType);
        // Document/literal wrapped: the answer is the wrapper's one child.
        if (type && type->particles.size() == 1 && !SoapTypeRegistry::instance().find(wrapperType)) {
            const XmlSchema::Particle& part = type->particles.first();
            if (part.repeated())
                result = node.decodeList(part.element.local);
            else
                result = node.child(part.element.local).decode();
        } else if (!type && content.firstChildElement().nextSiblingElement().isNull() &&
                   !content.firstChildElement().isNull()) {
            // The schema does not know the wrapper's type, but it holds exactly one element: that
            // one is decoded, without a declared type.
            result = SoapNode(content.firstChildElement(), XmlName(), context).decode();
        } else {
            // Wrappers with no part or several, registered types, and untyped ones without exactly
            // one child are decoded as a whole.
            result = node.decode();
        }
    }
    // The event carries the element beside the decoded value, so listeners can read either.
    // Nothing follows the dispatch, as it may end the client.
    SoapResultEvent event(c.operation, id, result, content, status);
    dispatchGuarded(event);
}
