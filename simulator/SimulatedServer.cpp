/*
 * Plays the SOAP service and its document download on the local host, answering from a loaded
 * scenario. handleRequest finds the target of a request, records it, checks the credentials and
 * then answers from the schema and the scenario. Before a normal answer, applyFault goes through
 * the rules in m_faults, added by the scenario and by injectFault, and may answer badly or not at
 * all. Requests, call counts and received batches pile up until clearRecords. One listening object
 * serves the whole lifetime, closed and reopened on demand while its binding to the HTTP layer is
 * made once.
 */
#include "simulator/SimulatedServer.h"

#include "simulator/SimulatorSchema.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamWriter>

namespace {
// The SOAP 1.1 namespace, used for writing answers and for recognising the Body of a request. An
// envelope in another namespace ends as an unknown operation.
const QString kEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QByteArray kXml = QByteArrayLiteral("text/xml; charset=utf-8");
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");

// HTTP header names ignore case, so "soapaction" is found as well. The first match wins, and a
// missing header gives an empty value.
QByteArray header(const QHttpServerRequest& request, const QByteArray& name) {
    for (const auto& [key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Qt leaves localName empty on nodes made without namespace handling; the full node name then
// stands in.
QString localName(const QDomNode& n) {
    return n.localName().isEmpty() ? n.nodeName() : n.localName();
}

// Both texts are put in by one call to arg, so a "%1" or "%2" inside them is not replaced in turn.
QByteArray page(const QString& title, const QString& text) {
    return QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1><p>%2</p></body></html>")
        .arg(title, text)
        .toUtf8();
}
} // namespace

SimulatedServer::SimulatedServer(QObject* parent) : QAbstractHttpServer(parent) {}

SimulatedServer::~SimulatedServer() {
    stop();
}

bool SimulatedServer::loadScenario(const QString& path, QString* error) {
    return m_scenario.loadFile(path, error) && useScenario(error);
}

bool SimulatedServer::loadScenario(const QJsonObject& scenario, QString* error) {
    return m_scenario.load(scenario, error) && useScenario(error);
}

// Turns the scenario's "pannes" into rules and takes over its credentials. The rules gather in a
// local list and join m_faults once all are valid, so one bad entry adds none. They go after the
// rules already there, which stay. Without "pannes" the loop does not run and the call succeeds.
bool SimulatedServer::useScenario(QString* error) {
    const QMetaEnum names = QMetaEnum::fromType<Fault>();
    QList<FaultRule> rules;
    for (const QJsonValue& value : m_scenario.source().value(QStringLiteral("pannes")).toArray()) {
        const QJsonObject panne = value.toObject();
        FaultRule rule;
        rule.target = panne.value(QStringLiteral("target")).toString();
        bool known = false;
        const QString fault = panne.value(QStringLiteral("fault")).toString();
        // The name must be spelled exactly as the enumerator, for example "Http500"; for any
        // other, known comes back false.
        rule.fault = static_cast<Fault>(names.keyToValue(fault.toLatin1().constData(), &known));
        const bool target = rule.target == kAny || rule.target == kDescription || rule.target == kDocument ||
                            SimulatorSchema::instance().operation(rule.target);
        if (!target || !known) {
            if (error)
                *error = QStringLiteral("panne with an unknown target or fault: %1")
                             .arg(QString::fromUtf8(QJsonDocument(panne).toJson(QJsonDocument::Compact)));
            return false;
        }
        // Without these two fields a rule fires once, on the first request that matches.
        rule.skip = panne.value(QStringLiteral("skip")).toInt(0);
        rule.times = panne.value(QStringLiteral("times")).toInt(1);
        rule.location = QUrl(panne.value(QStringLiteral("location")).toString());
        rules.append(rule);
    }
    m_faults += rules;
    setBasicAuthentication(m_scenario.authLogin(), m_scenario.authPassword());
    return true;
}

// The new file is opened before the old one is let go, so a failure leaves the current journal in
// use. A file already at that path is emptied.
bool SimulatedServer::setJournal(const QString& path, QString* error) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file->errorString());
        return false;
    }
    m_journal = std::move(file);
    return true;
}

