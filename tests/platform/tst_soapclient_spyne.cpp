/*
 * Starts one service process for the whole run and checks one exchange that is decoded and one
 * that the service refuses. Each test fetches the description, loads it into a new client, waits
 * until it is ready, and then waits up to 20 seconds for the event that ends its call. The records
 * here are decoded by value, so the payload is a plain Parametres and not a shared pointer.
 */
#include "SimulatorFixture.h"
#include "SpyneService.h"
#include "TestSupport.h"

#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapNode.h"
#include "platform/SoapResultEvent.h"
#include "platform/SoapTypeRegistry.h"

#include <QProcess>
#include <QRegularExpression>

// The SOAP client against a service whose description and envelopes spyne
// generates: the client must follow what the description says, not what
// our own simulator happens to do.
namespace {
const QString kNs = QStringLiteral("Tovak:Kalvoro:ServicesKalvoro");

struct Erreur {
    QString CodeRetour;
    static Erreur fromSoap(const SoapNode& n) { return {n.text("CodeRetour")}; }
};
struct Critere {
    QString CodeCritere;
    QStringList values;
    static Critere fromSoap(const SoapNode& n) {
        Critere c{n.text("CodeCritere"), {}};
        // Neither the list nor its entries are registered in this program, so they are read by
        // hand, in document order.
        for (const SoapNode& v : n.child("listeRestri").children())
            c.values << v.text("LibelleRestri");
        return c;
    }
};
struct Parametres {
    QString CodeTab, LibelleUtilisateur;
    qint32 HauteurLigne = 0;
    QString CodeRetour;
    QList<Critere> ListeCriteres;
    static Parametres fromSoap(const SoapNode& n) {
        // Positional initialisation: the values must follow the field order. The two empty braces
        // stand for CodeRetour and ListeCriteres, which are filled below.
        Parametres p{n.text("CodeTab"), n.text("LibelleUtilisateur"), n.toInt("HauteurLigne"), {}, {}};
        // Without an error record CodeRetour stays empty, which equals neither expected code, so a
        // missing record fails the test.
        if (auto e = n.as<Erreur>("Erreurs"))
            p.CodeRetour = e->CodeRetour;
        p.ListeCriteres = n.list<Critere>("ListeCriteres");
        return p;
    }
};
} // namespace

class TestSoapClientSpyne : public QObject {
    Q_OBJECT
    SpyneService service;
    // Known only once the service runs; the tests resolve the description's address against it.
    QUrl base;

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        base = service.baseUrl();

        // The schema names are those used in the simulator test, bound to other structs. Each test
        // is a program of its own, so the registrations do not meet.
        SoapTypeRegistry& r = SoapTypeRegistry::instance();
        r.registerClass<Parametres>(kNs, "MobileParametreResponse");
        r.registerClass<Erreur>(kNs, "mbPointageErreur");
        r.registerClass<Critere>(kNs, "mbCritere");
        r.registerList(kNs, "ListeCriteres");
    }

    void cleanupTestCase() { service.stop(); }

    void callsMobileParametreAsTheDescriptionSays_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("codeRetour");
        QTest::newRow("known tablet") << "TAB1"
                                      << "0";
        QTest::newRow("unknown tablet") << "INCONNU"
                                        << "2";
    }
    void callsMobileParametreAsTheDescriptionSays() {
        QFETCH(QString, code);
        QFETCH(QString, codeRetour);
        // Resolving a bare query keeps the path of base and replaces only its query part.
        const HttpAnswer wsdl = httpGet(base.resolved(QUrl("?wsdl")));
        QCOMPARE(wsdl.status, 200);
        auto client = std::make_shared<SoapClient>();
        client->loadWsdlText(wsdl.body);
        QVERIFY(waitUntil([&] { return client->isLoaded(); }));
        QCOMPARE(client->endpoint(), base);
        const WsdlDescription::Operation* op = client->description()->operation("MobileParametre");
        QVERIFY(op && op->isDocumentLiteral());
        // Just the operation name, where the simulator puts the namespace in front: the client has
        // to take the action from the description and not build it.
        QCOMPARE(op->soapAction, QStringLiteral("MobileParametre"));

        std::optional<Parametres> answer;
        // Also set when a result arrives with another payload type, so that a decoding failure
        // ends the wait at once.
        QString fault;
        client->addEventListener(SoapResultEvent::RESULT, [&](Event& e) {
            if (const auto* p = static_cast<SoapResultEvent&>(e).resultAs<Parametres>())
                answer = *p;
            else
                fault = "not decoded";
        });
        client->addEventListener(SoapFaultEvent::FAULT, [&](Event& e) { fault = e.toString(); });
        client->call("MobileParametre", {QVariantMap{{"CodeTab", code}}});
        QVERIFY(waitUntil([&] { return answer.has_value() || !fault.isEmpty(); }, 20000));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(answer->CodeRetour, codeRetour);
        // For an unknown tablet only the error record is filled, so the other fields are checked
        // for code "0" alone.
        if (codeRetour == "0") {
            QCOMPARE(answer->CodeTab, code);
            QCOMPARE(answer->LibelleUtilisateur, QStringLiteral("Animatrice"));
            QCOMPARE(answer->HauteurLigne, 2);
            QCOMPARE(answer->ListeCriteres.size(), 1);
            QCOMPARE(answer->ListeCriteres.first().CodeCritere, QStringLiteral("GRP"));
            QCOMPARE(answer->ListeCriteres.first().values, (QStringList{"Les Petits", "Les Grands"}));
        } else {
            QVERIFY(answer->CodeTab.isEmpty());
        }
    }

    // Only a fault listener is attached: if the service accepted the request, the wait would run
    // out and the test would fail.
    void aRequestTheServiceRefusesIsAFault() {
        const HttpAnswer wsdl = httpGet(base.resolved(QUrl("?wsdl")));
        SoapClient client;
        client.loadWsdlText(wsdl.body);
        QVERIFY(waitUntil([&] { return client.isLoaded(); }));
        std::optional<SoapFaultEvent> fault;
        client.addEventListener(SoapFaultEvent::FAULT,
                                [&](Event& e) { fault.emplace(static_cast<SoapFaultEvent&>(e)); });
        // A field its schema does not know is left out; a wrong type is refused by its validator.
        client.call("MobileParametre", {QVariantMap{{"CodeTab", QVariantList{"a", "b"}}}});
        QVERIFY(waitUntil([&] { return fault.has_value(); }, 20000));
        // Kind Soap shows that the request did leave the client and that the refusal came from the
        // service.
        QCOMPARE(fault->kind(), SoapFaultEvent::Kind::Soap);
        // Looks for the word within the code because the prefix in front of it is up to the
        // service.
        QVERIFY(fault->faultCode().contains("Client"));
    }
};

POINTAGE_TEST_MAIN(TestSoapClientSpyne)
#include "tst_soapclient_spyne.moc"
