#include "SimulatorFixture.h"
#include "TestSupport.h"

#include "comps/popupInfo.h"
#include "handler/infosCompHandler.h"
#include "handler/parametreHandler.h"
#include "handler/sqlHandler.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"

#include <QJsonArray>

// The load of complementary information over real HTTP against the simulated
// server: a page of children per request, each on a new client, until a
// request carries fewer children than the page size.
namespace {
// Runs SQL straight on the engine the handlers share, so tests can prepare and read tables without
// going through the handler under test. No error object is passed, so a failing statement shows
// only through the rows a test reads afterwards.
SqlResult run(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, nullptr);
    return result;
}

// Codes are padded to three digits, so child 7 becomes P007 with file number FP007. They are
// unique and follow the list order, which lets a request be matched to the caller's list position
// by position.
PersonneList someChildren(int count) {
    PersonneList out;
    for (int i = 1; i <= count; ++i) {
        auto p = std::make_shared<personne>();
        p->setCodePers(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')));
        p->setNom("NOM");
        p->setNumDossier("F" + p->CodePers());
        out << p;
    }
    return out;
}

// What the listeners collected during one load: the bytesLoaded of each progress event in order of
// arrival, and how many result events came.
struct Heard {
    QList<qint64> progress;
    int results = 0;
};

// Picks out the popups whose text is the connection error; other popups are left out, so they
// cannot end a wait by mistake.
QList<popupInfo*> connectionPopups() {
    QList<popupInfo*> out;
    for (PopUp* p : PopUpUtils::getAllPopups())
        if (auto* info = qobject_cast<popupInfo*>(p); info && info->lab() == handler::kConnectionErrorMessage)
            out << info;
    return out;
}
} // namespace

class TestInfosCompExchange : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;
    std::unique_ptr<ApplicationWindow> window;

    // Both listeners keep a reference to heard, so no event may reach the store once that object
    // is gone. Register before loadWbsData, or early events could be missed.
    void listen(infosCompHandler& store, Heard& heard) {
        store.addEventListener(ProgressEvent::PROGRESS, [&heard](Event& e) {
            heard.progress << static_cast<ProgressEvent&>(e).bytesLoaded();
            // The total is expected to stay 0 on every progress event. Inside a lambda, a failing
            // QCOMPARE marks the test as failed but returns only from the lambda, so the load
            // itself carries on.
            QCOMPARE(static_cast<ProgressEvent&>(e).bytesTotal(), qint64(0));
        });
        store.addEventListener(SoapResultEvent::RESULT, [&heard](Event&) { ++heard.results; });
    }

