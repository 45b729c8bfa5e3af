/*
 * Runs the exchange that fetches the tablet's settings, its criteria with their values and the
 * kinds of further information, and checks what it leaves in the tables, the log and on the
 * screen. A test starts a simulated server from a scenario it may alter, puts its address into the
 * settings and calls exchange(), which waits for a result, a fault event or the connection pop-up.
 * init() stores the remains of an earlier exchange, so that replaced, kept and untouched rows can
 * be told apart. The failure tests take a picture of the stored state before the exchange and
 * compare it afterwards. The last test does the same exchange with a separate Python process.
 */
#include "SimulatorFixture.h"
#include "TestSupport.h"

#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/critereHandler.h"
#include "handler/parametreHandler.h"
#include "handler/restrictionHandler.h"
#include "handler/sqlHandler.h"
#include "handler/structInfosCompHandler.h"
#include "model/WebServices/MobileParametreResponse.h"
#include "platform/SoapClient.h"
#include "platform/SoapResultEvent.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>

// The settings exchange of the settings store against the simulated intranet
// server, and once against a service that spyne describes on its own.
namespace {
using Fault = SimulatedServer::Fault;

// A failing statement is logged with its text and gives an empty result, so the test that used it
// fails at its comparison with the cause in the output.
SqlResult query(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning() << "test query failed:" << sql << error.message;
    return result;
}

// Every row of a table as "a|b|c" lines, NULL as "<null>".
QStringList rows(const QString& sql) {
    QStringList out;
    for (const SqlRow& row : query(sql).data) {
        QStringList values;
        for (const QVariant& v : row.values())
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << values.join('|');
    }
    return out;
}

// The order matters: it is also the order in which the exchange is expected to update the
// settings, and the log is compared with this list.
const QStringList kExchanged = {"PA_LIBUTI", "PA_TYPPTG", "PA_TYPDEC", "PA_HAULIG",
                                "PA_HAUPOL", "PA_DATCHA", "PA_DATPER", "PA_AFFCRI"};

QStringList exchangedSettings() {
    parametreHandler settings;
    QStringList out;
    for (const QString& code : kExchanged) {
        // A setting without a value comes back as an empty optional. It is shown as "<null>" so
        // that it differs from a setting that holds an empty text.
        const auto value = settings.getParametre(code);
        out << code + "=" + (value ? *value : "<null>");
    }
    return out;
}

QString setting(const QString& code) {
    parametreHandler settings;
    return settings.getParametre(code).value_or("<null>");
}

// What the tables hold that the exchange may touch.
QStringList storedState() {
    // PA_CODE is put in separately since it is the one setting that an error answer may change.
    // The rows are ordered by id, so a row that was deleted and stored again in another order
    // would show up as a difference.
    return exchangedSettings() + QStringList{"PA_CODE=" + setting("PA_CODE")} +
           rows("SELECT CodeCritere, Libelle, SelectCode, SelectLibelle, Unic, ordre FROM MB_CRITERE ORDER "
                "BY id") +
           rows("SELECT CodeCri, CodeRestri, CodeRestriEdi, LibelleRestri FROM MB_RESTRICTION ORDER BY id") +
           rows("SELECT Code, Libelle, OrderInfo FROM MB_STRUCT_INFOS_COMP ORDER BY Id");
}

// Collects what one exchange reported. The answer stays empty when no result came or when it was
// of another type.
struct Heard {
    int results = 0;
    int faults = 0;
    std::optional<MobileParametreResponse> answer;
};

void listen(parametreHandler& exchange, Heard& heard) {
    // The listeners hold a reference to heard, so it must live longer than the exchange. The
    // answer is copied, which lets a test read it after the event and the store are gone.
    exchange.addEventListener("result", [&heard](Event& e) {
        ++heard.results;
        if (const auto* r = dynamic_cast<SoapResultEvent*>(&e))
            if (const auto* answer = r->resultAs<MobileParametreResponse>())
                heard.answer = *answer;
    });
    exchange.addEventListener("fault", [&heard](Event&) { ++heard.faults; });
}

// Picks the connection error out of the open pop-ups by its text. Others, such as a wait
// indicator, are passed over because the cast gives null for them.
QList<popupInfo*> connectionPopups() {
    QList<popupInfo*> out;
    for (PopUp* p : PopUpUtils::getAllPopups())
        if (auto* info = qobject_cast<popupInfo*>(p); info && info->lab() == handler::kConnectionErrorMessage)
            out << info;
    return out;
}

// The codes of the settings rows the exchange updated, in the order it did.
QStringList updatedCodes(const QStringList& lines) {
    QStringList codes;
    // The log shows a statement, then its bound values line by line, then a line starting with "=>
    // ". The inner loop reads the values up to that line, so a code is never taken from the next
    // statement. ":code: " has seven characters, so ":code: PA_LIBUTI" gives "PA_LIBUTI".
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("UPDATE MB_PARAM SET valeur"))
            for (int j = i + 1; j < lines.size() && !lines[j].startsWith("=> "); ++j)
                if (lines[j].startsWith(":code: "))
                    codes << lines[j].mid(7);
    return codes;
}

