/*
 * Plays a user's taps on the home screen while an in-process server gives the answers, then
 * compares the messages, the buttons, the stored flags and the server's call counts. Most tests go
 * the same way: load a scenario or inject a fault, open a new home screen, press connect, answer
 * the messages that follow. MobileMAJ is asked first, and MobileParametre only once the version
 * question is settled. The window and the server are shared by the whole run, so init and cleanup
 * put the settings, faults, counters and messages back around each test and each data row.
 */
#include "ScreenFixture.h"
#include "SimulatorFixture.h"
#include "TestSupport.h"

#include "comps/AdvancedTextInput.h"
#include "comps/BottomBar.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/handler.h"
#include "handler/majHandler.h"
#include "handler/parametreHandler.h"
#include "handler/securityHandler.h"
#include "model/WebServices/MobileParametreResponse.h"
#include "model/fichier.h"
#include "platform/NativeExtension.h"
#include "platform/PersistedStore.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapClient.h"
#include "platform/SoapResultEvent.h"
#include "platform/System.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/listeFichiersView.h"
#include "views/optionsView.h"
#include "views/pointageAccueilView.h"

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The connection road of the home screen against the simulated server: the
// version check and its questions, the update download, the settings
// exchange and its answers, faults, and disconnecting.
namespace {
using Fault = SimulatedServer::Fault;

// Builds on smallScenario and changes only the version block. VersionMin is replaced whole, while
// VersionSup keeps its other fields and gets a new NumVersion. With announcedSize at -1 the
// scenario's own TailleFichier stays; 0 or more overwrites it. QJsonObject hands out copies, so
// each changed object has to be inserted back into its parent.
QJsonObject scenarioWith(const QString& min, const QString& sup, int announcedSize = -1) {
    QJsonObject scenario = smallScenario();
    QJsonObject version = scenario.value("version").toObject();
    version.insert("VersionMin", QJsonObject{{"NumVersion", min}});
    QJsonObject offered = version.value("VersionSup").toObject();
    offered.insert("NumVersion", sup);
    if (announcedSize >= 0)
        offered.insert("TailleFichier", announcedSize);
    version.insert("VersionSup", offered);
    scenario.insert("version", version);
    return scenario;
}

// Taps "oui" (btn2) or the first button of the message shown.
void answer(bool yes = false) {
    // A failed QVERIFY in a helper records the failure and returns from the helper alone, so the
    // calling test goes on to its next line. The null check still matters here, because the click
    // below dereferences the message.
    popupInfo* message = openMessage();
    QVERIFY(message);
    QTest::mouseClick(yes ? message->btn2 : message->btnPopup, Qt::LeftButton);
}
} // namespace

// The slots share one window and one server but do not depend on each other's order: whatever a
// test changes in the store, on the server or on the navigator is set again by init or undone by
// cleanup.
class TestAccueilConnexion : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    // Started once in initTestCase. Tests count calls from zero because init clears its records,
    // not because the server is new.
    std::unique_ptr<SimulatedServer> server;
    QStringList opened;

    // Gives null when another screen is on top, since qobject_cast checks the real type of the
    // active view.
    pointageAccueilView* home() {
        return qobject_cast<pointageAccueilView*>(window->navigator()->activeView());
    }

    // Pops back before pushing, so each call gives a newly created screen. Settings and flags that
    // the screen reads at creation must therefore be stored before this call.
    pointageAccueilView* openHome() {
        window->navigator()->popToFirstView();
        window->navigator()->pushView(ViewFactory::of<pointageAccueilView>());
        return home();
    }

    // Presses the connect button and waits for the road to stop: a message,
    // or the connection.
    void press(pointageAccueilView* view) {
        // Meant for a disconnected screen. On a connected one the same button disconnects without
        // a message, so neither end condition of the wait below would come true;
        // disconnectingAndConnectingAgain clicks the button directly for that reason.
        QVERIFY(view->btnConnection->isEnabled());
        QTest::mouseClick(view->btnConnection, Qt::LeftButton);
        // Both halves are needed: a message or a connection shows that the road has come to a
        // stop, and the absence of the wait indicator shows that no request is still being waited
        // for.
        QVERIFY(waitUntil([view] { return !waiting() && (openMessage() || view->isConnected()); }));
    }

    // Presses the first button until no message is left. For the connection details the first
    // press only unfolds the text, so the short wait runs out with the message still visible and
    // the loop presses it again.
    void closeMessages() {
        while (openMessage()) {
            popupInfo* message = openMessage();
            QTest::mouseClick(message->btnPopup, Qt::LeftButton);
            // The connection details need a second press.
            waitUntil([message] { return !message->isVisible(); }, 100);
        }
    }

    // Reads the tablet code from the latest MobileParametre request. At least one such request
    // must have been recorded, since last() needs a list that is not empty.
    static QString sentCode(SimulatedServer& server) {
        return server.requests("MobileParametre").last().arguments.value("CodeTab").toString();
    }

