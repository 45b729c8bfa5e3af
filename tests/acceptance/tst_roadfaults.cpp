#include "ScreenFixture.h"
#include "SimServerProcess.h"
#include "SimulatorFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "Version.h"
#include "comps/AdvancedTextInput.h"
#include "comps/BottomBar.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/handler.h"
#include "handler/infosCompHandler.h"
#include "handler/structInfosCompHandler.h"
#include "platform/Clock.h"
#include "platform/SoapClient.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/SplashScreen.h"
#include "platform/widgets/ViewNavigator.h"
#include "pointage.h"
#include "utils/PopUpUtils.h"
#include "views/chargementView.h"
#include "views/criterView.h"
#include "views/listeFichiersView.h"
#include "views/optionsView.h"
#include "views/pointageAccueilView.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>

// The road's faults, each on a fresh standalone server whose scenario holds
// the fault: the load's and the unloading's exchanges through the screens,
// from a home screen started as the program starts it. Each fault ends on
// its message with no wait indicator left and nothing entered lost, and the
// same step done again on a sound server sends each request once.
namespace {
const QDate MONDAY(2027, 1, 4);
const QDate TUESDAY(2027, 1, 5);
// A day entered on the tablet that the server knows nothing of.
const QDate ENTERED(2027, 1, 6);
constexpr int kChildren = 15;       // two people pages of 10
constexpr int kUnloadChildren = 26; // two elements each: batches of 50 and 2
constexpr int kPageSize = 10;

QJsonObject pannes(const QString& target, const QString& fault, int skip = 0, int times = 1) {
    return QJsonObject{{"target", target}, {"fault", fault}, {"skip", skip}, {"times", times}};
}

// Fifteen children at the canteen on Monday and Tuesday in two groups, and
// the children C01... that the unloading sends, known without activities.
QJsonObject faultsScenario(const QJsonArray& faults) {
    QJsonArray enfants;
    for (int c = 1; c <= kChildren; ++c) {
        const bool petit = c % 2;
        QJsonObject cantine = canteenActivity(QJsonArray{"2027-01-04", "2027-01-05"});
        cantine["CodeStr"] = "PERI";
        cantine["LibelleStr"] = "Accueils périscolaires";
        cantine["CodeGroupe"] = petit ? "PET" : "GRA";
        cantine["LibelleGroupe"] = petit ? "Les Petits" : "Les Grands";
        const QString code = QString("K%1").arg(c, 2, 10, QChar('0'));
        enfants.append(QJsonObject{{"CodePers", code},
                                   {"Nom", "NOM" + QString::number(c)},
                                   {"Prenom", "Prénom " + QString::number(c)},
                                   {"Sexe", petit ? "F" : "M"},
                                   {"NumDossier", "F" + code},
                                   {"TypeIns", "ENF"},
                                   {"ListeActivites", QJsonArray{cantine}}});
    }
    for (const QJsonValue& known : unloadScenario(kUnloadChildren).value("enfants").toArray())
        enfants.append(known);
    // The small scenario's tablet, criterion and kinds of information, in
    // entry mode "C", with a version that asks for no update.
    QJsonObject scenario = smallScenario();
    scenario["parametres"] = QJsonObject{
        {"TypePtg", "C"},      {"TypeDechar", "R"},   {"DureePeriode", "S"}, {"AffichageCritere", "L"},
        {"HauteurLigne", 2.9}, {"HauteurPolice", 14}, {"DecallageCharg", 0}};
    scenario["version"] = QJsonObject{
        {"VersionMin", QJsonObject{{"NumVersion", "0.0.1"}}},
        {"VersionSup", QJsonObject{{"NumVersion", POINTAGE_VERSION}, {"NomFichier", "pointage.deb"}}},
        {"paquet", QJsonObject{{"taille", 10}}}};
    scenario["pannes"] = faults;
    scenario["enfants"] = enfants;
    return scenario;
}

int count(const QString& sql) {
    return unloadQuery(sql).data.value(0).value(0).toInt();
}

// Every field a user's entry leaves on a day's records, with or without the
// entry and unload stamps.
QStringList enteredRecords(const QDate& day, bool stamps = true) {
    QString fields =
        "CodePers || '|' || CodeActi || '|' || CodeElement || '|' || ifnull(Valeur, '') || '|' || "
        "ifnull(IndicateurReel, '') || '|' || ifnull(HeureDeb, '') || '|' || ifnull(HeureFin, '')";
    if (stamps)
        fields += " || '|' || ifnull(DatePtg, '') || '|' || ifnull(DateDecharg, '')";
    QStringList out;
    for (const SqlRow& row :
         unloadQuery("SELECT " + fields +
                         " AS t FROM MB_POINTAGE WHERE Jour = :j ORDER BY CodePers, CodeElement",
                     {{":j", day.toString("yyyy-MM-dd")}})
             .data)
        out << row.text("t");
    return out;
}

// The operations of the journal's lines from `from` on, the descriptions left out.
QStringList operationsSince(const QString& journal, int from) {
    QStringList out;
    const QList<QJsonObject> lines = readJournal(journal);
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].value("operation").toString() != QLatin1String("wsdl"))
            out << lines[i].value("operation").toString();
    return out;
}