// Origine is given once per call, above the list of pointages. Copying it into each one lets an
// item be read on its own, in the journal and in the batches alike.
QVariantMap SimulatedServer::received(const Request& record, const QVariant& pointage) {
    QVariantMap item = pointage.toMap();
    item.insert(QStringLiteral("Origine"), record.arguments.value(QStringLiteral("Origine")));
    return item;
}

// Writes one line of JSON per request, with an empty operation when the target is unknown. It runs
// before credentials and faults are looked at, so the records of a refused or failed call appear
// here although receivedPointages leaves them out.
void SimulatedServer::writeJournal(const Request& record) {
    if (!m_journal)
        return;
    QJsonObject line{{QStringLiteral("operation"), record.target}};
    if (record.target == QLatin1String("TraitePointages")) {
        QJsonArray records;
        for (const QVariant& p : record.arguments.value(QStringLiteral("Pointage")).toList())
            records.append(QJsonObject::fromVariantMap(received(record, p)));
        line.insert(QStringLiteral("records"), records);
    }
    // Flushed at once: whoever reads the journal may do so while the server runs.
    m_journal->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    m_journal->flush();
}

// Port 0 lets the system pick a free port, which is read back into m_port. If the server is
// already listening, the argument is ignored and the call succeeds.
bool SimulatedServer::start(quint16 port) {
    if (!m_tcp)
        m_tcp = new QTcpServer(this);
    if (!m_tcp->isListening() && !m_tcp->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_tcp->serverPort();
    // The listening object survives close and listen, so its first binding still holds after a
    // restart.
    if (!m_bound) {
        bind(m_tcp);
        m_bound = true;
    }
    return true;
}

// Closing ends the listening but not the connections already accepted, so the sockets under the
// server object are aborted one by one. The object itself is kept, and start can listen with it
// again.
void SimulatedServer::stop() {
    if (!m_tcp)
        return;
    m_tcp->close();
    for (QTcpSocket* socket : m_tcp->findChildren<QTcpSocket*>())
        socket->abort();
    m_hung.clear();
}

bool SimulatedServer::isListening() const {
    return m_tcp && m_tcp->isListening();
}

// Uses the port of the last successful start, so the addresses stay the same while connections are
// refused.
QUrl SimulatedServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

// The description shares its path with the service; handleRequest tells them apart by the GET
// method and this query.
QUrl SimulatedServer::descriptionUrl() const {
    QUrl url = endpointUrl();
    url.setQuery(QStringLiteral("wsdl"));
    return url;
}

QUrl SimulatedServer::endpointUrl() const {
    return baseUrl().resolved(QUrl(kDescriptionPath.mid(1)));
}

QUrl SimulatedServer::documentUrl() const {
    return baseUrl().resolved(QUrl(kDocumentPath.mid(1)));
}

// An empty login switches the check off. Loading a scenario later replaces both values.
void SimulatedServer::setBasicAuthentication(const QString& login, const QString& password) {
    m_login = login;
    m_password = password;
}

// Closes the port to new clients and leaves connections already accepted alone. Reopening takes
// the same port, so addresses given out before remain valid. Before the first start it does
// nothing.
void SimulatedServer::setRefusingConnections(bool refusing) {
    if (!m_tcp)
        return;
    if (refusing)
        m_tcp->close();
    else if (!m_tcp->isListening())
        m_tcp->listen(QHostAddress::LocalHost, m_port);
}

// The rule joins the end of the list and has its turn after the earlier ones. With skip 2 and
// times 1, two matching requests pass and the third fails. A negative times keeps the rule firing
// without end, and 0 makes it idle.
void SimulatedServer::injectFault(const QString& target, Fault fault, int skip, int times) {
    FaultRule rule;
    rule.target = target;
    rule.fault = fault;
    rule.skip = skip;
    rule.times = times;
    m_faults.append(rule);
}

void SimulatedServer::releaseHungConnections() {
    // A client may have given up in the meantime; the guarded pointer is then null and the entry
    // is passed over.
    for (const QPointer<QTcpSocket>& s : std::as_const(m_hung))
        if (s)
            s->abort();
    m_hung.clear();
}

// Copies, in order of arrival. Requests that were refused or met a fault are included, since
// recording comes before those checks.
QList<SimulatedServer::Request> SimulatedServer::requests(const QString& target) const {
    QList<Request> out;
    for (const Request& r : m_requests)
        if (r.target == target)
            out.append(r);
    return out;
}

// Joins the batches in order of arrival. A batch is stored just before a normal answer, so calls
// that met a fault are absent.
QList<QVariantMap> SimulatedServer::receivedPointages() const {
    QList<QVariantMap> out;
    for (const auto& batch : m_batches)
        out += batch;
    return out;
}

// Empties the records alone: pending fault rules, held connections and the journal stay as they
// are.
void SimulatedServer::clearRecords() {
    m_requests.clear();
    m_calls.clear();
    m_batches.clear();
}

// Status line, headers and body go out in the order of an HTTP answer. The length is counted in
// bytes from the body itself, so an answer sent through here is whole; CutAnswer writes its own
// for that reason.
void SimulatedServer::respond(const QHttpServerRequest& request, QTcpSocket* socket, int status,
                              const QByteArray& contentType, const QByteArray& body,
                              const QList<QPair<QByteArray, QByteArray>>& extra) {
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), contentType);
    for (const auto& [k, v] : extra)
        responder.writeHeader(k, v);
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    responder.writeBody(body);
}

