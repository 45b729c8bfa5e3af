/*
 * Runs a people load, and one update download, against a local server that sends oversized,
 * endless, nested, stalled or entity-laden answers. The builder functions describe an Answer, the
 * data table pairs answers with the expected ending, stored rows and time bound, and one test body
 * plays each row. A bad first answer or description must show the connection error and store
 * nothing, whereas a bad second page must raise "fault" and leave the first page stored. Each row
 * has its own server and window, and init() points the settings at them.
 */
#include "HostileServer.h"
#include "TestSupport.h"
#include "UnloadFixture.h"
#include "handler/majHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/sqlHandler.h"
#include "platform/Directories.h"
#include "platform/SoapClient.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ApplicationWindow.h"
#include "utils/PopUpUtils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

// Lets an Answer travel in a QVariant, which is how the test table stores its columns.
Q_DECLARE_METATYPE(HostileServer::Answer)

// A people load against a server that answers as a hostile one would:
// every case ends within its time-out with the event the user is told of,
// stores nothing of the answer that passed a limit, and keeps the memory
// of the process bounded.
namespace {
using Answer = HostileServer::Answer;
const QByteArray kEnvelopeStart = "<?xml version=\"1.0\"?><soap:Envelope "
                                  "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                  "<tns:MobilePersonneResponse xmlns:tns=\"Tovak:Kalvoro:ServicesKalvoro\">"
                                  "<tns:MobilePersonneResult><tns:ListePersonnes>";

// The three ways a load can end for the user. The table holds them as int, so values are cast on
// the way in and again when compared.
enum class Ending { Result, Fault, ConnectionError };

// Sorted by code, so the list can be compared with the expected one whatever the order of storing.
// A row reads like "K001|NOM".
QStringList storedNames() {
    QStringList out;
    for (const SqlRow& row : unloadQuery("SELECT CodePers, Nom FROM MB_PERSONNE ORDER BY CodePers").data)
        out << row.value(0).toString() + "|" + row.value(1).toString();
    return out;
}

// Peak resident memory of the process, in MiB.
qint64 peakResidentMiB() {
    // The VmHWM line gives the highest resident size so far in kB: "VmHWM:  204800 kB" loses its
    // first six characters, is trimmed and split, and 204800 / 1024 gives 200. The figure never
    // goes down during the life of the process.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return 0;
}

Answer ok(const QString& code) {
    return {200, "text/xml; charset=utf-8", HostileServer::peopleAnswer(code)};
}

// The people answer behind a document type declaration, without its own XML declaration.
Answer withDoctype(const QByteArray& doctype, const QByteArray& nom) {
    // An XML declaration may stand only at the very start of a document, so the one in the people
    // answer is cut off, up to and including its "?>", before the document type goes in front.
    QByteArray answer = HostileServer::peopleAnswer("K001", nom);
    answer = answer.mid(answer.indexOf("?>") + 2);
    return {200, "text/xml; charset=utf-8", doctype + answer};
}

Answer deep() {
    // The nesting, not the size, is the load here: 100000 levels would exhaust the stack of a
    // reader that calls itself for each level.
    return {200, "text/xml; charset=utf-8", HostileServer::nested(100000, kEnvelopeStart)};
}

// A name that never ends: reading stops at the size limit.
Answer endless() {
    // No length is announced, because an answer without end has none to give; the client learns of
    // the size only by counting what it receives.
    Answer a{200, "text/xml; charset=utf-8", kEnvelopeStart + "<tns:mbPersonne><tns:Nom>"};
    a.repeat = "lol ";
    a.repeatBytes = -1;
    a.announceLength = false;
    return a;
}

// 70 MiB of children with long names, announced whole.
Answer huge() {
    Answer a{200, "text/xml; charset=utf-8", kEnvelopeStart};
    a.repeat = "<tns:mbPersonne><tns:CodePers>X</tns:CodePers><tns:Nom>" + QByteArray(400, 'n') +
               "</tns:Nom></tns:mbPersonne>";
    // Dividing and multiplying again rounds down to whole children. One child is 482 bytes, so
    // 73400320 bytes become 152282 children or 73399924 bytes, and the tail follows a closed
    // element.
    a.repeatBytes = 70LL * 1024 * 1024 / a.repeat.size() * a.repeat.size();
    a.tail = "</tns:ListePersonnes></tns:MobilePersonneResult></tns:MobilePersonneResponse></soap:Body>"
             "</soap:Envelope>";
    return a;
}

// Empty elements, that cost the tree more than their text.
Answer tiny() {
    Answer a{200, "text/xml; charset=utf-8", kEnvelopeStart};
    a.repeat = "<a/>";
    // At four bytes each this makes 15728640 elements. The text stays under 64 MiB, so this row is
    // about what the parsed elements weigh rather than about the length of the answer.
    a.repeatBytes = 60LL * 1024 * 1024;
    a.tail = "</tns:ListePersonnes></tns:MobilePersonneResult></tns:MobilePersonneResponse></soap:Body>"
             "</soap:Envelope>";
    return a;
}

Answer stalled() {
    // Announces 100000 bytes, sends just the start of the envelope and then goes quiet, so the
    // client is left waiting for bytes it has been promised.
    Answer a{200, "text/xml; charset=utf-8", kEnvelopeStart};
    a.stall = true;
    a.contentLength = 100000;
    return a;
}
} // namespace

