/*
 * Drives a SoapClient over HTTP against a simulated server and checks both the events that come
 * out and the requests the server recorded. A call returns at once, so a test starts it, spins in
 * waitUntil until a Recorder has counted the expected results or faults, and only then compares. A
 * Recorder has to be attached before the call it is to observe. The type registry and the log sink
 * are static and set up once, while the server is new for each test row and the static time-out
 * override is put back around each row.
 */
#include "SimulatorFixture.h"
#include "TestSupport.h"

#include "handler/logHandler.h"
#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapLoadEvent.h"
#include "platform/SoapNode.h"
#include "platform/SoapResultEvent.h"
#include "platform/SoapTypeRegistry.h"
#include "platform/XmlElements.h"

#include <QTemporaryDir>
#include <vector>

namespace {
// Has to equal the targetNamespace the simulator publishes: record registration, the expected
// element names and the expected SOAPAction values are all built on it.
const QString kNs = QStringLiteral("Tovak:Kalvoro:ServicesKalvoro");

// Small records standing for the exchanges' own, decoded the way they will be.
struct Erreur {
    QString CodeRetour, LibelleErreur;
    // The braces fill the fields in declaration order. Both are strings, so swapping them, here or
    // in the struct, would still compile.
    static Erreur fromSoap(const SoapNode& n) { return {n.text("CodeRetour"), n.text("LibelleErreur")}; }
};
// Decoded by value, while Critere and ParametreResponse are decoded into shared pointers, so one
// answer exercises both forms.
struct Restriction {
    QString CodeRestri, LibelleRestri;
    static Restriction fromSoap(const SoapNode& n) { return {n.text("CodeRestri"), n.text("LibelleRestri")}; }
};
struct Critere {
    QString CodeCritere;
    qint32 ordre = 0;
    QList<Restriction> listeRestri;
    // Returns a shared pointer, so whoever reads a list of these must ask for
    // list<std::shared_ptr<Critere>>, as ParametreResponse does.
    static std::shared_ptr<Critere> fromSoap(const SoapNode& n) {
        auto c = std::make_shared<Critere>();
        c->CodeCritere = n.text("CodeCritere");
        c->ordre = n.toInt("ordre");
        // A list inside an element of another list: decoding ListeCriteres comes back here for
        // each criterion.
        c->listeRestri = n.list<Restriction>("listeRestri");
        return c;
    }
};
struct ParametreResponse {
    QString CodeTab, LibelleUtilisateur;
    qint32 HauteurLigne = 0, DecallageCharg = 0;
    // Filled from as<Erreur>(), which may yield nothing. An answer without trouble still carries
    // the record, with CodeRetour "0", so its presence alone does not mean failure.
    std::optional<Erreur> Erreurs;
    QList<std::shared_ptr<Critere>> ListeCriteres;
    QStringList kinds;
    static std::shared_ptr<ParametreResponse> fromSoap(const SoapNode& n) {
        auto r = std::make_shared<ParametreResponse>();
        r->CodeTab = n.text("CodeTab");
        r->LibelleUtilisateur = n.text("LibelleUtilisateur");
        r->HauteurLigne = n.toInt("HauteurLigne");
        r->DecallageCharg = n.toInt("DecallageCharg");
        r->Erreurs = n.as<Erreur>("Erreurs");
        r->ListeCriteres = n.list<std::shared_ptr<Critere>>("ListeCriteres");
        // These entries have no registered record type, so the children are walked by hand and
        // only the Code text of each is kept, in document order.
        for (const SoapNode& k : n.child("ListStructureInfosComp").children())
            r->kinds << k.text("Code");
        return r;
    }
};

// Keeps copies of the events, because a test looks at them after waitUntil, when the dispatch that
// lent the reference is over. The listeners capture this and are not removed here, so a Recorder
// must stay where it was built and the client must deliver nothing more once it is gone.
struct Recorder {
    explicit Recorder(SoapClient& client) {
        // The cast relies on whatever is dispatched under RESULT being a SoapResultEvent; the same
        // holds for FAULT and SoapFaultEvent below.
        client.addEventListener(SoapResultEvent::RESULT,
                                [this](Event& e) { results.push_back(static_cast<SoapResultEvent&>(e)); });
        client.addEventListener(SoapFaultEvent::FAULT,
                                [this](Event& e) { faults.push_back(static_cast<SoapFaultEvent&>(e)); });
        client.addEventListener(SoapLoadEvent::LOAD, [this](Event&) { ++loads; });
    }
    // Counts finished calls whichever way they ended, leaving load events out. Waiting on it
    // rather than on results lets an unexpected fault end the wait at once, and the comparison
    // that follows then shows it.
    int events() const { return static_cast<int>(results.size() + faults.size()); }
    std::vector<SoapResultEvent> results;
    std::vector<SoapFaultEvent> faults;
    int loads = 0;
};

// One argument for a call: call() takes a list of arguments, which is why the callers put this map
// in braces.
QVariantMap request(const QString& code) {
    return {{"CodeTab", code}};
}

// Builds one filter criterion. criterion("GRP", {"PET"}) gives CodeCritere "GRP" and Restrictions
// holding one record with CodeRestri "PET"; with no values, Restrictions is still there as an
// empty list.
QVariantMap criterion(const QString& code, const QStringList& values) {
    QVariantList chosen;
    for (const QString& v : values)
        chosen << QVariantMap{{"CodeRestri", v}};
    return {{"CodeCritere", code}, {"Restrictions", chosen}};
}
} // namespace