// The unloaded records of the journal's lines from `from` on, as child/element.
QStringList recordsSince(const QString& journal, int from) {
    QStringList out;
    const QList<QJsonObject> lines = readJournal(journal);
    for (qsizetype i = from; i < lines.size(); ++i)
        for (const QJsonValue& r : lines[i].value("records").toArray())
            out << r.toObject().value("NumeroIndividu").toString() + "/" +
                       r.toObject().value("CodeElement").toString();
    return out;
}

int unloaded() {
    return count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-04' AND DateDecharg IS NOT NULL");
}
} // namespace

class TestRoadFaults : public QObject {
    Q_OBJECT
public:
    explicit TestRoadFaults(pointage* app) : app(app) {}

private:
    pointage* app;
    QTemporaryDir dir;
    SimServerProcess server;
    QString journal;

    ViewNavigator* navigator() { return app->navigator(); }
    template <class V> V* active() { return qobject_cast<V*>(navigator()->activeView()); }

    // The screen of that kind on top, once no pop-up is shown.
    template <class V> V* settled() {
        V* screen = nullptr;
        waitUntil([&] {
            screen = active<V>();
            return screen && !PopUpUtils::hasVisiblePopups();
        });
        return screen;
    }

    // The next message, once the wait is over.
    static popupInfo* nextMessage() {
        waitUntil([] { return openMessage() != nullptr && !waiting(); });
        return openMessage();
    }

    static void closeMessage() {
        popupInfo* shown = openMessage();
        QVERIFY(shown);
        QTest::mouseClick(shown->btnPopup, Qt::LeftButton);
        QVERIFY(waitUntil([shown] { return openMessage() != shown; }));
    }

    bool startServer(const QJsonArray& faults, const QString& name) {
        // The service description of a run serves it to its end, with the
        // address it declares: a server on a new port is reached as after a
        // new start of the program.
        handler::removeWsl();
        journal = dir.filePath(name + ".journal");
        const QString scenario = writeScenario(faultsScenario(faults), dir.path(), name + ".json");
        if (!server.start(scenario, journal)) {
            qWarning("server not started: %s", qPrintable(server.error()));
            return false;
        }
        return true;
    }

    int journalLength() const { return int(readJournal(journal).size()); }

    pointageAccueilView* home() {
        navigator()->popToFirstView();
        return settled<pointageAccueilView>();
    }

    // The options screen: the tablet code, the server's address and pages of
    // ten, saved; back home.
    void saveOptions() {
        pointageAccueilView* view = home();
        QVERIFY(view);
        QTest::mouseClick(view->btnOptions, Qt::LeftButton);
        optionsView* options = settled<optionsView>();
        QVERIFY(options);
        for (auto [field, text] :
             {std::pair{options->code, QString("TAB1")}, std::pair{options->url, server.url().toString()}}) {
            field->selectAll();
            QTest::keyClicks(field, text);
        }
        options->taillePage->setFocus();
        QTest::keyClick(options->taillePage, Qt::Key_Home);
        QTest::keyClick(options->taillePage, Qt::Key_Right);
        QCOMPARE(options->taillePage->value(), kPageSize);
        QTest::mouseClick(options->botBar->nextBtn, Qt::LeftButton);
        QCOMPARE(messageText(), optionsView::MSG_ENREGISTRES);
        closeMessage();
        QTest::mouseClick(options->homeButton, Qt::LeftButton);
        QVERIFY(settled<pointageAccueilView>());
    }