private slots:
    void initTestCase() {
        window = openWindow();
        server = startSimulator(smallScenario());
        QVERIFY(server);
        // Replaces the opening of a downloaded file by a note of its path. Returning true reports
        // success, so the screen carries on as if the package had been opened, and downloadOutcome
        // can count the paths.
        System::setDefaultApplicationOpener([this](const QString& path, QString*) {
            opened << path;
            return true;
        });
        NativeExtension::registerExtension(NativeExtension::kName, nullptr);
    }

    void init() {
        // The installed version that the scenarios are measured against: 1.0.0 lies below it,
        // 1.1.0 equals it and 1.2.0 lies above it.
        QCoreApplication::setApplicationVersion("1.1.0");
        QVERIFY(server->loadScenario(smallScenario()));
        server->clearFaults();
        // Call counts start again from zero here, which lets the tests compare them with absolute
        // numbers such as 1 or 0.
        server->clearRecords();
        parametreHandler settings;
        // Written before each test because aNewAddressIsUsedAtOnce saves another address and
        // settingsAnswers another code. Without this, the tests after them would not reach the
        // simulated server with a known tablet.
        settings.setParametre("PA_URL", server->baseUrl().toString());
        settings.setParametre("PA_CODE", "TAB1");
        PersistedStore::setValue("connected", false);
        securityHandler::cancelSecurite();
        opened.clear();
        // Leaves no recorded day behind, since one waiting to be unloaded would put the unloading
        // question in the way of the update tests.
        clearDays();
    }

    void cleanup() {
        // The screen goes with its pop-ups; the handler base's message stays.
        window->navigator()->popToFirstView();
        // Objects released with deleteLater normally wait for an event loop. Sending the deferred
        // deletions now destroys the popped screen before the remaining messages are looked for
        // and before the next test opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeMessages();
        // Takes back the short timeout of faultsLeaveTheScreenDisconnected, which would otherwise
        // also apply to the requests of later tests.
        SoapClient::setRequestTimeoutOverride(0);
        // Requests held by Fault::Hang are let go here, so a test may end with one still
        // unanswered, as progressText does.
        server->releaseHungConnections();
        QCoreApplication::setApplicationVersion(QString());
    }

    // The installed version is 1.1.0 in each row. An offer of 1.1.0 is not newer and asks nothing;
    // 1.2.0 is offered as a choice while the minimum is 1.0.0, and imposed once the minimum is
    // 1.2.0 too. With a minimum of 1.2.0 and an offer of 1.0.0 no update can help, so the
    // connection is refused.
    void versionTable_data() {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("sup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("askedSettings");
        QTest::newRow("up to date: straight to the settings") << "1.0.0"
                                                              << "1.1.0" << QString() << true;
        QTest::newRow("newer offered")
            << "1.0.0"
            << "1.2.0"
            << "Une nouvelle version est disponible (1.2.0) , voulez vous effectuez une mise à jour ?"
            << false;
        QTest::newRow("update required")
            << "1.2.0"
            << "1.2.0"
            << "Pour continuer, vous devez mettre à jour l'application vers la version 1.2.0." << false;
        QTest::newRow("below the minimum, nothing newer")
            << "1.2.0"
            << "1.0.0"
            << "Connexion impossible : \n la version minimale attendue est : 1.2.0" << false;
    }
    void versionTable() {
        QFETCH(QString, min);
        QFETCH(QString, sup);
        QFETCH(QString, message);
        QFETCH(bool, askedSettings);
        QVERIFY(server->loadScenario(scenarioWith(min, sup)));
        pointageAccueilView* view = openHome();
        // Marks the end of the log before the press, so that a connection attempt logged by an
        // earlier row cannot satisfy the check below.
        const int logged = applicationLogMessages().size();
        press(view);
        QVERIFY(applicationLogMessagesSince(logged).contains("Tentative de connexion."));
        QCOMPARE(messageText(), message);
        // The version is asked exactly once in each row, whatever the answer leads to.
        QCOMPARE(server->callCount("MobileMAJ"), 1);
        QCOMPARE(server->callCount("MobileParametre"), askedSettings ? 1 : 0);
        // The flag askedSettings also serves as the expected connection state: with this scenario
        // and no fault, reaching the settings exchange means being connected. The screen's own
        // state and the stored flag must agree.
        QCOMPARE(view->isConnected(), askedSettings);
        QCOMPARE(PersistedStore::boolValue("connected"), askedSettings);
        if (askedSettings) {
            QCOMPARE(view->btnConnection->text(), QString("Déconnecter"));
            QVERIFY(view->btnCharger->isEnabled() && view->btnDecharger->isEnabled());
        } else {
            QVERIFY(!view->btnCharger->isEnabled() && !view->btnDecharger->isEnabled());
        }
    }

    void noToAnOfferedUpdateConnects() {
        QVERIFY(server->loadScenario(scenarioWith("1.0.0", "1.2.0")));
        pointageAccueilView* view = openHome();
        press(view);
        answer(false);
        // Refusing an offered update goes on to the settings exchange, which takes place after the
        // click, so the test waits for the connection and for the wait indicator to go.
        QVERIFY(waitUntil([view] { return view->isConnected() && !waiting(); }));
        QCOMPARE(server->callCount("MobileParametre"), 1);
        QCOMPARE(server->callCount(SimulatedServer::kDocument), 0);
        QVERIFY(!openMessage());
    }

    // Compare with noToAnOfferedUpdateConnects: here the minimum is above the installed version,
    // so dismissing the message must lead neither to the settings nor to a download.
    void theBelowMinimumMessageOnlyCloses() {
        QVERIFY(server->loadScenario(scenarioWith("1.2.0", "1.0.0")));
        pointageAccueilView* view = openHome();
        press(view);
        answer();
        QVERIFY(waitUntil([] { return !openMessage(); }));
        QVERIFY(!view->isConnected());
        QCOMPARE(server->callCount("MobileParametre"), 0);
        QCOMPARE(server->callCount(SimulatedServer::kDocument), 0);
    }

    // Records waiting to be unloaded stop the update before any download.
    void waitingRecordsLeadToTheUnloadingList() {
        // A stored day in this state is what brings up the unloading question. Without any day, as
        // in downloadOutcome, a yes leads straight to the download.
        addDayInState(QDate(2027, 1, 4), 2);
        QVERIFY(server->loadScenario(scenarioWith("1.0.0", "1.2.0")));
        pointageAccueilView* view = openHome();
        press(view);
        answer(true);
        // Waits for the text and not just for a message, because the version question answered
        // above may still be open for a moment.
        QVERIFY(waitUntil([] { return messageText() == pointageAccueilView::QUESTION_DECHARGER; }));
        answer(true);
        auto* list = qobject_cast<listeFichiersView*>(window->navigator()->activeView());
        QVERIFY(list);
        // The list screen serves several contexts, so the type of the view is not enough: the
        // context tells that it was opened for unloading.
        QCOMPARE(list->contxt, fichier::CONTEXTE_DECHARGEMENT);
        QVERIFY(!PersistedStore::boolValue("connected"));
        QCOMPARE(server->callCount(SimulatedServer::kDocument), 0);
        QCOMPARE(server->callCount("MobileParametre"), 0);
    }

    void noToTheUnloadingQuestionEndsTheRoad() {
        addDayInState(QDate(2027, 1, 4), 2);
        // Minimum and offer are both 1.2.0, so the update is imposed and its message has no
        // refusal. The way out tested here is the no to the second question.
        QVERIFY(server->loadScenario(scenarioWith("1.2.0", "1.2.0")));
        pointageAccueilView* view = openHome();
        press(view);
        answer(); // the required update's only button
        QVERIFY(waitUntil([] { return messageText() == pointageAccueilView::QUESTION_DECHARGER; }));
        answer(false);
        QVERIFY(waitUntil([] { return !openMessage(); }));
        // Compares pointers: the same screen is still on top, with neither the list nor a new home
        // screen pushed over it.
        QCOMPARE(window->navigator()->activeView(), view);
        QCOMPARE(server->callCount(SimulatedServer::kDocument), 0);
        QCOMPARE(server->callCount("MobileParametre"), 0);
    }

    void progressText() {
        QVERIFY(server->loadScenario(scenarioWith("1.0.0", "1.2.0")));
        // The download request never gets an answer, so the progress pop-up stays open with its
        // first text and no real progress event can disturb the ones sent by hand below.
        server->injectFault(SimulatedServer::kDocument, Fault::Hang);
        pointageAccueilView* view = openHome();
        press(view);
        answer(true);
        QVERIFY(waitUntil(
            [view] { return !view->chargmentPopup.isNull() && view->chargmentPopup->isVisible(); }));
        QCOMPARE(view->chargmentPopup->msg->text(), QString("En attente des données ..."));
        view->majHdl->newSize = 200000;
        // The percentage is the bytes received over newSize: 50000 / 200000 gives 25.0 %.
        ProgressEvent progress(50000, 200000);
        view->majHdl->dispatchEvent(progress);
        QCOMPARE(view->chargmentPopup->msg->text(), QString("Téléchargement de la mise à jour : \n25.0 %"));
        // With newSize at 0 the text falls back to 0.00 %, although the event still carries a
        // total of 200000. This keeps the division by an unknown size out of the text.
        view->majHdl->newSize = 0;
        view->majHdl->dispatchEvent(progress);
        QCOMPARE(view->chargmentPopup->msg->text(), QString("Téléchargement de la mise à jour : \n0.00 %"));
    }

    // An announced size of -1 keeps the scenario's own TailleFichier. The value 4000 differs from
    // the size of the package served, so that download arrives whole and is still refused.
    void downloadOutcome_data() {
        QTest::addColumn<int>("announced");
        QTest::addColumn<bool>("http500");
        QTest::addColumn<bool>("failed");
        QTest::newRow("whole package") << -1 << false << false;
        QTest::newRow("size mismatch") << 4000 << false << true;
        QTest::newRow("HTTP 500") << -1 << true << true;
    }
    void downloadOutcome() {
        QFETCH(int, announced);
        QFETCH(bool, http500);
        QFETCH(bool, failed);
        QVERIFY(server->loadScenario(scenarioWith("1.0.0", "1.2.0", announced)));
        if (http500)
            server->injectFault(SimulatedServer::kDocument, Fault::Http500);
        pointageAccueilView* view = openHome();
        press(view);
        answer(true);
        // The progress pop-up is gone once the download has ended, whether well or badly, which
        // makes it the one signal that fits all three rows.
        QVERIFY(waitUntil([view] { return view->chargmentPopup.isNull(); }));
        QCOMPARE(server->callCount(SimulatedServer::kDocument), 1);
        QCOMPARE(messageText(), failed ? pointageAccueilView::MSG_ECHEC_TELECHARGEMENT : QString());
        // A package is handed to the system only after a good download; after a wrong size or an
        // HTTP error nothing may be opened.
        QCOMPARE(opened.size(), failed ? 0 : 1);
        // The road ends there, disconnected, without the settings.
        QVERIFY(!view->isConnected());
        QCOMPARE(server->callCount("MobileParametre"), 0);
    }

    void settingsAnswers_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("base");
        QTest::addColumn<bool>("security");
        QTest::addColumn<QString>("message");
        QTest::newRow("known code") << "TAB1" << false << false << QString();
        QTest::newRow("known code, security mode") << "TAB1" << false << true << "Connexion établie";
        QTest::newRow("unknown code") << "ZZZ" << false << false << pointageAccueilView::MSG_CODE_TABLETTE;
        QTest::newRow("server database out of reach")
            << "TAB1" << true << false << pointageAccueilView::MSG_BASE_DONNEES;
    }
    void settingsAnswers() {
        QFETCH(QString, code);
        QFETCH(bool, base);
        QFETCH(bool, security);
        QFETCH(QString, message);
        // Overwrites the TAB1 stored by init, before the screen is created and before the press
        // that sends it.
        parametreHandler().setParametre("PA_CODE", code);
        if (base)
            server->injectFault("MobileParametre", Fault::CodeRetour1);
        PersistedStore::setValue(securityHandler::SECURITY_MODE_PROPERTY, security);
        // Set away from Normal on purpose, so that finding Normal after the message closes proves
        // a change and not a default.
        System::setIdleMode(System::IdleMode::KeepAwake);
        pointageAccueilView* view = openHome();
        press(view);
        QCOMPARE(messageText(), message);
        // A message does not always mean failure: in security mode the connection succeeds and is
        // announced, so that row counts as connected in spite of its text.
        const bool connected = message.isEmpty() || security;
        QCOMPARE(view->isConnected(), connected);
        QCOMPARE(PersistedStore::boolValue("connected"), connected);
        // The three leading spaces belong to the label given at creation. A failed connection
        // leaves that label untouched, while a successful one sets a text without them.
        QCOMPARE(view->btnConnection->text(), connected ? QString("Déconnecter") : QString("   Connecter"));
        QCOMPARE(view->btnCharger->isEnabled(), connected);
        QCOMPARE(view->btnDecharger->isEnabled(), connected);
        if (!connected) {
            answer();
            QVERIFY(waitUntil([] { return !openMessage(); }));
            // Only these messages let the device dim and sleep again.
            QCOMPARE(System::idleMode(), System::IdleMode::Normal);
        }
        if (code == "ZZZ") {
            // A refused code is not kept: the stored ZZZ is replaced by INCONNU, and the second
            // press sends that value and gets the same message.
            QCOMPARE(parametreHandler().getParametre("PA_CODE").value_or(""), parametreHandler::INCONNU);
            press(view);
            QCOMPARE(sentCode(*server), parametreHandler::INCONNU);
            QCOMPARE(messageText(), pointageAccueilView::MSG_CODE_TABLETTE);
            QVERIFY(!view->isConnected());
        }
    }

    // An answer that carries no settings and no error code connects nobody.
    void anAnswerWithoutSettingsIsTold() {
        server->injectFault("MobileParametre", Fault::Hang);
        pointageAccueilView* view = openHome();
        // Clicks directly instead of calling press, which would wait for a message that cannot
        // come while the server holds its answer.
        QTest::mouseClick(view->btnConnection, Qt::LeftButton);
        // The result is sent by hand only once the real request has reached the server, so the
        // screen is in the state where it expects an answer.
        QVERIFY(waitUntil([this] { return server->requests("MobileParametre").size() == 1; }));
        // A default-built response under HTTP status 200: the transport succeeded, and only the
        // content is missing.
        SoapResultEvent empty("MobileParametre", 0, MobileParametreResponse{}, XmlElement(), 200);
        view->params->dispatchEvent(empty);
        QCOMPARE(messageText(), pointageAccueilView::MSG_AUCUN_PARAMETRE);
        QVERIFY(!waiting());
        QVERIFY(!view->isConnected());
        QVERIFY(!PersistedStore::boolValue("connected"));
    }

    void connectionDetails() {
        // Security mode is what makes a successful connection show its details; without it the
        // screen connects silently, as the first row of settingsAnswers shows.
        PersistedStore::setValue(securityHandler::SECURITY_MODE_PROPERTY, true);
        pointageAccueilView* view = openHome();
        press(view);
        popupInfo* details = openMessage();
        QVERIFY(details);
        QCOMPARE(details->Type, popupInfo::TYPE_DETAILS_DECHARGEMENT);
        QCOMPARE(details->btnPopup->text(), QString("Détails..."));
        QVERIFY(!details->txtBox->isVisible());
        // The first press unfolds the text and turns the button into "Ok"; the message stays open.
        // Only the second press, further down, closes it.
        QTest::mouseClick(details->btnPopup, Qt::LeftButton);
        QVERIFY(details->txtBox->isVisible());
        QCOMPARE(details->btnPopup->text(), QString("Ok"));
        // Three blocks built from the settings received: options as name and value, restrictions
        // as a group followed by its tabbed members, then the extra information. The spaces around
        // the line breaks count, as the whole text is compared.
        QCOMPARE(details->txtBox->toPlainText(), QString("Liste des Options :"
                                                         "\n  - PA_LIBUTI : Animatrice"
                                                         "\n  - PA_TYPPTG : P"
                                                         "\n  - PA_TYPDEC : R"
                                                         "\n  - PA_DATCHA : 1"
                                                         "\n  - PA_DATPER : S"
                                                         "\n  - PA_AFFCRI : L"
                                                         "\n \n Liste des Restrictions : "
                                                         "\n (GRP) Groupe"
                                                         "\n \t (GRA) Les Grands"
                                                         "\n \t (PET) Les Petits"
                                                         "\n \n Liste des Infos complémentaires : "
                                                         "\n (SANTE) Santé"));
        // A picture to look at, when POINTAGE_RENDER_DIR names a folder.
        if (qEnvironmentVariableIsSet("POINTAGE_RENDER_DIR"))
            window->grab().save(qEnvironmentVariable("POINTAGE_RENDER_DIR") + "/accueil_details.png");
        QTest::mouseClick(details->btnPopup, Qt::LeftButton);
        QVERIFY(waitUntil([] { return !openMessage(); }));
    }

    // A first fault is the handler base's: its message only, no indicator,
    // still disconnected; the next press runs each step once.
    void faultsLeaveTheScreenDisconnected() {
        // Every call: the network layer sends a dropped request again once.
        server->injectFault("MobileMAJ", Fault::Drop, 0, -1);
        pointageAccueilView* view = openHome();
        press(view);
        QCOMPARE(messageText(), handler::kConnectionErrorMessage);
        QVERIFY(!waiting());
        QVERIFY(!view->isConnected());
        closeMessages();
        server->clearFaults();

        // Makes the held settings request fail quickly. The version check answers normally this
        // time, so the fault strikes at the second step of the road.
        SoapClient::setRequestTimeoutOverride(300);
        server->injectFault("MobileParametre", Fault::Hang);
        press(view);
        QCOMPARE(messageText(), handler::kConnectionErrorMessage);
        QVERIFY(!waiting());
        QVERIFY(!view->isConnected());
        QCOMPARE(view->btnConnection->text(), QString("   Connecter"));
        closeMessages();
        server->releaseHungConnections();

        // The two failed presses have already been counted, so the last one is measured against
        // these values. A rise of more than one would mean that a failed road had left something
        // behind that asks twice.
        const int maj = server->callCount("MobileMAJ");
        const int settings = server->callCount("MobileParametre");
        press(view);
        QVERIFY(view->isConnected());
        QVERIFY(!openMessage());
        QCOMPARE(server->callCount("MobileMAJ"), maj + 1);
        QCOMPARE(server->callCount("MobileParametre"), settings + 1);
    }

    // An address saved in the options is the one the next connection asks,
    // not the one whose description the run has read before.
    void aNewAddressIsUsedAtOnce() {
        pointageAccueilView* view = openHome();
        press(view);
        QVERIFY(view->isConnected());
        QTest::mouseClick(view->btnOptions, Qt::LeftButton);
        auto* options = qobject_cast<optionsView*>(window->navigator()->activeView());
        QVERIFY(options);
        // No server listens there.
        options->url->setText("http://127.0.0.1:1/");
        QTest::mouseClick(options->botBar->nextBtn, Qt::LeftButton);
        QCOMPARE(messageText(), QString("Paramètres enregistrés"));
        answer();
        window->navigator()->popView();
        // Fetches the screen again from the navigator instead of trusting the pointer taken before
        // the options screen covered it.
        view = home();
        QVERIFY(view);
        // Saving the options has ended the connection, so the next press connects and does not
        // disconnect.
        QVERIFY(!view->isConnected());
        // The simulated server is still running and would answer if the old address were used; an
        // unchanged total proves that neither service was asked there.
        const int calls = server->callCount("MobileMAJ") + server->callCount("MobileParametre");
        press(view);
        QCOMPARE(messageText(), handler::kConnectionErrorMessage);
        QVERIFY(!view->isConnected());
        QCOMPARE(server->callCount("MobileMAJ") + server->callCount("MobileParametre"), calls);
    }

    void disconnectingAndConnectingAgain() {
        pointageAccueilView* view = openHome();
        press(view);
        QVERIFY(view->isConnected());
        const int maj = server->callCount("MobileMAJ");
        // Disconnecting is immediate and local: the checks that follow need no wait, and the
        // MobileMAJ count stays the same.
        QTest::mouseClick(view->btnConnection, Qt::LeftButton);
        QVERIFY(!view->isConnected());
        QVERIFY(!PersistedStore::boolValue("connected"));
        // This label has no leading spaces, unlike the one that a new screen starts with, and the
        // comparison is exact.
        QCOMPARE(view->btnConnection->text(), QString("Connecter"));
        QVERIFY(!view->btnCharger->isEnabled() && !view->btnDecharger->isEnabled());
        QVERIFY(!openMessage() && !waiting());
        QCOMPARE(server->callCount("MobileMAJ"), maj);
        press(view);
        QVERIFY(view->isConnected());
        QCOMPARE(server->callCount("MobileMAJ"), maj + 1);

        // A later home screen starts connected.
        pointageAccueilView* later = openHome();
        // A new screen takes its state from the stored flag, and its label at creation is written
        // without the accent that a live connection puts there.
        QCOMPARE(later->btnConnection->text(), QString("   Deconnecter"));
        QVERIFY(later->btnCharger->isEnabled() && later->btnDecharger->isEnabled());
    }
};

POINTAGE_TEST_MAIN(TestAccueilConnexion)
#include "tst_accueilconnexion.moc"
