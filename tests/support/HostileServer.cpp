/*
 * Serves scripted HTTP answers over local sockets and builds the XML bodies that go into them.
 * Each connection collects one request until its body is complete, picks an answer from the
 * request line, and ignores whatever arrives later. The headers and first part are then written at
 * once, while the repeated part is topped up each time the socket reports bytes written. That
 * state hangs on the socket as a property and is freed with it. listen has to succeed before the
 * addresses are of use, because they contain the port.
 */
#include "HostileServer.h"

#include "handler/handler.h"
#include "simulator/SimulatorSchema.h"

#include <QTcpSocket>

namespace {
// What is still to be sent on a connection, kept on the socket.
struct Sending {
    // A copy, so changing the server's answers does not disturb one already being sent.
    HostileServer::Answer answer;
    // Counts the bytes of the repeated part only, not the headers or the first part.
    qint64 repeated = 0;
    bool tailSent = false;
};
// The property has two uses: it holds the Sending pointer, and its presence marks a connection
// whose answer has begun.
const char* const kSending = "hostile.sending";
// Refilling stops once this many bytes wait in the socket, which keeps an endless answer from
// filling memory when the client reads slowly.
const qint64 kBuffered = 256 * 1024;
} // namespace

HostileServer::HostileServer() {
    connect(&m_server, &QTcpServer::newConnection, this, &HostileServer::onConnection);
}

bool HostileServer::listen() {
    // Port 0 lets the system choose a free one.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl HostileServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

QUrl HostileServer::descriptionUrl() const {
    return handler::wsdlUrl(baseUrl().toString());
}

QByteArray HostileServer::realDescription() const {
    return SimulatorSchema::instance().wsdl(
        baseUrl().resolved(QUrl("cgi-bin/ws.exe/cgi-bin/kal_pointages.exe")));
}

// Neither argument is escaped, so markup in them becomes part of the document.
QByteArray HostileServer::peopleAnswer(const QString& codePers, const QByteArray& nom) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><tns:MobilePersonneResponse xmlns:tns=\"Tovak:Kalvoro:ServicesKalvoro\">"
           "<tns:MobilePersonneResult><tns:ListePersonnes><tns:mbPersonne>"
           "<tns:CodePers>" +
           codePers.toUtf8() + "</tns:CodePers><tns:Nom>" + nom +
           "</tns:Nom><tns:Prenom>Prénom</tns:Prenom><tns:TypeIns>ENF</tns:TypeIns>"
           "</tns:mbPersonne></tns:ListePersonnes></tns:MobilePersonneResult>"
           "</tns:MobilePersonneResponse></soap:Body></soap:Envelope>";
}

QByteArray HostileServer::nested(int depth, const QByteArray& prefix) {
    // For example, depth 2 with prefix "x" gives x<e><e></e></e>.
    return prefix + QByteArray("<e>").repeated(depth) + QByteArray("</e>").repeated(depth);
}

// Level l1 stands for 10 copies of "lol", l2 for 100 and l9 for 10^9, from a text of under 600
// bytes. It stops after the DOCTYPE: the caller adds the root element and the reference that sets
// off the expansion.
QByteArray HostileServer::billionLaughsDoctype() {
    QByteArray out = "<?xml version=\"1.0\"?><!DOCTYPE soap:Envelope [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        out += "<!ENTITY l" + QByteArray::number(i) + " \"" +
               QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    return out + "]>";
}

void HostileServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void HostileServer::onReadyRead(QTcpSocket* socket) {
    if (socket->property(kSending).isValid()) {
        socket->readAll();
        return;
    }
    // A request may arrive in pieces; what came before is kept on the socket until the headers and
    // then the body are complete.
    QByteArray request = socket->property("hostile.request").toByteArray() + socket->readAll();
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        socket->setProperty("hostile.request", request);
        return;
    }
    // Header names may come in any case, so the search runs on a lower-cased copy.
    const QByteArray head = request.left(headEnd).toLower();
    qsizetype length = 0;
    // The 15 is the length of "content-length:". A request without that header keeps length 0 and
    // is complete at the blank line.
    if (const qsizetype at = head.indexOf("content-length:"); at >= 0)
        length = head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
    // The 4 is the blank line's CR LF CR LF: with 200 bytes of headers and a length of 50, the
    // answer waits for 254 bytes.
    if (request.size() - headEnd - 4 < length) {
        socket->setProperty("hostile.request", request);
        return;
    }
    const QByteArray line = request.left(request.indexOf("\r\n"));
    if (line.startsWith("GET"))
        start(socket, m_description);
    else if (line.contains("/cgi-bin/document.exe"))
        start(socket, m_document);
    else {
        // With two answers, requests 0, 1 and 2 get the first, the second and the second again.
        // With none set, the client gets a 404.
        const int n = m_posts++;
        start(socket, m_answers.isEmpty() ? Answer{404} : m_answers.value(n, m_answers.last()));
    }
}

void HostileServer::start(QTcpSocket* socket, const Answer& answer) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) +
                      " Hostile\r\nContent-Type: " + answer.contentType + "\r\n";
    // An explicit contentLength wins, even when it disagrees with the body. An endless answer has
    // no total to announce.
    if (answer.contentLength >= 0)
        head += "Content-Length: " + QByteArray::number(answer.contentLength) + "\r\n";
    else if (answer.announceLength && answer.repeatBytes >= 0)
        head += "Content-Length: " +
                QByteArray::number(answer.body.size() + answer.repeatBytes + answer.tail.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(answer.body);
    auto* sending = new Sending{answer};
    socket->setProperty(kSending, QVariant::fromValue(static_cast<void*>(sending)));
    // Tied to the socket's destruction, so the state lasts as long as feed can be called for it.
    connect(socket, &QObject::destroyed, [sending] { delete sending; });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
    // The first call starts the flow; later ones come from bytesWritten.
    feed(socket);
}

void HostileServer::feed(QTcpSocket* socket) {
    auto* s = static_cast<Sending*>(socket->property(kSending).value<void*>());
    if (!s || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const Answer& a = s->answer;
    while (!a.repeat.isEmpty() && (a.repeatBytes < 0 || s->repeated < a.repeatBytes) &&
           socket->bytesToWrite() < kBuffered) {
        // Chunks are whole copies totalling about 64 KiB, and at least one copy when the pattern
        // is longer than that. The pattern therefore runs on unbroken from chunk to chunk.
        QByteArray chunk = a.repeat.repeated(qMax<qsizetype>(1, 65536 / a.repeat.size()));
        // Cuts the last chunk to the exact total: of 100000 bytes with a one-byte pattern, the
        // second chunk keeps 34464.
        if (a.repeatBytes >= 0)
            chunk.truncate(qMin<qint64>(chunk.size(), a.repeatBytes - s->repeated));
        s->repeated += socket->write(chunk);
    }
    // With repeatBytes 0 the tail follows at once; with -1 it is never reached. The flag is needed
    // because feed runs again after each write.
    if (a.repeatBytes >= 0 && s->repeated >= a.repeatBytes && !s->tailSent) {
        s->tailSent = true;
        socket->write(a.tail);
    }
    // Closes only when nothing is left in the socket's buffer; a stalling answer leaves the
    // connection open.
    if (s->tailSent && !a.stall && socket->bytesToWrite() == 0)
        socket->disconnectFromHost();
}
