#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// An HTTP server of the tests' own, on 127.0.0.1 only, that answers as a
// hostile or broken intranet would: endless or huge bodies made as they are
// sent (never held whole), answers that stall, any text as the description.
// GET of the description address gets the description; POST to the
// document address gets the document; any other POST gets the next answer
// (the last one again once they are used up).
class HostileServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = "text/xml; charset=utf-8";
        QByteArray body;        // sent first
        QByteArray repeat;      // then sent again and again...
        qint64 repeatBytes = 0; // ...for that many bytes (-1: for ever)
        QByteArray tail;        // then this
        bool stall = false;     // then nothing more, the connection held open
        // Content-Length when the whole size is known; the end of the
        // connection marks the end otherwise.
        bool announceLength = true;
        qint64 contentLength = -1; // announced instead of the real size when set
    };

    HostileServer();
    bool listen();
    QUrl baseUrl() const;
    // The address the tablet asks for the description (PA_URL + its path).
    QUrl descriptionUrl() const;

    void setDescription(const Answer& a) { m_description = a; }
    void setAnswers(const QList<Answer>& answers) { m_answers = answers; }
    void setDocument(const Answer& a) { m_document = a; }
    int posts() const { return m_posts; }

    // The service description the tablet expects, declaring this server.
    QByteArray realDescription() const;
    // A SOAP answer of MobilePersonne with one child of that code; `nom`
    // goes into the name field as it is (an entity reference, say).
    static QByteArray peopleAnswer(const QString& codePers, const QByteArray& nom = "NOM");
    // `depth` nested elements, `prefix` before them.
    static QByteArray nested(int depth, const QByteArray& prefix = QByteArray());
    // Every entity below expands to ten of the one above: a billion "lol"s.
    static QByteArray billionLaughsDoctype();

private:
    struct Connection;
    void onConnection();
    void onReadyRead(QTcpSocket* socket);
    void start(QTcpSocket* socket, const Answer& answer);
    void feed(QTcpSocket* socket);

    QTcpServer m_server;
    Answer m_description;
    Answer m_document;
    QList<Answer> m_answers;
    int m_posts = 0;
};