// The writer escapes the text, so any characters may be passed. The "soap:" put before the code
// relies on the prefix declared for the envelope.
QByteArray SimulatedServer::soapFault(const QString& code, const QString& text) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.writeStartDocument();
    w.writeNamespace(kEnvelope, QStringLiteral("soap"));
    w.writeStartElement(kEnvelope, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelope, QStringLiteral("Body"));
    w.writeStartElement(kEnvelope, QStringLiteral("Fault"));
    w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:") + code);
    w.writeTextElement(QStringLiteral("faultstring"), text);
    w.writeStartElement(QStringLiteral("detail"));
    w.writeTextElement(QStringLiteral("message"), text);
    w.writeEndElement();
    // Closes the elements still open: Fault, Body and Envelope.
    w.writeEndDocument();
    return out;
}

// The operation must be one the schema knows, as its pointer is used without a test. The result
// goes in as it is, so it must already be well-formed XML.
QByteArray SimulatedServer::soapAnswer(const QString& operation, const QByteArray& result) const {
    // As QXmlStreamWriter writes it: the answer's own elements in the service
    // namespace by default, declared on the body.
    const QByteArray element = SimulatorSchema::instance().operation(operation)->outputElement().toUtf8();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"") +
           kEnvelope.toUtf8() + QByteArrayLiteral("\"><soap:Body xmlns=\"") +
           SimulatorSchema::kNamespace.toUtf8() + QByteArrayLiteral("\"><") + element + '>' + result +
           QByteArrayLiteral("</") + element + QByteArrayLiteral("></soap:Body></soap:Envelope>\n");
}

