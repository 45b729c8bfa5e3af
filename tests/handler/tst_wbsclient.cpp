/*
 * Runs a small exchange against a local simulated server and checks the description download, its
 * cache file, the MobileParametre call and where the HTTP credentials go. A failure before the
 * first answer shows the connection error pop-up and calls no listener; a failure after an answer
 * goes to the exchange's fault listener and shows no pop-up. For each test init prepares a server,
 * the settings, a window and an empty cache, and cleanup takes server and window down. The work is
 * asynchronous: a test injects its faults first, starts the exchange, then waits for an event or a
 * pop-up.
 */
#include "SimulatorFixture.h"
#include "TestExchange.h"
#include "TestSupport.h"

#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "platform/Directories.h"
#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"

#include <QFile>
#include <QPushButton>

// The web-service client of the handler base, through a small exchange that
// asks MobileParametre of the simulated intranet server.
namespace {
using Fault = SimulatedServer::Fault;

const QString kLogin = QStringLiteral("animatrice.dupont");
const QString kPassword = QStringLiteral("s3crét-Pointage!");

// What the listeners of one exchange received. A result whose content is not a TestParametres
// raises the counter but leaves answer empty, which is why tests check both.
struct Heard {
    int results = 0;
    int faults = 0;
    std::optional<TestParametres> answer;
    std::optional<SoapFaultEvent> fault;
    EventDispatcher* faultTarget = nullptr;
};

// The listeners keep a reference to heard, so it must still be alive whenever the exchange
// dispatches an event.
void listen(TestExchange& exchange, Heard& heard) {
    exchange.addEventListener("result", [&heard](Event& e) {
        ++heard.results;
        if (const auto* p = static_cast<SoapResultEvent&>(e).resultAs<TestParametres>())
            heard.answer = *p;
    });
    exchange.addEventListener("fault", [&heard](Event& e) {
        ++heard.faults;
        // Copied, because the tests read the fault after the dispatch has ended.
        heard.fault.emplace(static_cast<SoapFaultEvent&>(e));
        heard.faultTarget = e.target();
    });
}

// Writes the settings the exchange will use, so call it before loadWbsData. The authentication
// switch is a string, not a boolean, and must be exactly "true" to count. A QVERIFY that fails
// here returns from this helper only: the test is marked as failed but its body goes on.
void configure(const QUrl& server, const QString& auth = "false", const QString& login = kLogin,
               const QString& password = kPassword) {
    parametreHandler settings;
    QVERIFY(settings.setParametre("PA_URL", server.toString()));
    QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
    QVERIFY(settings.setParametre("PA_AUTH", auth));
    QVERIFY(settings.setParametre("PA_AUTH_LOGIN", login));
    QVERIFY(settings.setParametre("PA_AUTH_PASSWD", password));
}

// The header value the server should receive: login "a" with password "b" gives "a:b", hence
// "Basic YTpi". The text is encoded as UTF-8 first, which matters for the accent in kPassword.
QByteArray basic(const QString& login, const QString& password) {
    return "Basic " + (login + ':' + password).toUtf8().toBase64();
}

QString cachePath() {
    return Directories::storageFile("pointage.wsdl");
}

// Recognised by its message among all the open pop-ups, so that another popupInfo shown by a
// screen is not taken for the connection error.
QList<popupInfo*> connectionPopups() {
    QList<popupInfo*> out;
    for (PopUp* p : PopUpUtils::getAllPopups())
        if (auto* info = qobject_cast<popupInfo*>(p); info && info->lab() == handler::kConnectionErrorMessage)
            out << info;
    return out;
}

// Raw bytes of the whole files, lines of earlier tests included. A log that cannot be opened adds
// nothing.
QByteArray bothLogs() {
    QByteArray all;
    for (const QString& path :
         {logHandler::getInstance()->applicationLogPath(), logHandler::getInstance()->webServiceLogPath()}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// Gives an empty request when there was none, so a call that never came shows up as a failed
// comparison and not as an access past the end of the list.
SimulatedServer::Request lastRequest(const SimulatedServer& server, const QString& target) {
    const auto list = server.requests(target);
    return list.isEmpty() ? SimulatedServer::Request() : list.last();
}
} // namespace

class TestWbsClient : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;
    std::unique_ptr<ApplicationWindow> window;
    View* screen = nullptr;

    // For exchanges expected to succeed. The connection pop-up also ends the wait, since a failure
    // before the first answer raises no event; without it such a failure would be seen only when
    // the wait runs out.
    void runToAnswer(TestExchange& exchange, Heard& heard) {
        listen(exchange, heard);
        exchange.loadWbsData();
        QVERIFY2(
            waitUntil([&] { return heard.results > 0 || heard.faults > 0 || !connectionPopups().isEmpty(); }),
            "the exchange did not end");
        QVERIFY2(heard.results > 0, "the exchange failed");
    }

private slots:
    void init() {
        // The cached description outlives a test. Left in place, it would spare the next test its
        // download and name the address of a server that is gone.
        handler::removeWsl();
        // The override is static: the 300 set by one test would still apply to the next.
        SoapClient::setRequestTimeoutOverride(0);
        server = startSimulator(smallScenario());
        QVERIFY(server);
        // Needs the running server, whose address goes into the settings.
        configure(server->baseUrl());
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
        // A plain pointer to a view made as a child of the navigator's widget: it is valid only as
        // long as the window, which cleanup destroys.
        screen = window->navigator()->activeView();
    }
    void cleanup() {
        SoapClient::setRequestTimeoutOverride(0);
        window.reset();
        // The server is null if init stopped at its check. Requests held by a Hang fault are let
        // go before the server is destroyed.
        if (server)
            server->releaseHungConnections();
        server.reset();
    }

    // The headers column says whether an Authorization header must be sent: this takes the setting
    // at exactly "true" together with a login and a password that are both filled in.
    void firstExchangeDownloadsCachesAndAuthenticates_data() {
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("headers");
        QTest::newRow("off") << "false" << kLogin << kPassword << false;
        QTest::newRow("on") << "true" << kLogin << kPassword << true;
        QTest::newRow("on, no password") << "true" << kLogin << "" << false;
        QTest::newRow("on, no login") << "true"
                                      << "" << kPassword << false;
        QTest::newRow("not exactly true") << "True" << kLogin << kPassword << false;
    }
    void firstExchangeDownloadsCachesAndAuthenticates() {
        QFETCH(QString, auth);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, headers);
        // Replaces the settings written by init with those of the row.
        configure(server->baseUrl(), auth, login, password);
        // The server demands credentials only in the row that sends them; in the others it would
        // answer 401 and no result would come.
        if (headers)
            server->setBasicAuthentication(login, password);
        const int before = int(applicationLogMessages().size());

        TestExchange exchange("TAB1");
        Heard heard;
        runToAnswer(exchange, heard);
        QVERIFY(heard.answer);
        QCOMPARE(heard.answer->CodeTab, QStringLiteral("TAB1"));
        QCOMPARE(heard.answer->LibelleUtilisateur, QStringLiteral("Animatrice"));
        QVERIFY(heard.answer->Erreurs);
        QCOMPARE(heard.answer->Erreurs->CodeRetour, QStringLiteral("0"));

        // The description is cached as it came.
        QFile cache(cachePath());
        QVERIFY(cache.open(QIODevice::ReadOnly));
        // The cache file is compared byte for byte with a direct download, which must show the
        // credentials too when the server asks for them.
        QList<QPair<QByteArray, QByteArray>> asked;
        if (headers)
            asked.append({"Authorization", basic(login, password)});
        QCOMPARE(cache.readAll(), httpGet(server->descriptionUrl(), asked).body);

        // The log follows the setting alone, not the headers column: with "true" and no password,
        // the line about authentication is logged although no header is sent.
        const bool on = auth == "true";
        QStringList expected{"Création du handler.", "  Url: " + server->baseUrl().toString()};
        if (on)
            expected << "Ajout de l'authentification HTTP.";
        // Both status lines belong to the description download. With authentication on, its line
        // comes twice, before the download and again before the call.
        expected << "wsLogEventStatus Status : 200"
                 << "wsLogEventStatus Status : 200"
                 << "1Wsdl Réceptionné."
                 << "2Wsdl Réceptionné.";
        if (on)
            expected << "Ajout de l'authentification HTTP.";
        QStringList steps;
        // Other messages are left out, so that only the order of these steps is compared.
        for (const QString& line : applicationLogMessagesSince(before))
            if (line.startsWith("Création du handler") || line.startsWith("  Url: ") ||
                line.startsWith("Ajout de l'authentification") ||
                line.startsWith("wsLogEventStatus Status") || line.contains("Wsdl Réceptionné"))
                steps << line;
        QCOMPARE(steps, expected);
        QVERIFY(applicationLogMessagesSince(before).contains("wsLogEventStatus ResponseURL : " +
                                                             server->descriptionUrl().toString()));

        // An empty value stands for a request without the Authorization header.
        const QByteArray credentials = headers ? basic(login, password) : QByteArray();
        QVERIFY(!server->requests("wsdl").isEmpty());
        // The first request is the exchange's own download; the last one is the httpGet made above
        // to check the cache.
        const auto wsdl = server->requests("wsdl").first();
        QCOMPARE(wsdl.method, QStringLiteral("Get"));
        QCOMPARE(wsdl.authorization, credentials);
        QCOMPARE(wsdl.contentType, QByteArray("application/xml"));
        const auto call = lastRequest(*server, "MobileParametre");
        QCOMPARE(call.authorization, credentials);
        // The content type of the call changes with the credentials: form-urlencoded when they are
        // set, text/xml otherwise. The body is a SOAP call in both cases.
        if (headers)
            QCOMPARE(call.contentType, QByteArray("application/x-www-form-urlencoded"));
        else
            QVERIFY(call.contentType.startsWith("text/xml"));
        QVERIFY(call.soapAction.contains("MobileParametre"));

        // Neither log holds the credentials, whole or in Base64.
        const QByteArray logs = bothLogs();
        // Looks for the password, the login and the encoded pair with and without its "Basic "
        // prefix. This also runs in the rows that send no header, since the settings hold
        // credentials there too.
        for (const QByteArray& secret :
             {kPassword.toUtf8(), kPassword.toUtf8().toBase64(), basic(kLogin, kPassword), kLogin.toUtf8(),
              (kLogin + ':' + kPassword).toUtf8().toBase64()})
            QVERIFY2(!logs.contains(secret), secret.constData());
    }