    void connectHome() {
        pointageAccueilView* view = home();
        QVERIFY(view);
        QVERIFY(view->btnConnection->isEnabled());
        QTest::mouseClick(view->btnConnection, Qt::LeftButton);
        QVERIFY(waitUntil([view] { return !waiting() && (openMessage() || view->isConnected()); }));
        QCOMPARE(messageText(), QString());
        QVERIFY(view->isConnected());
    }

    // From home through the proposed period to the criterion step, once its
    // values came or failed.
    criterView* criterionStep() {
        pointageAccueilView* view = home();
        if (!view || !view->btnCharger->isEnabled())
            return nullptr;
        QTest::mouseClick(view->btnCharger, Qt::LeftButton);
        chargementView* period = settled<chargementView>();
        if (!period)
            return nullptr;
        QTest::mouseClick(period->botBar->nextBtn, Qt::LeftButton);
        waitUntil([this] { return active<criterView>() && !waiting(); });
        return active<criterView>();
    }

    // On from the criterion step to the day list, its totals answered or failed.
    listeFichiersView* dayList(criterView* step) {
        QTest::mouseClick(step->botBar->nextBtn, Qt::LeftButton);
        waitUntil([this] { return active<listeFichiersView>() && !waiting(); });
        return active<listeFichiersView>();
    }

    // Back from the day list to the criterion step, then on again.
    listeFichiersView* dayListAgain(listeFichiersView* days) {
        QTest::mouseClick(days->botBar->precBtn, Qt::LeftButton);
        criterView* step = settled<criterView>();
        return step ? dayList(step) : nullptr;
    }

    listeFichiersView* unloadingList() {
        pointageAccueilView* view = home();
        if (!view)
            return nullptr;
        QTest::mouseClick(view->btnDecharger, Qt::LeftButton);
        return settled<listeFichiersView>();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(waitUntil([this] { return app->splashScreen()->isDone(); }, 10000));
        buildUnloadTables();
        infosCompHandler infos;
        structInfosCompHandler kinds;
        Clock::set(QDateTime(MONDAY, QTime(9, 0)));
    }

    void cleanup() {
        PopUpUtils::closeAllPopups();
        navigator()->popToFirstView();
        QCoreApplication::processEvents();
        SoapClient::setRequestTimeoutOverride(0);
        server.stop();
    }

    void cleanupTestCase() { Clock::reset(); }