// Returns true when a rule has dealt with the request, even by leaving it unanswered, and false
// when the caller must answer. Take two rules for one target, Http500 with skip 1, then Drop, each
// firing once. The first request uses up the skip and is dropped by the second rule; the next one
// gets the 500.
bool SimulatedServer::applyFault(const QHttpServerRequest& request, QTcpSocket* socket, const Request& record,
                                 const std::function<QByteArray()>& realAnswer) {
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        // A reference, because the counters lowered below must last until the next request.
        FaultRule& rule = m_faults[i];
        if (rule.target != kAny && rule.target != record.target)
            continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        // A used-up rule stays in the list and is passed over, leaving later rules their turn.
        if (rule.times == 0)
            continue;
        if (rule.times > 0)
            --rule.times;
        const FaultRule fired = rule;
        const QString op = record.target;
        switch (fired.fault) {
        case Fault::Drop:
            // Put off to the next turn of the event loop, so the socket is not torn down while the
            // HTTP layer is still handling its request. With the socket as context, the call
            // lapses if the socket is destroyed first.
            QTimer::singleShot(0, socket, [socket] { socket->abort(); });
            break;
        case Fault::Hang:
            // No answer is sent and the connection stays open: the client waits until its own
            // timeout, releaseHungConnections or stop.
            m_hung.append(QPointer<QTcpSocket>(socket));
            break;
        case Fault::Http500:
            respond(request, socket, 500, kHtml,
                    page(QStringLiteral("500 Internal Server Error"),
                         QStringLiteral("Erreur interne du serveur.")));
            break;
        case Fault::SoapFault:
            respond(request, socket, 500, kXml,
                    soapFault(QStringLiteral("Server"), QStringLiteral("Erreur du service ") + op));
            break;
        case Fault::MalformedXml:
            // Status and content type are those of a good answer, so the failure shows up in the
            // XML parser: a tag closed under another name, bare ampersands and an envelope left
            // open.
            respond(request, socket, 200, kXml,
                    QByteArrayLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"") +
                        kEnvelope.toUtf8() +
                        QByteArrayLiteral("\"><soap:Body><Reponse><a></b>&&</soap:Body>"));
            break;
        case Fault::CutAnswer: {
            // The one fault that needs the real answer, which is why it comes as a function and is
            // built here alone.
            const QByteArray body = realAnswer();
            QHttpServerResponder responder = makeResponder(request, socket);
            responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
            responder.writeHeader(QByteArrayLiteral("Content-Type"),
                                  op == kDocument ? QByteArrayLiteral("application/octet-stream") : kXml);
            // Announces the whole size although half is sent: for 1000 bytes the client is told
            // 1000, receives 500 and then sees the connection end.
            responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
            responder.writeBody(body.left(body.size() / 2));
            // disconnectFromHost lets pending bytes leave first, where abort would discard them.
            QTimer::singleShot(0, socket, [socket] { socket->disconnectFromHost(); });
            break;
        }
        case Fault::CodeRetour1:
        case Fault::CodeRetour2:
            // The description and the document have no return code, so the normal answer follows.
            // The rule has been counted as fired by then, and later rules are not tried.
            if (!SimulatorSchema::instance().operation(op))
                return false;
            respond(request, socket, 200, kXml,
                    soapAnswer(op, SimulatorScenario::written(
                                       op, m_scenario.errorAnswer(op, fired.fault == Fault::CodeRetour1
                                                                          ? QStringLiteral("1")
                                                                          : QStringLiteral("2")))));
            break;
        case Fault::EmptyAnswer: {
            // The operation's answer element, without its result inside.
            const SimulatorSchema::Operation* known = SimulatorSchema::instance().operation(op);
            if (!known)
                return false;
            const QByteArray element = known->outputElement().toUtf8();
            respond(request, socket, 200, kXml,
                    QByteArrayLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"") +
                        kEnvelope.toUtf8() + QByteArrayLiteral("\"><soap:Body><") + element +
                        QByteArrayLiteral(" xmlns=\"") + SimulatorSchema::kNamespace.toUtf8() +
                        QByteArrayLiteral("\"/></soap:Body></soap:Envelope>"));
            break;
        }
        case Fault::NotWsdl:
            respond(request, socket, 200, kHtml,
                    page(QStringLiteral("Intranet"), QStringLiteral("Bienvenue sur l'intranet.")));
            break;
        case Fault::Redirect: {
            // A relative location is resolved against this server, while an absolute one stands as
            // given. Status 307 makes the client repeat the same method and body, so a POST stays
            // a POST.
            const QUrl target = baseUrl().resolved(fired.location);
            respond(request, socket, 307, kHtml, page(QStringLiteral("307"), target.toString()),
                    {{QByteArrayLiteral("Location"), target.toEncoded()}});
            break;
        }
        }
        return true;
    }
    return false;
}