    void secondExchangeReusesTheCache() {
        configure(server->baseUrl(), "true");
        server->setBasicAuthentication(kLogin, kPassword);
        TestExchange first("TAB1");
        Heard firstHeard;
        runToAnswer(first, firstHeard);
        QVERIFY(QFile::exists(cachePath()));

        // Both logs already hold the lines of the first exchange; these counts let the checks
        // below look at the second one alone.
        const int before = int(applicationLogMessages().size());
        const int wbsBefore = int(webServiceLogMessages().size());
        TestExchange second("TAB1");
        Heard heard;
        runToAnswer(second, heard);
        // Counted over both exchanges: one download served two calls.
        QCOMPARE(server->callCount("wsdl"), 1);
        QCOMPARE(server->callCount("MobileParametre"), 2);
        const QStringList lines = applicationLogMessagesSince(before);
        QVERIFY(lines.contains("1Wsdl Réceptionné."));
        // Status lines come with a download, so none may appear when the description is read from
        // the file.
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith("wsLogEventStatus"), qPrintable(line));
        QVERIFY(webServiceLogMessages().mid(wbsBefore).contains("Lecture de la description du service : " +
                                                                cachePath()));
        const auto call = lastRequest(*server, "MobileParametre");
        QCOMPARE(call.authorization, basic(kLogin, kPassword));
        QCOMPARE(call.contentType, QByteArray("application/x-www-form-urlencoded"));
    }

    // The cached column says whether the description had arrived before the failure. It had in the
    // two rows that fail at the call, and the file is then kept; in the others nothing may be
    // written to the cache.
    void failureBeforeTheFirstAnswerShowsTheConnectionError_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("cached");
        QTest::newRow("server unreachable") << "refused" << false;
        QTest::newRow("HTTP 401 page") << "401" << false;
        QTest::newRow("HTTP 500 page") << "500" << false;
        QTest::newRow("not a description") << "notwsdl" << false;
        QTest::newRow("redirect to another server") << "redirect" << false;
        QTest::newRow("description never answered") << "hangwsdl" << false;
        QTest::newRow("SOAP fault") << "soapfault" << true;
        QTest::newRow("call never answered") << "hangcall" << true;
    }
    void failureBeforeTheFirstAnswerShowsTheConnectionError() {
        QFETCH(QString, failure);
        QFETCH(bool, cached);
        std::unique_ptr<SimulatedServer> elsewhere;
        if (failure == "refused") {
            server->setRefusingConnections(true);
        } else if (failure == "401") {
            // PA_AUTH is "false" since init, so the exchange sends no credentials and gets the 401
            // page.
            server->setBasicAuthentication(kLogin, "un autre");
        } else if (failure == "500") {
            server->injectFault("wsdl", Fault::Http500);
        } else if (failure == "notwsdl") {
            server->injectFault("wsdl", Fault::NotWsdl);
        } else if (failure == "redirect") {
            // A working server with a valid description: the exchange has to fail because the
            // redirect is not followed, not because its target is bad. The request count checked
            // further down must stay at 0.
            elsewhere = startSimulator(smallScenario());
            server->injectFault({"wsdl", Fault::Redirect, 0, 1, elsewhere->descriptionUrl()});
        } else if (failure == "hangwsdl") {
            // Without a short time-out the exchange would hang as long as the server does.
            SoapClient::setRequestTimeoutOverride(300);
            server->injectFault("wsdl", Fault::Hang);
        } else if (failure == "soapfault") {
            server->injectFault("MobileParametre", Fault::SoapFault);
        } else if (failure == "hangcall") {
            SoapClient::setRequestTimeoutOverride(300);
            server->injectFault("MobileParametre", Fault::Hang);
        }
        // What a screen shows while it waits: its wait indicator, and a message.
        auto* wait = new WaitIndicator(screen);
        auto* message = new popupInfo(screen);
        PopUpManager::addPopUp(wait, screen, true);
        PopUpManager::addPopUp(message, screen, true);
        const int before = int(applicationLogMessages().size());

        TestExchange exchange("TAB1");
        Heard heard;
        listen(exchange, heard);
        exchange.loadWbsData();
        QVERIFY(waitUntil([] { return !connectionPopups().isEmpty(); }));
        // Gives a late result, fault or second pop-up the chance to arrive before the counts are
        // checked.
        QCoreApplication::processEvents();

        QCOMPARE(heard.results, 0);
        QCOMPARE(heard.faults, 0);
        QCOMPARE(QFile::exists(cachePath()), cached);
        // The pop-up is deleted some time after it is closed; the QPointer then turns null, where
        // a plain pointer would dangle.
        QPointer<popupInfo> popup = connectionPopups().value(0);
        // The connection error must be the only pop-up left: the wait indicator and the message of
        // the screen are closed for it.
        QCOMPARE(PopUpUtils::getAllPopups(), (QList<PopUp*>{popup.data()}));
        QVERIFY(!wait->isRegistered());
        QVERIFY(!message->isRegistered());
        QVERIFY(popup->isModal());
        QCOMPARE(popup->Type, popupInfo::TYPE_SIMPLE);
        QCOMPARE(popup->parentWidget(), window.get());
        // QRect::center rounds to whole pixels, for example (0 + 799) / 2 = 399 for a width of
        // 800, hence the tolerance of one pixel.
        QVERIFY(qAbs(popup->geometry().center().x() - window->rect().center().x()) <= 1);
        QVERIFY(qAbs(popup->geometry().center().y() - window->rect().center().y()) <= 1);
        // Each matching line adds 1: the failure must be logged once, not once per layer it passes
        // through.
        int detected = 0;
        for (const QString& line : applicationLogMessagesSince(before))
            detected += line.startsWith("Erreur détectée : ");
        QCOMPARE(detected, 1);
        if (elsewhere)
            QCOMPARE(elsewhere->requests().size(), 0);

        // Its button closes it for good.
        QTest::mouseClick(popup->btnPopup, Qt::LeftButton);
        // Right after the click the object may already be gone or only be unregistered; both are
        // accepted, and the deletion itself is awaited next.
        QVERIFY(!popup || !popup->isRegistered());
        QVERIFY(waitUntil([&] { return popup.isNull(); }));
        QVERIFY(PopUpUtils::getAllPopups().isEmpty());

        // The server is back: the next exchange works, downloading the description again when none was kept.
        server->clearFaults();
        server->releaseHungConnections();
        server->setRefusingConnections(false);
        server->setBasicAuthentication("", "");
        SoapClient::setRequestTimeoutOverride(0);
        // Read only now, because the failed attempt may have reached the server and been counted.
        // With a cached description the number must not move; otherwise it grows by exactly one.
        const int downloads = server->callCount("wsdl");
        TestExchange next("TAB1");
        Heard nextHeard;
        runToAnswer(next, nextHeard);
        QCOMPARE(server->callCount("wsdl"), cached ? downloads : downloads + 1);
        QVERIFY(QFile::exists(cachePath()));
    }

    void theConnectionErrorOutlivesItsHandler() {
        server->setRefusingConnections(true);
        {
            // The inner block destroys the exchange while its pop-up is still open. The button
            // must then work without the handler that showed the pop-up.
            TestExchange exchange("TAB1");
            exchange.loadWbsData();
            QVERIFY(waitUntil([] { return !connectionPopups().isEmpty(); }));
        }
        QPointer<popupInfo> popup = connectionPopups().value(0);
        QTest::mouseClick(popup->btnPopup, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return popup.isNull(); }));
        QVERIFY(PopUpUtils::getAllPopups().isEmpty());
    }

    // The enum values travel as int, which QFETCH reads without any metatype registration.
    void laterFaultsReachTheExchangeFaultListener_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("kind");
        QTest::newRow("SOAP fault") << int(Fault::SoapFault) << int(SoapFaultEvent::Kind::Soap);
        QTest::newRow("HTTP 500") << int(Fault::Http500) << int(SoapFaultEvent::Kind::Http);
        QTest::newRow("time-out") << int(Fault::Hang) << int(SoapFaultEvent::Kind::Timeout);
    }
    void laterFaultsReachTheExchangeFaultListener() {
        QFETCH(int, fault);
        QFETCH(int, kind);
        SoapClient::setRequestTimeoutOverride(300);
        // Lets the first call through and hits the second, so that the fault comes after an
        // answer.
        server->injectFault("MobileParametre", Fault(fault), 1, 1);
        auto* wait = new WaitIndicator(screen);
        PopUpManager::addPopUp(wait, screen, true);
        const int before = int(applicationLogMessages().size());

        // With 2 as second argument a single loadWbsData leads to a second call after the first
        // answer.
        TestExchange exchange("TAB1", 2);
        Heard heard;
        listen(exchange, heard);
        exchange.loadWbsData();
        // A result does not end this wait, because one is expected before the fault.
        QVERIFY(waitUntil([&] { return heard.faults > 0 || !connectionPopups().isEmpty(); }));
        QCOMPARE(heard.results, 1);
        QCOMPARE(heard.faults, 1);
        QCOMPARE(int(heard.fault->kind()), kind);
        // The target must be the exchange itself, the object the screen listens to, and not an
        // inner object of the client.
        QCOMPARE(heard.faultTarget, static_cast<EventDispatcher*>(&exchange));
        // The base shows nothing; the screen decides.
        QVERIFY(connectionPopups().isEmpty());
        // Unlike a failure before the first answer, this one leaves the screen's wait indicator
        // open.
        QVERIFY(wait->isRegistered());
        QVERIFY(applicationLogMessagesSince(before).contains("Erreur détectée : " + heard.fault->toString()));
    }

    void credentialsGoOnlyToTheIntranet() {
        // The description names a service on another origin (the same machine, another port).
        std::unique_ptr<SimulatedServer> elsewhere = startSimulator(smallScenario());
        server->setAdvertisedEndpoint(elsewhere->endpointUrl());
        // Only the intranet server asks for credentials; the other accepts the call without them,
        // so the exchange can still succeed.
        server->setBasicAuthentication(kLogin, kPassword);
        configure(server->baseUrl(), "true");
        // A redirect that stays on the intranet is followed, with the credentials.
        server->injectFault({"wsdl", Fault::Redirect, 0, 1, server->descriptionUrl()});
        const int before = int(applicationLogMessages().size());

        TestExchange exchange("TAB1");
        Heard heard;
        runToAnswer(exchange, heard);
        // The injected redirect points back to the description's own address: one download makes
        // two requests, first the redirected one, then the one that brings the description.
        const auto descriptions = server->requests("wsdl");
        QCOMPARE(descriptions.size(), 2);
        for (const auto& r : descriptions)
            QCOMPARE(r.authorization, basic(kLogin, kPassword));
        QCOMPARE(server->callCount("MobileParametre"), 0);
        const auto call = lastRequest(*elsewhere, "MobileParametre");
        QVERIFY(call.authorization.isEmpty());
        // The content type follows the credentials in the settings, even though the header itself
        // is held back for this server.
        QCOMPARE(call.contentType, QByteArray("application/x-www-form-urlencoded"));
        // The log must name the origin that was refused the credentials: scheme, host and port,
        // the path being removed.
        bool said = false;
        for (const QString& line : applicationLogMessagesSince(before))
            said |= line.startsWith("Authentification HTTP non envoyée : le service (" +
                                    elsewhere->baseUrl().adjusted(QUrl::RemovePath).toString());
        QVERIFY2(said, qPrintable(applicationLogMessagesSince(before).join('\n')));
        QVERIFY(!bothLogs().contains(basic(kLogin, kPassword)));
    }
};

POINTAGE_TEST_MAIN(TestWbsClient)
#include "tst_wbsclient.moc"