    void faults_data() {
        QTest::addColumn<QJsonArray>("faults");
        // "criterion", "days", "charger", "decharger": where the fault falls.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        // After the fault: children stored by the load, or records marked by the unloading.
        QTest::addColumn<int>("kept");
        // The requests up to the fault, and those of the step done again,
        // descriptions left out.
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("again");
        const QString error = handler::kConnectionErrorMessage;
        const QStringList load{"MobilePersonne", "MobilePersonne", "MobileInfoComplementaire",
                               "MobileInfoComplementaire"};
        // The network layer sends a dropped request once more: both are dropped.
        QTest::newRow("load: day totals dropped")
            << QJsonArray{pannes("TotalJour", "Drop", 0, 2)} << "days" << error << 0
            << QStringList{"MobileRestrictionDate", "TotalJour", "TotalJour"} << QStringList{"TotalJour"};
        QTest::newRow("load: criterion values, SOAP fault")
            << QJsonArray{pannes("MobileRestrictionDate", "SoapFault")} << "criterion" << error << 0
            << QStringList{"MobileRestrictionDate"} << QStringList{"MobileRestrictionDate"};
        QTest::newRow("load: first people page hangs")
            << QJsonArray{pannes("MobilePersonne", "Hang")} << "charger" << error << 0
            << QStringList{"MobileRestrictionDate", "TotalJour", "MobilePersonne"} << load;
        QTest::newRow("load: second people page, server error")
            << QJsonArray{pannes("MobilePersonne", "Http500", 1)} << "charger"
            << listeFichiersView::ERREUR_TIMEOUT << kPageSize
            << QStringList{"MobileRestrictionDate", "TotalJour", "MobilePersonne", "MobilePersonne"} << load;
        QTest::newRow("load: information, malformed answer")
            << QJsonArray{pannes("MobileInfoComplementaire", "MalformedXml")} << "charger" << error
            << kChildren
            << QStringList{"MobileRestrictionDate", "TotalJour", "MobilePersonne", "MobilePersonne",
                           "MobileInfoComplementaire"}
            << load;
        QTest::newRow("load: no server at the address")
            << QJsonArray{} << "criterion" << error << 0 << QStringList{}
            << QStringList{"MobileRestrictionDate"};
        QTest::newRow("unload: first batch dropped")
            << QJsonArray{pannes("TraitePointages", "Drop", 0, 2)} << "decharger" << error << 0
            << QStringList{"TraitePointages", "TraitePointages"}
            << QStringList{"TraitePointages", "TraitePointages"};
        QTest::newRow("unload: second batch cut")
            << QJsonArray{pannes("TraitePointages", "CutAnswer", 1)} << "decharger"
            << listeFichiersView::INTERRUPTION_DECHARGEMENT << 50
            << QStringList{"TraitePointages", "TraitePointages"} << QStringList{"TraitePointages"};
        QTest::newRow("unload: answer without content")
            << QJsonArray{pannes("TraitePointages", "EmptyAnswer")} << "decharger"
            << listeFichiersView::INTERRUPTION_DECHARGEMENT << 0 << QStringList{"TraitePointages"}
            << QStringList{"TraitePointages", "TraitePointages"};
    }
    void faults() {
        QFETCH(QJsonArray, faults);
        QFETCH(QString, step);
        QFETCH(QString, message);
        QFETCH(int, kept);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, again);
        const bool noServer = QString(QTest::currentDataTag()).contains("no server");
        const bool unloading = step == "decharger";

        clearDays();
        unloadQuery("DELETE FROM MB_INFOS_COMP");
        // What the user entered: a day the load leaves alone, or the day to unload.
        seedEnteredDay(unloading ? MONDAY : ENTERED, unloading ? kUnloadChildren : 2, unloading ? 2 : 1);
        unloadQuery("UPDATE MB_POINTAGE SET HeureDeb = 830, HeureFin = 1645 WHERE CodePers = 'C01'");
        const QDate enteredDay = unloading ? MONDAY : ENTERED;
        const QStringList entered = enteredRecords(enteredDay, !unloading);

        QVERIFY(startServer(faults, QTest::currentDataTag()));
        saveOptions();
        connectHome();
        if (noServer)
            server.stop();

        // The step that fails.
        int mark = journalLength();
        criterView* criterion = nullptr;
        listeFichiersView* days = nullptr;
        if (unloading) {
            days = unloadingList();
            QVERIFY(days);
            QCOMPARE(chosenDays(days), QList<bool>{true});
            QTest::mouseClick(days->botBar->nextBtn, Qt::LeftButton);
        } else {
            criterion = criterionStep();
            QVERIFY(criterion);
            if (step != "criterion") {
                QCOMPARE(rowLabels(criterion->lstCritere), (QStringList{"Les Grands", "Les Petits"}));
                days = dayList(criterion);
                QVERIFY(days);
                if (step == "charger") {
                    QCOMPARE(chosenDays(days).count(true), 2);
                    // A hung page ends by the time-out, made short here.
                    if (faults.first().toObject().value("fault") == QLatin1String("Hang"))
                        SoapClient::setRequestTimeoutOverride(500);
                    QTest::mouseClick(days->botBar->nextBtn, Qt::LeftButton);
                }
            }
        }
        QVERIFY(nextMessage());
        QCOMPARE(messageText(), message);
        QVERIFY(!waiting());
        // Only the message is left.
        QCOMPARE(PopUpUtils::getAllPopups(nullptr, true).size(), 1);
        QCOMPARE(operationsSince(journal, mark), sent);
        closeMessage();
        QVERIFY(!PopUpUtils::hasVisiblePopups());