// A scenario that the tests change in place.
QJsonObject scenario() {
    return smallScenario();
}
} // namespace

class TestSettingsExchange : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;
    std::unique_ptr<ApplicationWindow> window;

    // The address goes into PA_URL, where the exchange finds its server, so this has to run before
    // exchange(). A failing QVERIFY here leaves just this helper, not the test that called it.
    void startServer(const QJsonObject& s) {
        server = startSimulator(s);
        QVERIFY(server);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", server->baseUrl().toString()));
    }

    // Runs one exchange until its result (or the connection error) arrives.
    void exchange(Heard& heard) {
        // The store is local and must stay alive during the wait, as it is the one that raises the
        // events.
        parametreHandler store;
        listen(store, heard);
        // Called after the listeners are in place, so that no event can be missed.
        store.loadWbsData();
        QVERIFY2(
            waitUntil([&] { return heard.results > 0 || heard.faults > 0 || !connectionPopups().isEmpty(); }),
            "the exchange did not end");
        // Handles the events that are still queued, so that a second result or pop-up would be
        // counted and not slip past the checks.
        QCoreApplication::processEvents();
    }

private slots:
    // Constructs the three stores once before the first init(), which at once deletes from their
    // tables.
    void initTestCase() {
        critereHandler criteria;
        restrictionHandler values;
        structInfosCompHandler kinds;
    }
    void init() {
        handler::removeWsl();
        SoapClient::setRequestTimeoutOverride(0);
        query("DELETE FROM MB_CRITERE");
        query("DELETE FROM MB_RESTRICTION");
        query("DELETE FROM MB_STRUCT_INFOS_COMP");
        parametreHandler settings;
        // Empties the exchanged settings, so that a value found after an exchange must have come
        // from it.
        for (const QString& code : kExchanged)
            QVERIFY(settings.setParametre(code, std::nullopt));
        // TAB1 is the code that the scenario knows; the tests of an unknown tablet change it to
        // TAB9.
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
        // What an earlier exchange left.
        query("INSERT INTO MB_CRITERE (CodeCritere, Libelle, SelectCode, SelectLibelle, Unic, ordre) "
              "VALUES ('ECO', 'École', 'CodeEcole', 'LibelleEcole', 'N', 1)");
        // The ECO rows and the ALIM kind occur in no answer. After a good exchange the criterion
        // and the kind must be gone, but this value must still be there.
        query("INSERT INTO MB_RESTRICTION (CodeCri, CodeRestri, CodeRestriEdi, LibelleRestri) "
              "VALUES ('ECO', 'ECJF', 'ECJF', 'École Jules Ferry')");
        query("INSERT INTO MB_STRUCT_INFOS_COMP (Code, Libelle, OrderInfo) VALUES ('ALIM', 'Régime', 2)");
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        // Gives the navigator an active view, on which a test can put a wait indicator.
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
    }
    void cleanup() {
        SoapClient::setRequestTimeoutOverride(0);
        window.reset();
        // The server is missing in the test that runs its own service. Where there is one,
        // connections held by the Hang fault are let go before it is destroyed.
        if (server)
            server->releaseHungConnections();
        server.reset();
    }

    void settingsAnswerIsStored() {
        startServer(scenario());
        const int before = int(applicationLogMessages().size());
        Heard heard;
        exchange(heard);
        QCOMPARE(heard.results, 1);
        QCOMPARE(heard.faults, 0);
        QVERIFY(heard.answer);
        QCOMPARE(heard.answer->CodeTab, QString("TAB1"));
        // One exchange sends one request, and its body carries the tablet code from the settings.
        QCOMPARE(server->requests("MobileParametre").size(), 1);
        QVERIFY(server->requests("MobileParametre").first().body.contains("TAB1"));

        // 2.9 is cut to 2.
        QCOMPARE(exchangedSettings(),
                 QStringList({"PA_LIBUTI=Animatrice", "PA_TYPPTG=P", "PA_TYPDEC=R", "PA_HAULIG=2",
                              "PA_HAUPOL=14", "PA_DATCHA=1", "PA_DATPER=S", "PA_AFFCRI=L"}));
        // A good answer leaves the tablet's own code as it was.
        QCOMPARE(setting("PA_CODE"), QString("TAB1"));
        // The criteria are replaced, the values already stored stay beside the new ones.
        QCOMPARE(rows("SELECT CodeCritere, Libelle, SelectCode, SelectLibelle, Unic, ordre FROM MB_CRITERE"),
                 QStringList({"GRP|Groupe|CodeGRP|LibelleGRP|N|1"}));
        QCOMPARE(rows("SELECT CodeCri, CodeRestri FROM MB_RESTRICTION ORDER BY CodeCri, CodeRestri"),
                 QStringList({"ECO|ECJF", "GRP|GRA", "GRP|PET"}));
        // ALIM from the earlier exchange is gone: the kinds are replaced like the criteria, not
        // merged.
        QCOMPARE(rows("SELECT Code, Libelle, OrderInfo FROM MB_STRUCT_INFOS_COMP"),
                 QStringList({"SANTE|Santé|1"}));

        const QStringList lines = applicationLogMessagesSince(before);
        // Compares the order as well as the codes, so a setting updated twice or left out would be
        // noticed.
        QCOMPARE(updatedCodes(lines), kExchanged);
        const QString settingsLine =
            "Paramètres récupérés : Code tablette : TAB1 Libelle utilisateur : Animatrice";
        const QString kindsLine = "Structure infos complémentaires récupérés : Code tablette : TAB1 Libelle "
                                  "utilisateur : Animatrice";
        QVERIFY(lines.contains(settingsLine));
        QVERIFY(lines.contains(kindsLine));
        // The settings must be stored and logged before the kinds, so the positions in the log are
        // compared too.
        QVERIFY(lines.indexOf(settingsLine) < lines.indexOf(kindsLine));
    }

    void missingFieldsAndRefusedRows() {
        QJsonObject s = scenario();
        QJsonObject parametres = s["parametres"].toObject();
        // The two missing fields show two outcomes: the text setting becomes null, the numeric one
        // 0.
        parametres.remove("AffichageCritere");
        parametres.remove("DecallageCharg");
        // toObject() gives a copy, so the changed object has to be put back or the scenario would
        // keep its fields.
        s["parametres"] = parametres;
        // A criterion without label cannot be stored; its values still are. A kind without label neither.
        s["criteres"] =
            QJsonArray{QJsonObject{{"CodeCritere", "DISC"},
                                   {"SelectCode", "CodeDisc"},
                                   {"SelectLibelle", "LibelleDisc"},
                                   {"ordre", 2},
                                   {"listeRestri", QJsonArray{QJsonObject{{"CodeCri", "DISC"},
                                                                          {"CodeRestri", "JUDO"},
                                                                          {"CodeRestriEdi", "JUDO"},
                                                                          {"LibelleRestri", "Judo"}}}}},
                       QJsonObject{{"CodeCritere", "GRP"},
                                   {"Libelle", "Groupe"},
                                   {"SelectCode", "CodeGRP"},
                                   {"SelectLibelle", "LibelleGRP"},
                                   {"ordre", 1}}};
        s["structuresInfosComp"] =
            QJsonArray{QJsonObject{{"Code", "SANTE"}, {"OrderInfo", 1}},
                       QJsonObject{{"Code", "PAI"}, {"Libelle", "Projet d'accueil"}, {"OrderInfo", 3}}};
        startServer(s);
        parametreHandler settings;
        // Stores an old value first. The null found afterwards then shows that the missing field
        // overwrote it, not that the setting was skipped.
        QVERIFY(settings.setParametre("PA_AFFCRI", "C"));
        Heard heard;
        exchange(heard);
        QCOMPARE(heard.results, 1);
        QCOMPARE(setting("PA_AFFCRI"), QString("<null>"));
        QCOMPARE(setting("PA_DATCHA"), QString("0"));
        QCOMPARE(rows("SELECT CodeCritere FROM MB_CRITERE"), QStringList({"GRP"}));
        // JUDO is stored although its criterion DISC was refused: values do not depend on the row
        // of their criterion, and one refused row does not stop the ones after it.
        QCOMPARE(rows("SELECT CodeCri, CodeRestri FROM MB_RESTRICTION ORDER BY CodeCri, CodeRestri"),
                 QStringList({"DISC|JUDO", "ECO|ECJF", "GRP|GRA", "GRP|PET"}));
        // SANTE has no label and is left out, while PAI after it is stored.
        QCOMPARE(rows("SELECT Code FROM MB_STRUCT_INFOS_COMP"), QStringList({"PAI"}));
    }

    // An empty list still replaces the old criteria and leaves none. The stored values are not
    // cleared along with them.
    void emptyCriteriaLeaveTheValues() {
        QJsonObject s = scenario();
        s["criteres"] = QJsonArray();
        startServer(s);
        Heard heard;
        exchange(heard);
        QCOMPARE(heard.results, 1);
        QVERIFY(rows("SELECT * FROM MB_CRITERE").isEmpty());
        QCOMPARE(rows("SELECT CodeCri, CodeRestri FROM MB_RESTRICTION"), QStringList({"ECO|ECJF"}));
    }

    // A return code of 2 means an unknown tablet and turns PA_CODE into INCONNU; 1 means that the
    // server's database is out of reach and leaves the code alone. The first row gets its 2 by
    // sending a code the server does not know, the second by injection.
    void errorAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("codeRetour");
        QTest::addColumn<QString>("paCode");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("unknown tablet")
            << "code"
            << "2"
            << "INCONNU"
            << "Erreur dans la récupération des paramètres : Code Tablette inconnu ";
        QTest::newRow("2 injected") << "fault"
                                    << "2"
                                    << "INCONNU"
                                    << "Erreur dans la récupération des paramètres : Code Tablette inconnu ";
        QTest::newRow("database out of reach")
            << "fault"
            << "1"
            << "TAB1"
            << "Erreur dans la récupération des paramètres : Connexion à la base de données impossible";
    }
    void errorAnswers() {
        QFETCH(QString, how);
        QFETCH(QString, codeRetour);
        QFETCH(QString, paCode);
        QFETCH(QString, logLine);
        startServer(scenario());
        if (how == "code") {
            parametreHandler settings;
            QVERIFY(settings.setParametre("PA_CODE", "TAB9"));
            paCode = "INCONNU";
        } else {
            server->injectFault("MobileParametre",
                                codeRetour == "1" ? Fault::CodeRetour1 : Fault::CodeRetour2);
        }
        // Taken after the tablet code is set and before the exchange. Only the PA_CODE line is
        // then changed to what the answer should make of it, so the comparison also covers
        // everything that must stay.
        QStringList expected = storedState();
        expected.replaceInStrings(QRegularExpression("^PA_CODE=.*"), "PA_CODE=" + paCode);
        const int before = int(applicationLogMessages().size());

        Heard heard;
        exchange(heard);
        // Still passed on, for the home screen to say why it is not connected.
        QCOMPARE(heard.results, 1);
        QVERIFY(heard.answer);
        // An error answer carries no tablet code; the reason has to be read from codeRetour.
        QVERIFY(heard.answer->CodeTab.isNull());
        QCOMPARE(heard.answer->codeRetour(), codeRetour);
        QCOMPARE(storedState(), expected);
        const QStringList lines = applicationLogMessagesSince(before);
        // contains() on a string list compares whole lines, so the blank at the end of "inconnu "
        // is part of what is expected.
        QVERIFY(lines.contains(logLine));
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith("Paramètres récupérés"), qPrintable(line));

        // INCONNU takes the place of the tablet's code for good, until someone enters a new one.
        // The check looks at the request itself, whatever the answer to it is.
        if (codeRetour == "2") {
            // The next exchange sends "INCONNU".
            Heard next;
            exchange(next);
            QVERIFY(server->requests("MobileParametre").last().body.contains("INCONNU"));
        }
    }

    // Three ways of getting no usable answer: a SOAP fault, an HTTP error and silence. All three
    // must end the same way for the user and leave the tables as they were.
    void faultBeforeTheFirstAnswer_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("SOAP fault") << int(Fault::SoapFault);
        QTest::newRow("HTTP 500") << int(Fault::Http500);
        QTest::newRow("time-out") << int(Fault::Hang);
    }
    void faultBeforeTheFirstAnswer() {
        QFETCH(int, fault);
        startServer(scenario());
        // A server that hangs never answers, so the time limit is shortened to let the test end
        // soon. cleanup() takes it back.
        if (Fault(fault) == Fault::Hang)
            SoapClient::setRequestTimeoutOverride(300);
        server->injectFault("MobileParametre", Fault(fault));
        View* screen = window->navigator()->activeView();
        auto* wait = new WaitIndicator(screen);
        // Stands for the indicator a screen shows during the exchange. It must be gone afterwards,
        // or it would go on covering the screen behind the error message.
        PopUpManager::addPopUp(wait, screen, true);
        const QStringList expected = storedState();

        Heard heard;
        exchange(heard);
        QCOMPARE(connectionPopups().size(), 1);
        // Neither event is raised in this case. The pop-up is the sole sign of the failure, which
        // is why exchange() also waits for it.
        QCOMPARE(heard.results, 0);
        QCOMPARE(heard.faults, 0);
        QVERIFY(!wait->isRegistered());
        QCOMPARE(storedState(), expected);
    }

    void spyneService() {
        QProcess service;
        service.setProgram("/usr/bin/python3");
        // Port 0 lets the system choose a free port, so the real address is known only from the
        // line that the service prints.
        service.setArguments({POINTAGE_FIXTURES_DIR "/spyne_service.py", "--port", "0", "--lifetime", "600"});
        // Error output goes to that of the test, which keeps it out of the standard output where
        // the address line is read.
        service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service.start();
        QVERIFY(service.waitForStarted(10000));
        QVERIFY(
            waitUntil([&] { return service.canReadLine() || service.state() != QProcess::Running; }, 30000));
        // The wait above also ends when the process stops. The line is then empty, the pattern
        // does not match and the next check names the cause.
        const auto match = QRegularExpression(R"(^listening on (http://127\.0\.0\.1:\d+/)$)")
                               .match(QString::fromUtf8(service.readLine()).trimmed());
        QVERIFY2(match.hasMatch(), "the spyne service did not start");
        {
            parametreHandler settings;
            QVERIFY(settings.setParametre("PA_URL", match.captured(1)));
        }
        Heard heard;
        exchange(heard);
        QCOMPARE(heard.results, 1);
        // The same values as from the simulator, so both kinds of server must be read alike, down
        // to 2.9 being cut to 2.
        QCOMPARE(exchangedSettings(),
                 QStringList({"PA_LIBUTI=Animatrice", "PA_TYPPTG=P", "PA_TYPDEC=R", "PA_HAULIG=2",
                              "PA_HAUPOL=14", "PA_DATCHA=1", "PA_DATPER=S", "PA_AFFCRI=L"}));
        QCOMPARE(rows("SELECT CodeCritere, Libelle FROM MB_CRITERE"), QStringList({"GRP|Groupe"}));
        // Ordered by id: the ECO value from init() comes first, then the new ones in the order in
        // which they were stored.
        QCOMPARE(rows("SELECT CodeCri, LibelleRestri FROM MB_RESTRICTION ORDER BY id"),
                 QStringList({"ECO|École Jules Ferry", "GRP|Les Petits", "GRP|Les Grands"}));
        QCOMPARE(rows("SELECT Code, Libelle, OrderInfo FROM MB_STRUCT_INFOS_COMP"),
                 QStringList({"SANTE|Santé|1"}));

        // An unknown code, as spyne answers it.
        {
            parametreHandler settings;
            QVERIFY(settings.setParametre("PA_CODE", "TAB9"));
        }
        // A fresh counter, so that the single result expected below belongs to the second
        // exchange.
        Heard unknown;
        exchange(unknown);
        QCOMPARE(unknown.results, 1);
        QCOMPARE(setting("PA_CODE"), QString("INCONNU"));
        // The settings of the first exchange survive the refusal; only the tablet code is changed.
        QCOMPARE(setting("PA_LIBUTI"), QString("Animatrice"));

        // Ends the service and waits for it, so that no running process is left when the QProcess
        // object is destroyed.
        service.kill();
        service.waitForFinished(10000);
    }
};

POINTAGE_TEST_MAIN(TestSettingsExchange)
#include "tst_settingsexchange.moc"