class TestHostileServer : public QObject {
    Q_OBJECT
    std::unique_ptr<HostileServer> server;
    // Declared after the server, and reset before it in cleanup().
    std::unique_ptr<ApplicationWindow> window;

private slots:
    // The tables of a people load are the unloading's.
    void initTestCase() { buildUnloadTables(); }
    void init() {
        handler::removeWsl();
        clearUnloadTables();
        server = std::make_unique<HostileServer>();
        QVERIFY(server->listen());
        // The genuine description is the default; a row with a description of its own replaces it
        // before the load starts.
        server->setDescription({200, "text/xml; charset=utf-8", server->realDescription()});
        parametreHandler settings;
        // Must follow listen() and be done for every row, since each row has a new server with its
        // own address.
        QVERIFY(settings.setParametre("PA_URL", server->baseUrl().toString()));
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
        // One child a page: the second answer is the second page.
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", "1"));
        window = openMainWindow();
    }
    void cleanup() {
        // The override is static: without this, the 500 ms of one row would apply to the rows
        // after it.
        SoapClient::setRequestTimeoutOverride(0);
        PopUpUtils::closeAllPopups();
        window.reset();
        server.reset();
    }

    void hostileAnswers_data() {
        QTest::addColumn<QByteArray>("description"); // empty: the real one
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("timeoutMs"); // 0: the exchanges' own 30 s
        QTest::addColumn<int>("ending");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("boundMs");

        const int error = int(Ending::ConnectionError), fault = int(Ending::Fault),
                  result = int(Ending::Result);
        // The two outcomes of a failed load: nothing stored when the first answer is bad, the
        // child of page one when a later page is.
        const QStringList none, first{"K001|NOM"};
        // A page without children ends a load whose pages were full.
        const Answer lastPage{200, "text/xml",
                              kEnvelopeStart + "</tns:ListePersonnes>"
                                               "</tns:MobilePersonneResult>"
                                               "</tns:MobilePersonneResponse>"
                                               "</soap:Body></soap:Envelope>"};
        // With one child a page, K001 and K002 each fill their page, so the load asks again and
        // the third, empty page ends it.
        const QList<Answer> normal{ok("K001"), ok("K002"), lastPage};
        QTest::newRow("deep first answer")
            << QByteArray() << QList<Answer>{deep()} << 0 << error << none << 5000;
        QTest::newRow("deep second page")
            << QByteArray() << QList<Answer>{ok("K001"), deep()} << 0 << fault << first << 5000;
        QTest::newRow("endless answer")
            << QByteArray() << QList<Answer>{ok("K001"), endless()} << 0 << fault << first << 15000;
        QTest::newRow("70 MiB answer")
            << QByteArray() << QList<Answer>{huge()} << 0 << error << none << 15000;
        QTest::newRow("60 MiB of empty elements")
            << QByteArray() << QList<Answer>{ok("K001"), tiny()} << 0 << fault << first << 15000;
        // Here the time-out itself is under test, so 500 ms replace the usual wait and the row can
        // end well within its 5 seconds.
        QTest::newRow("stalled answer")
            << QByteArray() << QList<Answer>{ok("K001"), stalled()} << 500 << fault << first << 5000;
        // A document type declaration is refused before its entities are
        // read: the first answer fails as any unreadable one.
        QTest::newRow("billion laughs")
            << QByteArray()
            << QList<Answer>{withDoctype(HostileServer::billionLaughsDoctype(), "&l9;"), lastPage} << 0
            << error << none << 5000;
        QTest::newRow("billion laughs second page")
            << QByteArray()
            << QList<Answer>{ok("K001"), withDoctype(HostileServer::billionLaughsDoctype(), "&l9;")} << 0
            << fault << first << 5000;
        // The answer after it is an empty page. Were the first one accepted, the load would reach
        // that page and end in "result", which this row does not allow.
        QTest::newRow("file entity") << QByteArray()
                                     << QList<Answer>{withDoctype(
                                                          "<!DOCTYPE soap:Envelope [<!ENTITY x SYSTEM "
                                                          "\"file:///etc/passwd\">]>",
                                                          "&x;"),
                                                      lastPage}
                                     << 0 << error << none << 5000;
        // The description is what fails here. The answers behind it are good ones, so they cannot
        // be the cause of the error.
        QTest::newRow("deep description")
            << HostileServer::nested(100000) << normal << 0 << error << none << 5000;
        // White space before the root element is allowed in XML, so these 5242880 spaces make a
        // document that is well formed and merely big.
        QTest::newRow("huge description")
            << QByteArray(5 * 1024 * 1024, ' ') + "<a/>" << normal << 0 << error << none << 5000;
        QTest::newRow("normal load") << QByteArray() << normal << 0 << result
                                     << QStringList{"K001|NOM", "K002|NOM"} << 5000;
    }
    void hostileAnswers() {
        QFETCH(QByteArray, description);
        QFETCH(QList<Answer>, answers);
        QFETCH(int, timeoutMs);
        QFETCH(int, ending);
        QFETCH(QStringList, stored);
        QFETCH(int, boundMs);
        // An empty column keeps the real description that init() has set.
        if (!description.isEmpty())
            server->setDescription({200, "text/xml; charset=utf-8", description});
        server->setAnswers(answers);
        SoapClient::setRequestTimeoutOverride(timeoutMs);

        personneHandler people;
        int results = 0, faults = 0;
        people.addEventListener("result", [&](Event&) { ++results; });
        people.addEventListener("fault", [&](Event&) { ++faults; });
        QElapsedTimer clock;
        clock.start();
        QDateTime day(QDate(2027, 1, 4), QTime(0, 0));
        people.loadWbsData("TAB1", {day}, {});
        // Stops at the first sign of an ending of whatever kind; which one it was is compared
        // afterwards, so a wrong ending fails at once instead of using up the bound.
        QVERIFY2(waitUntil([&] { return results + faults > 0 || isConnectionErrorShown(); }, boundMs),
                 "the load did not end in time");
        const qint64 took = clock.elapsed();
        // Gives events still queued the chance to arrive, so that an ending reported twice, or as
        // both "result" and "fault", shows in the counts below.
        QCoreApplication::processEvents();

        QCOMPARE(results, ending == int(Ending::Result) ? 1 : 0);
        QCOMPARE(faults, ending == int(Ending::Fault) ? 1 : 0);
        QCOMPARE(isConnectionErrorShown(), ending == int(Ending::ConnectionError));
        QCOMPARE(storedNames(), stored);
        const QString names = storedNames().join(' ');
        // "lol" is the text of the endless name, and "root" would come from the password file that
        // the file entity names: neither may have reached the table.
        QVERIFY(!names.contains("lol") && !names.contains("root"));
        const qint64 peak = peakResidentMiB();
        qInfo("%s: %lld ms, peak resident %lld MiB", QTest::currentDataTag(), took, peak);
        // The server lives in this same process and the peak carries over from earlier rows, so
        // the bound covers both sides of all exchanges so far.
        QVERIFY2(peak < 768, qPrintable(QString("peak resident %1 MiB").arg(peak)));
    }