        // Nothing entered is lost; what was stored before the fault stays.
        if (unloading) {
            QCOMPARE(unloaded(), kept);
            // Those still waiting keep their entry stamps; every record its values and hours.
            QCOMPARE(
                count("SELECT count(*) FROM MB_POINTAGE WHERE Jour = '2027-01-04' AND DateDecharg IS NULL "
                      "AND DatePtg = '2027-01-04 14:32:10'"),
                2 * kUnloadChildren - kept);
            QCOMPARE(enteredRecords(enteredDay, false), entered);
        } else {
            QCOMPARE(enteredRecords(enteredDay), entered);
            QCOMPARE(count("SELECT count(*) FROM MB_PERSONNE WHERE CodePers LIKE 'K%'"), kept);
            QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE CodePers LIKE 'K%'"), 2 * kept);
            QCOMPARE(count("SELECT count(*) FROM MB_INFOS_COMP"), 0);
        }
        if (step == "criterion") {
            QCOMPARE(active<criterView>(), criterion);
            QVERIFY(criterion->botBar->nextBtn->isEnabled());
        } else {
            QCOMPARE(active<listeFichiersView>(), days);
            QCOMPARE(days->botBar->nextBtn->isEnabled(), step != "days");
            QCOMPARE(chosenDays(days).count(true), step == "days" ? 0 : unloading ? 1 : 2);
        }

        // The same step on a sound server.
        SoapClient::setRequestTimeoutOverride(0);
        if (noServer) {
            QVERIFY(startServer({}, "sound"));
            saveOptions();
            connectHome();
        }
        mark = journalLength();
        if (step == "criterion") {
            criterion = criterionStep();
            QVERIFY(criterion);
            QCOMPARE(rowLabels(criterion->lstCritere), (QStringList{"Les Grands", "Les Petits"}));
            QCOMPARE(criterion->botBar->bot->text(), QString("30 pointage(s)"));
        } else if (step == "days") {
            days = dayListAgain(days);
            QVERIFY(days);
            QCOMPARE(chosenDays(days).count(true), 2);
            QVERIFY(days->botBar->nextBtn->isEnabled());
        } else if (step == "charger") {
            QTest::mouseClick(days->botBar->nextBtn, Qt::LeftButton);
            QVERIFY(waitUntil([this] { return active<pointageAccueilView>() && !waiting(); }));
            QVERIFY(navigator()->length() > 1);
            QCOMPARE(count("SELECT count(*) FROM MB_PERSONNE WHERE CodePers LIKE 'K%'"), kChildren);
            QCOMPARE(count("SELECT count(*) FROM MB_POINTAGE WHERE CodePers LIKE 'K%'"), 2 * kChildren);
            QCOMPARE(count("SELECT count(DISTINCT CodePers) FROM MB_INFOS_COMP WHERE CodePers LIKE 'K%'"),
                     kChildren);
            QCOMPARE(enteredRecords(enteredDay), entered);
        } else {
            QTest::mouseClick(days->botBar->nextBtn, Qt::LeftButton);
            QVERIFY(nextMessage());
            QCOMPARE(messageText(),
                     QString("Voulez-vous marquer la journée du Lundi 4 Janvier 2027 comme \"terminé\" ?"));
            closeMessage();
            QVERIFY(nextMessage());
            const int rest = 2 * kUnloadChildren - kept;
            QCOMPARE(messageText(), QString("Nombres de pointages traités : %1/%1").arg(rest));
            closeMessage();
            QCOMPARE(unloaded(), 2 * kUnloadChildren);
            // Only the records left waiting went again, each once.
            const QStringList resent = recordsSince(journal, mark);
            QCOMPARE(resent.size(), rest);
            QCOMPARE(QSet<QString>(resent.begin(), resent.end()).size(), rest);
            QCOMPARE(enteredRecords(enteredDay, false), entered);
        }
        QVERIFY(!waiting());
        QCOMPARE(operationsSince(journal, mark), again);
    }
};

int main(int argc, char** argv) {
    pointage app(argc, argv);
    initTestApplication();
    app.start();
    TestRoadFaults tc(&app);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_roadfaults.moc"