// Takes every request itself: each path ends in done, which emits requestHandled and returns true.
// The order matters, as recording comes first, then credentials, then faults, and the tests of
// form differ by target. A target left empty means that nothing known was asked for.
bool SimulatedServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const SimulatorSchema& schema = SimulatorSchema::instance();
    Request record;
    record.path = request.url().path();
    record.query = request.url().query(QUrl::FullyEncoded);
    record.method = QString::fromLatin1(
        QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(static_cast<int>(request.method())));
    record.headers = request.headers();
    record.contentType = header(request, "Content-Type");
    record.soapAction = header(request, "SOAPAction");
    record.authorization = header(request, "Authorization");
    record.body = request.body();

    const bool isService = record.path == kDescriptionPath;
    const bool isDocument = record.path == kDocumentPath;
    const bool wantsDescription =
        isService && request.method() == QHttpServerRequest::Method::Get &&
        request.url().query().compare(QStringLiteral("wsdl"), Qt::CaseInsensitive) == 0;
    QDomDocument envelope;
    QDomElement wrapper;
    if (wantsDescription) {
        record.target = kDescription;
    } else if (isDocument && request.method() == QHttpServerRequest::Method::Post) {
        record.target = kDocument;
    } else if (isService && request.method() == QHttpServerRequest::Method::Post) {
        // Namespace handling is switched on because the search for the Body compares namespaces. A
        // body that does not parse leaves the target empty and is answered further down with a
        // SOAP fault.
        if (envelope.setContent(record.body, true)) {
            QDomElement body;
            for (QDomElement e = envelope.documentElement().firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement())
                if (localName(e) == QLatin1String("Body") && e.namespaceURI() == kEnvelope)
                    body = e;
            wrapper = body.firstChildElement();
            if (schema.operation(localName(wrapper)))
                record.target = localName(wrapper);
        }
        if (!record.target.isEmpty()) {
            // The arguments sit one level down, in the first element inside the operation's own,
            // and are read by the operation's request type.
            const SimulatorSchema::Operation* op = schema.operation(record.target);
            record.arguments =
                schema.read(wrapper.firstChildElement(), op->requestType).toObject().toVariantMap();
        }
    }

    // Without a login the request keeps its default and passes. Otherwise the header must match
    // exactly: login "a" with password "b" gives "Basic YTpi".
    if (!m_login.isEmpty()) {
        const QByteArray expected =
            QByteArrayLiteral("Basic ") + (m_login + QLatin1Char(':') + m_password).toUtf8().toBase64();
        record.authorized = record.authorization == expected;
    }
    // Recorded before any check, so tests can also see what was refused.
    m_requests.append(record);
    writeJournal(record);
    if (!record.target.isEmpty())
        ++m_calls[record.target];
    auto done = [&] {
        emit requestHandled(record.target);
        return true;
    };

    // Comes before the faults: a request turned away here uses up neither skip nor times of a
    // rule.
    if (!record.authorized) {
        respond(request, socket, 401, kHtml,
                page(QStringLiteral("401 Authorization Required"), QStringLiteral("Accès refusé.")),
                {{QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Basic realm=\"Intranet\"")}});
        return done();
    }

    if (record.target == kDescription) {
        // The description may advertise another address than the one this server listens on;
        // without a valid one it gives its own.
        const QUrl endpoint = m_advertised.isValid() ? m_advertised : endpointUrl();
        if (!applyFault(request, socket, record, [&] { return schema.wsdl(endpoint); }))
            respond(request, socket, 200, kXml, schema.wsdl(endpoint));
        return done();
    }

    if (record.target == kDocument) {
        QString text = QString::fromUtf8(record.body);
        // Forms write a space as a plus sign, which QUrlQuery leaves alone. A real plus arrives as
        // "%2B" and is not touched by this.
        text.replace(QLatin1Char('+'), QStringLiteral("%20"));
        const QUrlQuery form(text);
        const QString query = request.url().query(QUrl::FullyDecoded);
        // Faults come before the form is examined, so a rule on the document also fires for a
        // request that would have earned a 404.
        if (applyFault(request, socket, record, [&] { return m_scenario.package(); }))
            return done();
        // The query is tried decoded and then encoded, so the scenario may hold it in either form.
        if (!m_scenario.documentRequested(form, query) &&
            !m_scenario.documentRequested(form, request.url().query(QUrl::FullyEncoded))) {
            respond(request, socket, 404, kHtml,
                    page(QStringLiteral("404 Not Found"), QStringLiteral("Document introuvable.")));
            return done();
        }
        const QString name = m_scenario.source()
                                 .value(QStringLiteral("version"))
                                 .toObject()
                                 .value(QStringLiteral("VersionSup"))
                                 .toObject()
                                 .value(QStringLiteral("NomFichier"))
                                 .toString();
        respond(request, socket, 200, QByteArrayLiteral("application/octet-stream"), m_scenario.package(),
                {{QByteArrayLiteral("Content-Disposition"),
                  QByteArrayLiteral("attachment; filename=\"") + name.toUtf8() + QByteArrayLiteral("\"")}});
        return done();
    }

    if (!isService || request.method() != QHttpServerRequest::Method::Post) {
        respond(request, socket, 404, kHtml,
                page(QStringLiteral("404 Not Found"), record.path.toHtmlEscaped()));
        return done();
    }

    // The tablet sends its envelopes as text/xml, or under the form type
    // when it authenticates.
    const QByteArray type = record.contentType.split(';').first().trimmed().toLower();
    if (type != "text/xml" && type != "application/x-www-form-urlencoded") {
        respond(request, socket, 415, kHtml,
                page(QStringLiteral("415 Unsupported Media Type"), QString::fromLatin1(record.contentType)));
        return done();
    }
    // Reached by a POST to the service with an accepted content type whose body could not be read
    // or names an unknown operation.
    if (record.target.isEmpty()) {
        respond(request, socket, 500, kXml,
                soapFault(QStringLiteral("Client"),
                          QStringLiteral("Requête SOAP illisible ou opération inconnue")));
        return done();
    }
    const SimulatorSchema::Operation* op = schema.operation(record.target);
    QByteArray action = record.soapAction.trimmed();
    // SOAPAction usually comes between quotes, which are taken off as a pair. The size test keeps
    // a lone quote from counting as both ends.
    if (action.size() >= 2 && action.startsWith('"') && action.endsWith('"'))
        action = action.mid(1, action.size() - 2);
    if (action != op->soapAction().toUtf8()) {
        respond(request, socket, 500, kXml,
                soapFault(QStringLiteral("Client"),
                          QStringLiteral("SOAPAction inattendu : ") + QString::fromUtf8(record.soapAction)));
        return done();
    }

    const QJsonObject arguments = QJsonObject::fromVariantMap(record.arguments);
    // A call that meets a fault returns here, before its pointages are stored as received.
    if (applyFault(request, socket, record,
                   [&] { return soapAnswer(op->name, m_scenario.resultOf(op->name, arguments)); }))
        return done();
    if (op->name == QLatin1String("TraitePointages")) {
        QList<QVariantMap> batch;
        for (const QVariant& p : record.arguments.value(QStringLiteral("Pointage")).toList())
            batch.append(received(record, p));
        // One batch per call, even when its list is empty.
        m_batches.append(batch);
    }
    respond(request, socket, 200, kXml, soapAnswer(op->name, m_scenario.resultOf(op->name, arguments)));
    return done();
}

// The base class asks for this when a request is declined by handleRequest. It sends a 404 but
// keeps no record and emits no signal.
void SimulatedServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    respond(request, socket, 404, kHtml,
            page(QStringLiteral("404 Not Found"), request.url().path().toHtmlEscaped()));
}