    // An update download that stops sending ends after the stall time, in
    // "ioError", without a file.
    void stalledDownload() {
        // Half of the announced 10000 bytes arrive, then nothing more.
        Answer half{200, "application/octet-stream", QByteArray(5000, 'p')};
        half.stall = true;
        half.contentLength = 10000;
        server->setDocument(half);
        SoapClient::setRequestTimeoutOverride(500);
        majHandler maj;
        maj.base = "KALVORO";
        maj.SchemaDos = "KAL";
        maj.NumDos = "APPLIS";
        maj.NumPiece = "12";
        maj.newSize = 10000;
        maj.nomFichier = "pointage-9.deb";
        QStringList errors;
        int complete = 0;
        maj.addEventListener(majHandler::IO_ERROR,
                             [&](Event& e) { errors << static_cast<ErrorTextEvent&>(e).text(); });
        maj.addEventListener(majHandler::COMPLETE, [&](Event&) { ++complete; });
        QVERIFY(maj.loadFile(maj.newRowID));
        QVERIFY(waitUntil([&] { return !errors.isEmpty() || complete; }, 5000));
        QCOMPARE(complete, 0);
        // The 500 ms set above come back in the message as 0.5 s. Comparing the whole list also
        // proves that the error was told once.
        QCOMPARE(errors, QStringList{"aucun octet reçu en 0.5 s"});
        QVERIFY(!QFile::exists(Directories::documentsFile("pointage-9.deb")));
        // Looks at the whole folder, so a partial file left under another name would be found too.
        QCOMPARE(QDir(Directories::documentsDirectory()).entryList(QDir::Files), QStringList());
    }
};

POINTAGE_TEST_MAIN(TestHostileServer)
#include "tst_hostileserver.moc"