private slots:
    void init() {
        handler::removeWsl();
        server = startSimulator(smallScenario());
        QVERIFY(server);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", server->baseUrl().toString()));
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
        // Settings are stored, not held by this local object, and some tests lower the page size.
        // Writing 50 again before each test keeps them independent of the order they run in.
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", "50"));
        infosCompHandler store;
        store.supprimerTable();
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
    }
    // Qt Test runs this after each test function and each data row, even after a failed check, so
    // no window or server is carried into the next one.
    void cleanup() {
        window.reset();
        server.reset();
    }

    void pagesOfChildren_data() {
        QTest::addColumn<int>("children");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<qint64>>("progress");
        // An empty list still costs one request, with no children in it; being shorter than a
        // page, it ends the load at once and no progress is announced.
        QTest::newRow("none") << 0 << QList<int>{0} << QList<qint64>{};
        // When the count is an exact multiple of the page size, only an empty third request can
        // show that the list is finished. Progress counts the children of the full pages so far:
        // 50, then 100.
        QTest::newRow("two full pages") << 100 << QList<int>{50, 50, 0} << QList<qint64>{50, 100};
        // The third request carries 120 - 100 = 20 children, fewer than 50, so it is the last. It
        // ends in the result event, not in a progress of 120.
        QTest::newRow("two pages and a part") << 120 << QList<int>{50, 50, 20} << QList<qint64>{50, 100};
    }
    void pagesOfChildren() {
        QFETCH(int, children);
        QFETCH(QList<int>, pages);
        QFETCH(QList<qint64>, progress);
        const PersonneList list = someChildren(children);
        infosCompHandler store;
        Heard heard;
        listen(store, heard);
        // The application log is shared by all rows, so the position is noted here and only the
        // lines added by this load are counted below.
        const int logStart = applicationLogMessages().size();
        store.loadWbsData("TAB1", list);
        // Waiting for the popup as well ends a failed load quickly; the next check then reports
        // the missing result rather than a timeout.
        QVERIFY(waitUntil([&] { return heard.results > 0 || !connectionPopups().isEmpty(); }));
        QCOMPARE(heard.results, 1);
        QCOMPARE(heard.progress, progress);

        const auto requests = server->requests("MobileInfoComplementaire");
        QCOMPARE(requests.size(), pages.size());
        // Index into the caller's list that runs on across requests. The size check on each
        // request keeps it in range, since the expected page sizes add up to the number of
        // children.
        int next = 0;
        for (int i = 0; i < requests.size(); ++i) {
            const QVariantMap args = requests[i].arguments;
            QCOMPARE(args.value("CodeTab").toString(), QString("TAB1"));
            // Pages are numbered from 1 on the wire, while the request log is indexed from 0.
            QCOMPARE(args.value("gNumPage").toInt(), i + 1);
            QCOMPARE(args.value("TaillePage").toInt(), 50);
            const QVariantList sent = args.value("listePersonne").toList();
            QCOMPARE(sent.size(), pages[i]);
            // Each child once, in the caller's order.
            for (const QVariant& p : sent)
                QCOMPARE(p.toMap().value("CodePers").toString(), list[next++]->CodePers());
        }
        QCOMPARE(next, children);
        // One new client per page: each had its own handler base run.
        const QStringList log = applicationLogMessagesSince(logStart);
        QCOMPARE(log.count("Création du handler."), pages.size());
        for (int i = 1; i <= pages.size(); ++i)
            QVERIFY(log.contains(QStringLiteral("Load Personne, page: %1").arg(i)));
    }

    void linesStoredThenEmptyLinesWritten() {
        // Two children per page: E1 and E2, then E3.
        parametreHandler settings;
        // Set after init, so it replaces the 50 written there; the handler is expected to use the
        // stored value when it loads.
        settings.setParametre("PA_TAILLEPAGE", "2");
        // One kind and three children give three pairs of child and kind to cover. The tables are
        // built by hand because setEmptyInfoComp works from what is stored, not from the list
        // passed to loadWbsData.
        run("DROP TABLE IF EXISTS MB_STRUCT_INFOS_COMP");
        run("CREATE TABLE MB_STRUCT_INFOS_COMP (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Code TEXT NOT "
            "NULL, "
            "Libelle TEXT NOT NULL, OrderInfo INTEGER NOT NULL)");
        run("INSERT INTO MB_STRUCT_INFOS_COMP (Code, Libelle, OrderInfo) VALUES ('SANTE', 'Santé', 1)");
        run("DROP TABLE IF EXISTS MB_PERSONNE");
        run("CREATE TABLE MB_PERSONNE (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CodePers TEXT NOT "
            "NULL, "
            "Nom TEXT NOT NULL, NumDossier TEXT NOT NULL)");
        PersonneList list;
        for (const auto& [code, dossier] :
             QList<std::pair<QString, QString>>{{"E1", "F1"}, {"E2", "F2"}, {"E3", "F3"}}) {
            run("INSERT INTO MB_PERSONNE (CodePers, Nom, NumDossier) VALUES (:c, 'NOM', :d)",
                {{":c", code}, {":d", dossier}});
            auto p = std::make_shared<personne>();
            p->setCodePers(code);
            p->setNumDossier(dossier);
            list << p;
        }

        infosCompHandler store;
        Heard heard;
        listen(store, heard);
        store.loadWbsData("TAB1", list);
        QVERIFY(waitUntil([&] { return heard.results > 0 || !connectionPopups().isEmpty(); }));
        // Only the first page is full, so progress is heard once with 2; the second request
        // carries E3 alone and finishes the load.
        QCOMPARE(heard.progress, QList<qint64>({2}));
        QCOMPARE(server->callCount("MobileInfoComplementaire"), 2);
        // Called by hand after the result: up to here the table holds only what the server sent.
        // It adds a line with an empty value for each uncovered pair, here those of E2 and E3.
        store.setEmptyInfoComp();

        QStringList lines;
        for (const SqlRow& r : run("SELECT CodePers, Code, Value FROM MB_INFOS_COMP ORDER BY CodePers").data)
            lines << r.text("CodePers") + "|" + r.text("Code") + "|" + r.text("Value");
        QCOMPARE(lines, QStringList({"E1|SANTE|Asthme", "E2|SANTE|", "E3|SANTE|"}));
        personne e1;
        e1.setCodePers("E1");
        const InfosCompGraphList blocks = store.getInfosComp(e1);
        // The block is built from the line of E1 that has a value, with its display type and label
        // taken along.
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0]->type, QString("LIBELL"));
        QCOMPARE(blocks[0]->libelle, QString("Santé"));
    }

    void faultOnALaterPageEndsInTheConnectionError() {
        parametreHandler settings;
        settings.setParametre("PA_TAILLEPAGE", "1");
        // With one child per page, the first request is answered and the second one fails, as the
        // progress of 1 and the stored line of E1 confirm below.
        server->injectFault("MobileInfoComplementaire", SimulatedServer::Fault::Http500, 1);
        PersonneList list;
        for (const QString& code : {"E1", "E2", "E3"}) {
            auto p = std::make_shared<personne>();
            p->setCodePers(code);
            list << p;
        }
        infosCompHandler store;
        Heard heard;
        int faults = 0;
        listen(store, heard);
        // The handler deals with a failed exchange through the popup alone. This listener is there
        // to prove that no fault event reaches the caller as well.
        store.addEventListener("fault", [&faults](Event&) { ++faults; });
        store.loadWbsData("TAB1", list);
        QVERIFY(waitUntil([&] { return !connectionPopups().isEmpty(); }));
        QCOMPARE(connectionPopups().size(), 1);
        QCOMPARE(heard.results, 0);
        QCOMPARE(faults, 0);
        // The failed page adds no progress, and E3 is never announced: the value stays at the one
        // child of the first page.
        QCOMPARE(heard.progress, QList<qint64>({1}));
        // The first page stays stored.
        QCOMPARE(
            run("SELECT COUNT(*) AS n FROM MB_INFOS_COMP WHERE CodePers = 'E1'").data.first().integer("n"),
            1);
    }
};

POINTAGE_TEST_MAIN(TestInfosCompExchange)
#include "tst_infoscompexchange.moc"