// Qt Test runs init() and cleanup() around each data row as well as around each plain test, so
// injected faults, recorded requests and credentials set on the server end with the row that made
// them.
class TestSoapClient : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;

    // Fetches the description with a plain GET, hands over its text and pumps events until the
    // client is ready. QVERIFY returns without a value and so cannot be used here; a load that
    // does not finish in time is reported as a null pointer.
    std::shared_ptr<SoapClient> loadedClient() {
        auto client = std::make_shared<SoapClient>();
        const HttpAnswer wsdl = httpGet(server->descriptionUrl());
        client->loadWsdlText(wsdl.body);
        if (!waitUntil([&] { return client->isLoaded(); }))
            return nullptr;
        return client;
    }

private slots:
    // Sink and registry belong to the class, not to a client, so setting them once serves the
    // clients of all tests.
    void initTestCase() {
        // The traffic goes to the web-service log, as the handler base sends it.
        SoapClient::setTrafficSink(
            [](const QString& level, const QString& message) {
                // The tests on headers read this log back through webServiceLogMessages(), so
                // their checks on what is logged depend on this sink being in place.
                logHandler::getInstance()->wbs(level, message);
            },
            [](const QString& level, QStringView head, const SoapClient::TrafficPieces& nextPiece) {
                logHandler::getInstance()->wbs(level, head, nextPiece);
            });
        // Records are found by namespace and schema type name, not by the C++ name:
        // mbRestrCritere, for instance, is decoded by Restriction.
        SoapTypeRegistry& r = SoapTypeRegistry::instance();
        r.registerClass<ParametreResponse>(kNs, "MobileParametreResponse");
        r.registerClass<Erreur>(kNs, "mbPointageErreur");
        r.registerClass<Critere>(kNs, "mbCritere");
        r.registerClass<Restriction>(kNs, "mbRestrCritere");
        // The list elements are registered by their exact spelling; one starts with a capital and
        // the other does not.
        r.registerList(kNs, "ListeCriteres");
        r.registerList(kNs, "listeRestri");
    }

    void init() {
        server = startSimulator(smallScenario());
        QVERIFY(server);
        // The override is static and reaches every client. 0 means no override, which leaves the
        // client its own 30000 ms, as noAnswerEndsAtTheTimeOut checks.
        SoapClient::setRequestTimeoutOverride(0);
    }
    // Runs after a failed test too, so a row that stops halfway cannot leave a shortened time-out
    // behind. The clients are locals of the tests and are gone by the time the server is.
    void cleanup() {
        SoapClient::setRequestTimeoutOverride(0);
        server.reset();
    }

    // Goes through loadWsdlFile, whereas loadedClient() goes through loadWsdlText, so the
    // description is first written to a temporary file.
    void readsTheServiceFromItsDescription() {
        SoapClient client;
        Recorder seen(client);
        const QByteArray wsdl = httpGet(server->descriptionUrl()).body;
        // Deletes its content when it goes out of scope, so it has to outlive the load, which ends
        // only at the waitUntil below.
        QTemporaryDir dir;
        const QString path = dir.filePath("pointage.wsdl");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wsdl);
        // Closing flushes the buffered bytes; the client opens the file by its path and could
        // otherwise find it incomplete.
        file.close();
        client.loadWsdlFile(path);
        // The loading state is visible as soon as the call returns, although nothing has been
        // announced yet.
        QVERIFY(client.isLoading());
        QCOMPARE(seen.loads, 0); // delivered later, never inside the call
        QVERIFY(waitUntil([&] { return seen.loads == 1; }));
        const auto d = client.description();
        QCOMPARE(client.endpoint(), server->endpointUrl());
        QCOMPARE(d->targetNamespace(), kNs);
        // The number of operations in the simulator's description; adding one there means changing
        // it here.
        QCOMPARE(d->operations().size(), 7);
        const WsdlDescription::Operation* op = d->operation("MobilePersonne");
        QVERIFY(op && op->isDocumentLiteral());
        // Here the action is the namespace, a slash and the operation name. That is this
        // description's choice, not a rule of the client.
        QCOMPARE(op->soapAction, kNs + "/MobilePersonne");
        QCOMPARE(op->inputElement, (XmlName{kNs, "MobilePersonne"}));
        QCOMPARE(op->outputElement, (XmlName{kNs, "MobilePersonneResponse"}));
    }

    // Each row fails at a different depth: well-formed XML that is something else, XML that breaks
    // off, no text at all, and a proper definitions root without a port to call.
    void aTextThatIsNoDescriptionFails_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("html page") << QByteArray(
            "<html><body><h1>401 Authorization Required</h1></body></html>");
        QTest::newRow("not xml") << QByteArray("<?xml version=\"1.0\"?><definitions><oops>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no soap port") << QByteArray("<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                                                    "targetNamespace=\"urn:x\"/>");
    }
    // A bad description is reported through the fault listener, not by loadWsdlText itself, and it
    // settles the call that was waiting for it as well.
    void aTextThatIsNoDescriptionFails() {
        QFETCH(QByteArray, text);
        auto client = std::make_shared<SoapClient>();
        Recorder seen(*client);
        client->loadWsdlText(text);
        client->call("MobileParametre", {request("TAB1")}); // waits for the description, then is dropped
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        QCOMPARE(seen.loads, 0);
        // One fault at this point, of kind Description: the waiting call has not added one of its
        // own.
        QCOMPARE(seen.faults.size(), size_t(1));
        QCOMPARE(seen.faults.front().kind(), SoapFaultEvent::Kind::Description);
        QVERIFY(!client->isLoaded());
        // The simulator is up and would have answered, so a count of 0 shows the call never left
        // the client.
        QCOMPARE(server->callCount("MobileParametre"), 0);
    }

    // An unreadable path is reported like an unreadable text: loadWsdlFile returns normally and a
    // Description fault follows as an event.
    void missingDescriptionFileFails() {
        SoapClient client;
        Recorder seen(client);
        client.loadWsdlFile(QStringLiteral("/nonexistent/pointage.wsdl"));
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        QCOMPARE(seen.faults.front().kind(), SoapFaultEvent::Kind::Description);
    }

    // Follows one answer from the wire to the records: the registry picks ParametreResponse for
    // the answer element, whose fromSoap then pulls in the error record and the nested lists.
    void decodesTheAnswerIntoRegisteredRecords() {
        auto client = loadedClient();
        QVERIFY(client);
        Recorder seen(*client);
        const quint64 id = client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        QCOMPARE(seen.faults.size(), size_t(0));
        const SoapResultEvent& ev = seen.results.front();
        // The id returned by call() comes back in the event, which is how a listener tells several
        // calls apart.
        QCOMPARE(ev.callId(), id);
        QCOMPARE(ev.operation(), QStringLiteral("MobileParametre"));
        // The payload has the type that fromSoap returns, here a shared pointer, and resultAs
        // gives a pointer to it. Hence two checks: the payload is of that type, and the record
        // exists.
        const auto* answer = ev.resultAs<std::shared_ptr<ParametreResponse>>();
        QVERIFY(answer && *answer);
        // Refers to the record owned by the event stored in the Recorder, so it stays valid while
        // seen does.
        const ParametreResponse& r = **answer;
        QCOMPARE(r.CodeTab, QStringLiteral("TAB1"));
        QCOMPARE(r.LibelleUtilisateur, QStringLiteral("Animatrice"));
        QCOMPARE(r.HauteurLigne, 2); // 2.9 cut toward zero
        QCOMPARE(r.DecallageCharg, 1);
        // The error record is present on success as well; its code "0" is what says that all went
        // well.
        QVERIFY(r.Erreurs.has_value());
        QCOMPARE(r.Erreurs->CodeRetour, QStringLiteral("0"));
        QCOMPARE(r.kinds, QStringList{"SANTE"});
        QCOMPARE(r.ListeCriteres.size(), 1);
        QCOMPARE(r.ListeCriteres.first()->CodeCritere, QStringLiteral("GRP"));
        QCOMPARE(r.ListeCriteres.first()->ordre, 1);
        QStringList values;
        for (const Restriction& v : r.ListeCriteres.first()->listeRestri)
            values << v.CodeRestri + "=" + v.LibelleRestri;
        // The lists keep the order of the answer, so the comparison is on sequence and not just on
        // content.
        QCOMPARE(values, (QStringList{"GRA=Les Grands", "PET=Les Petits"}));
        // The XML of the answer comes along in every format.
        QCOMPARE(XmlElements::localName(ev.xml()), QStringLiteral("MobileParametreResponse"));
    }

    // The enum goes through the table as an int, which spares it a metatype declaration; the test
    // casts it back.
    void codeRetourAnswersAreResults_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("code");
        QTest::newRow("database out of reach") << int(SimulatedServer::Fault::CodeRetour1) << "1";
        QTest::newRow("unknown tablet") << int(SimulatedServer::Fault::CodeRetour2) << "2";
    }
    // A CodeRetour other than "0" is still a proper answer at the SOAP level. It arrives as a
    // result, and a listener has to look into Erreurs to notice the failure.
    void codeRetourAnswersAreResults() {
        QFETCH(int, fault);
        QFETCH(QString, code);
        // The fault is tied to the operation, so fetching the description in the next line is not
        // touched by it.
        server->injectFault("MobileParametre", SimulatedServer::Fault(fault));
        auto client = loadedClient();
        Recorder seen(*client);
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        QCOMPARE(seen.results.size(), size_t(1));
        // Two dereferences: the first for the pointer resultAs gives, the second for the shared
        // pointer that is the payload.
        const auto& r = **seen.results.front().resultAs<std::shared_ptr<ParametreResponse>>();
        QVERIFY(r.CodeTab.isEmpty());
        QCOMPARE(r.Erreurs->CodeRetour, code);
    }

    // No fault is injected here: the scenario's own data makes the server answer "2" for a tablet
    // it does not have.
    void anUnknownTabletCodeGivesCodeRetour2() {
        auto client = loadedClient();
        Recorder seen(*client);
        client->call("MobileParametre", {request("INCONNU")});
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        QCOMPARE((*seen.results.front().resultAs<std::shared_ptr<ParametreResponse>>())->Erreurs->CodeRetour,
                 QStringLiteral("2"));
    }

    // Three people at two per page: page 1 brings DUBOIS and MARTIN, page 2 only PETIT. Both pages
    // go through one client.
    void answersAsXmlAndPagesOnOneClient() {
        auto client = loadedClient();
        // The format is chosen by operation name; for this one the payload is then an XmlElement
        // instead of a registered record.
        client->setResultFormat("MobilePersonne", SoapClient::ResultFormat::Xml);
        Recorder seen(*client);
        const QVariantList days{QDateTime(QDate(2027, 1, 4), QTime(0, 0), Qt::UTC),
                                QDateTime(QDate(2027, 1, 5), QTime(0, 0), Qt::UTC)};
        QStringList names;
        for (int page = 1; page <= 2; ++page) {
            // callWith takes its arguments by name, here the single MobilePersonneRequest, where
            // call() takes them by position.
            client->callWith("MobilePersonne", {{"MobilePersonneRequest", QVariantMap{{"CodeTab", "TAB1"},
                                                                                      {"ListeDates", days},
                                                                                      {"Page", page},
                                                                                      {"TaillePage", 2}}}});
            // The count has to reach the page number before the loop goes on, so page 2 leaves
            // only after the answer to page 1.
            QVERIFY(waitUntil([&] { return seen.events() == page; }));
            // Points into the last stored event. The next answer may make the vector reallocate,
            // so the pointer is used up within this turn of the loop.
            const XmlElement* xml = seen.results.back().resultAs<XmlElement>();
            QVERIFY(xml);
            const XmlElement list = XmlElements::descendant(*xml, "ListePersonnes");
            QVERIFY(!list.isNull());
            for (const XmlElement& p : XmlElements::children(list))
                names << XmlElements::childText(p, "Nom");
        }
        QCOMPARE(names, (QStringList{"DUBOIS", "MARTIN", "PETIT"}));
        // The days left as UTC midnights, read back by the server as the same days.
        const auto calls = server->requests("MobilePersonne");
        QCOMPARE(calls.size(), 2);
        // The server kept the arguments as text, so this compares the written form itself, with
        // the Z that marks UTC. A shift to local time would show up here as another hour or day.
        QCOMPARE(calls.first().arguments.value("ListeDates").toList(),
                 (QVariantList{"2027-01-04T00:00:00Z", "2027-01-05T00:00:00Z"}));
        QCOMPARE(calls.last().arguments.value("Page").toString(), QStringLiteral("2"));
    }

    // The criterion holds a list of records within a list of records. If the inner list were lost
    // or misnamed the filter on "PET" would not apply as expected, which the totals of 1 and 2
    // would reveal.
    void encodesNestedListsAsTheSchemaSays() {
        auto client = loadedClient();
        client->setResultFormat("TotalJour", SoapClient::ResultFormat::Xml);
        Recorder seen(*client);
        client->call("TotalJour", {QVariantMap{{"CodeTab", "TAB1"},
                                               {"DateDebut", QDate(2027, 1, 4)},
                                               {"DateFin", QDate(2027, 1, 5)},
                                               {"CritereParent", QVariantList{criterion("GRP", {"PET"})}}}});
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        QStringList totals;
        // left(10) keeps the year, month and day of aDate and drops any time behind them, giving
        // entries such as "2027-01-04:1".
        for (const XmlElement& d : XmlElements::children(
                 XmlElements::descendant(*seen.results.front().resultAs<XmlElement>(), "ListeDates")))
            totals << XmlElements::childText(d, "aDate").left(10) + ":" + XmlElements::childText(d, "total");
        QCOMPARE(totals, (QStringList{"2027-01-04:1", "2027-01-05:2"}));
    }

    // Two calls on one client, the first with no headers set and the second after setHeaders, show
    // what the client sends by itself and what the caller can replace.
    void sendsItsSoapActionAndTheHeadersSetOnIt() {
        auto client = loadedClient();
        Recorder seen(*client);
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 1; }));
        SimulatedServer::Request r = server->requests("MobileParametre").last();
        // The double quotes are part of the header's value, not just of this string.
        QCOMPARE(r.soapAction, QByteArray("\"" + kNs.toUtf8() + "/MobileParametre\""));
        QCOMPARE(r.contentType, QByteArray("text/xml; charset=utf-8"));
        QVERIFY(r.authorization.isEmpty());

        // Basic authentication as the handlers set it: the form type replaces the SOAP one.
        const QByteArray secret = "s3cr3t-Pa55";
        const QByteArray credentials = "Basic " + QByteArray("tovak:" + secret).toBase64();
        server->setBasicAuthentication("tovak", secret);
        // Headers set after a call apply to the later ones. Content-Type takes the place of the
        // client's own, while SOAPAction, which is not in the map, is still sent.
        client->setHeaders(
            {{"Authorization", credentials}, {"Content-Type", "application/x-www-form-urlencoded"}});
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 2; }));
        QCOMPARE(seen.results.size(), size_t(2));
        r = server->requests("MobileParametre").last();
        QVERIFY(r.authorized);
        QCOMPARE(r.contentType, QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.soapAction, QByteArray("\"" + kNs.toUtf8() + "/MobileParametre\""));

        // The log must show that the call was made and that the header was there, but neither the
        // password nor its encoded form.
        const QString log = webServiceLogMessages().join('\n');
        QVERIFY(log.contains("Appel MobileParametre"));
        QVERIFY(log.contains("Authorization: (masqué)"));
        QVERIFY(!log.contains(QString::fromLatin1(secret)));
        // mid(6) drops the six characters of "Basic " and leaves the Base64 text, which decodes
        // straight back to the password and so must not be logged either.
        QVERIFY(!log.contains(QString::fromLatin1(credentials.mid(6))));
    }

    // Pairs each way the server can fail with the kind of fault the listener should see; times
    // says how many requests in a row the server spoils.
    void faultsOfEveryKindReachTheFaultListener_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("times");
        using F = SimulatedServer::Fault;
        using K = SoapFaultEvent::Kind;
        QTest::newRow("http 500") << int(F::Http500) << int(K::Http) << 1;
        // Its HTTP status is 500 as well, as aServerFaultCarriesItsCodeAndText shows, but the
        // fault in the body takes precedence over the status and makes the kind Soap, not Http.
        QTest::newRow("soap fault") << int(F::SoapFault) << int(K::Soap) << 1;
        QTest::newRow("malformed xml") << int(F::MalformedXml) << int(K::BadAnswer) << 1;
        QTest::newRow("cut answer") << int(F::CutAnswer) << int(K::Transport) << 1;
        QTest::newRow("closed connection")
            << int(F::Drop) << int(K::Transport) << 3; // the network layer retries
        QTest::newRow("html page") << int(F::NotWsdl) << int(K::BadAnswer) << 1;
    }
    void faultsOfEveryKindReachTheFaultListener() {
        QFETCH(int, fault);
        QFETCH(int, kind);
        QFETCH(int, times);
        // The 0 lets no request through before the fault starts. With Drop and times 3, the
        // repeated attempts for one call are dropped as well, where a single drop would be hidden
        // by a retry.
        server->injectFault("MobileParametre", SimulatedServer::Fault(fault), 0, times);
        auto client = loadedClient();
        Recorder seen(*client);
        const quint64 id = client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        QCOMPARE(seen.results.size(), size_t(0));
        // Compared as numbers because the table holds the kind as an int.
        QCOMPARE(int(seen.faults.front().kind()), kind);
        QCOMPARE(seen.faults.front().callId(), id);
        QVERIFY(seen.faults.front().toString().contains("MobileParametre"));
        // The fault was for one call only: the next one is answered.
        server->clearFaults();
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 2; }));
        QCOMPARE(seen.results.size(), size_t(1));
    }

    // Code and text are taken from the envelope the server sent, and the HTTP status is kept
    // beside them.
    void aServerFaultCarriesItsCodeAndText() {
        server->injectFault("MobileParametre", SimulatedServer::Fault::SoapFault);
        auto client = loadedClient();
        Recorder seen(*client);
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        const SoapFaultEvent& f = seen.faults.front();
        QCOMPARE(f.faultCode(), QStringLiteral("soap:Server"));
        QCOMPARE(f.faultString(), QStringLiteral("Erreur du service MobileParametre"));
        QCOMPARE(f.httpStatus(), 500);
    }

    // Both refusals come back as events on the same client, and the first does not stop it from
    // making the second call.
    void aRefusedConnectionAndAnAuthenticationRefusalAreFaults() {
        auto client = loadedClient();
        Recorder seen(*client);
        // Set only once the client is loaded, since fetching the description needs the server to
        // accept connections.
        server->setRefusingConnections(true);
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 1; }));
        QCOMPARE(seen.faults.back().kind(), SoapFaultEvent::Kind::Transport);
        server->setRefusingConnections(false);

        // The client has been given no credentials, so the server turns the call down with 401.
        // That is an answer, hence kind Http and not Transport.
        server->setBasicAuthentication("tovak", "secret");
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 2; }));
        QCOMPARE(seen.faults.back().kind(), SoapFaultEvent::Kind::Http);
        QCOMPARE(seen.faults.back().httpStatus(), 401);
    }

    void noAnswerEndsAtTheTimeOut() {
        auto client = loadedClient();
        QCOMPARE(client->effectiveTimeoutMs(), 30000);
        // The client already exists, yet the new value applies to it: the override is looked up
        // when needed and not copied at construction.
        SoapClient::setRequestTimeoutOverride(300);
        QCOMPARE(client->effectiveTimeoutMs(), 300);
        server->injectFault("MobileParametre", SimulatedServer::Fault::Hang);
        Recorder seen(*client);
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() > 0; }));
        QCOMPARE(seen.faults.front().kind(), SoapFaultEvent::Kind::Timeout);
        // A call that timed out is also taken off the pending ones, not merely reported.
        QCOMPARE(client->pendingCalls(), 0);
        // The server is still holding the connection it never answered, so it is let go before
        // cleanup() takes the server down.
        server->releaseHungConnections();
    }

    void aFaultOnALaterPageFollowsTheEarlierAnswers() {
        // The 2 lets two requests through, so pages 1 and 2 are answered and page 3 meets the 500.
        server->injectFault("MobilePersonne", SimulatedServer::Fault::Http500, 2);
        auto client = loadedClient();
        client->setResultFormat("MobilePersonne", SoapClient::ResultFormat::Xml);
        Recorder seen(*client);
        // Each page leaves once the previous answer arrived, as the load does.
        client->addEventListener(SoapResultEvent::RESULT, [&](Event& e) {
            // The call id doubles as the page number: a new client numbers its calls from 1 and
            // this test makes no others. The answer to call 1 sends page 2, the answer to call 2
            // sends page 3, and the test below page 3 would stop the chain there.
            const int page = int(static_cast<SoapResultEvent&>(e).callId());
            if (page < 3)
                client->call("MobilePersonne", {QVariantMap{{"CodeTab", "TAB1"},
                                                            {"ListeDates", QVariantList{QDate(2027, 1, 4)}},
                                                            {"Page", page + 1},
                                                            {"TaillePage", 1}}});
        });
        // Only the first page is sent from the test itself; the listener above sends the others
        // from inside the event dispatch.
        client->call("MobilePersonne", {QVariantMap{{"CodeTab", "TAB1"},
                                                    {"ListeDates", QVariantList{QDate(2027, 1, 4)}},
                                                    {"Page", 1},
                                                    {"TaillePage", 1}}});
        QVERIFY(waitUntil([&] { return !seen.faults.empty(); }));
        QCOMPARE(seen.results.size(), size_t(2));
        QCOMPARE(seen.faults.front().callId(), quint64(3));
        // Three requests for three pages: the 500 was not tried again.
        QCOMPARE(server->callCount("MobilePersonne"), 3);
    }

    // Calls made while the description is loading are held back and then judged against it: the
    // known operation is sent, the unknown one becomes a Call fault.
    void callsWaitForTheDescriptionAndUnknownOperationsFail() {
        auto client = std::make_shared<SoapClient>();
        Recorder seen(*client);
        client->loadWsdlText(httpGet(server->descriptionUrl()).body);
        client->call("MobileParametre", {request("TAB1")});
        client->call("Inexistante", {});
        QVERIFY(waitUntil([&] { return seen.events() == 2; }));
        // This Recorder was attached before the load began, so it sees the load event too.
        QCOMPARE(seen.loads, 1);
        QCOMPARE(seen.faults.front().kind(), SoapFaultEvent::Kind::Call);
        QCOMPARE(seen.results.size(), size_t(1));

        // Nothing is loading here, so there is nothing to wait for: the call fails with kind Call,
        // again as an event.
        SoapClient unloaded;
        Recorder none(unloaded);
        unloaded.call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return none.events() == 1; }));
        QCOMPARE(none.faults.front().kind(), SoapFaultEvent::Kind::Call);
    }

    // The same call is redirected twice, first back to its own endpoint and then to another host
    // name, and only the first redirect is followed.
    void redirectsAreFollowedOnlyToTheSameOrigin() {
        auto client = loadedClient();
        Recorder seen(*client);
        SimulatedServer::FaultRule same;
        same.target = "MobileParametre";
        same.fault = SimulatedServer::Fault::Redirect;
        same.location = server->endpointUrl();
        server->injectFault(same);
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 1; }));
        QCOMPARE(seen.results.size(), size_t(1));
        // Two requests for one call: the one answered with the redirect and the one that followed
        // it.
        QCOMPARE(server->callCount("MobileParametre"), 2);

        // The copy differs only in its location. The port is the same, but another host name
        // already makes it another origin.
        SimulatedServer::FaultRule other = same;
        other.location = QUrl(QStringLiteral("http://localhost:%1/ailleurs").arg(server->port()));
        server->injectFault(other);
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 2; }));
        QCOMPARE(seen.faults.size(), size_t(1));
        QCOMPARE(seen.faults.front().faultCode(), QStringLiteral("Client.Redirect"));
        // Had the client gone to the second location, the last recorded path would be /ailleurs.
        QCOMPARE(server->requests().last().path, SimulatedServer::kDescriptionPath);
    }

    // The address to call comes from the description, so it can differ from the one the
    // credentials were meant for. The client compares the two and leaves the header out when they
    // do not match.
    void authorizationStaysWithItsOrigin() {
        // A server that publishes its own host alias gets the calls without credentials.
        server->setAdvertisedEndpoint(QUrl(QStringLiteral("http://localhost:%1%2")
                                               .arg(server->port())
                                               .arg(SimulatedServer::kDescriptionPath)));
        // The advertised endpoint must be set before this, as the client takes its endpoint from
        // the description it loads here.
        auto client = loadedClient();
        Recorder seen(*client);
        client->restrictAuthorizationTo(server->baseUrl());
        client->setHeaders({{"Authorization", "Basic " + QByteArray("tovak:pw").toBase64()}});
        QVERIFY(client->withholdsAuthorization());
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 1; }));
        // Withholding the header does not hold back the call: it is sent without credentials and
        // answered.
        QCOMPARE(seen.results.size(), size_t(1));
        QVERIFY(server->requests("MobileParametre").last().authorization.isEmpty());
        QVERIFY(webServiceLogMessages().join('\n').contains("En-tête Authorization non envoyé"));

        // Back on the origin named in restrictAuthorizationTo, the header goes out again without
        // being set a second time.
        client->setEndpoint(server->endpointUrl());
        QVERIFY(!client->withholdsAuthorization());
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return seen.events() == 2; }));
        QVERIFY(!server->requests("MobileParametre").last().authorization.isEmpty());
    }

    // The listener lets go of the test's only shared pointer in the middle of the dispatch. The
    // line after the reset still uses the lambda's captures, so the listener has to stay alive
    // until it returns.
    void aListenerMayDropTheClient() {
        auto client = loadedClient();
        bool called = false;
        client->addEventListener(SoapResultEvent::RESULT, [&](Event&) {
            client.reset();
            called = true;
        });
        client->call("MobileParametre", {request("TAB1")});
        QVERIFY(waitUntil([&] { return called; }));
        QVERIFY(!client);
    }

    // Three records go out under the one key Pointage. The server counts two as handled and
    // returns one error entry.
    void unloadedRecordsTravelAsRepeatedRecords() {
        auto client = loadedClient();
        Recorder seen(*client);
        QVariantList batch;
        // Entered as UTC, so it is expected on the server as 2027-01-04T08:05:10Z. The date and
        // hour given as strings in the same record are sent as text.
        const QDateTime entered(QDate(2027, 1, 4), QTime(8, 5, 10), Qt::UTC);
        for (const char* person : {"E1", "E2", "E9"})
            batch << QVariantMap{{"DatePointage", "04/01/2027"},
                                 {"DateComplete", entered},
                                 {"HeurePointage", "08:05:10"},
                                 {"NumeroIndividu", person},
                                 {"CodeActivite", "CANT"},
                                 {"CodeElement", "REPAS"},
                                 {"CodeCreneau", 0},
                                 {"HeureDebut", 0},
                                 {"HeureFin", 0},
                                 {"IndicPresenceAbsence", "O"}};
        client->setResultFormat("TraitePointages", SoapClient::ResultFormat::Xml);
        client->call("TraitePointages", {QVariantMap{{"Origine", "TAB1"}, {"Pointage", batch}}});
        QVERIFY(waitUntil([&] { return seen.events() == 1; }));
        const QList<QVariantMap> received = server->receivedPointages();
        QCOMPARE(received.size(), 3);
        // Origine is given once, beside the batch, but the simulator shows it on the single
        // records it received.
        QCOMPARE(received.first().value("Origine").toString(), QStringLiteral("TAB1"));
        QCOMPARE(received.first().value("DateComplete").toString(), QStringLiteral("2027-01-04T08:05:10Z"));
        QCOMPARE(received.last().value("NumeroIndividu").toString(), QStringLiteral("E9"));
        const XmlElement answer = *seen.results.front().resultAs<XmlElement>();
        QCOMPARE(XmlElements::childText(XmlElements::descendant(answer, "TraitePointagesResult"),
                                        "NombrePointagesTraites"),
                 QStringLiteral("2"));
        // QString comparison treats null and empty alike, so this holds whether the text is
        // missing or merely empty.
        QCOMPARE(XmlElements::childText(XmlElements::descendant(answer, "ErreursTraitementPointages"),
                                        "LibelleErreur"),
                 QString());
        QCOMPARE(XmlElements::children(XmlElements::descendant(answer, "ErreursTraitementPointages")).size(),
                 1);
    }
};

POINTAGE_TEST_MAIN(TestSoapClient)
#include "tst_soapclient.moc"
