#include "SimulatorFixture.h"
#include "TestSupport.h"

#include "comps/popupInfo.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "handler/structInfosCompHandler.h"
#include "model/WebServices/MobilePersonneRequest.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "utils/dateutils/DateUtils.h"

#include <QJsonArray>

// The people load of chosen days against the simulated intranet server.
namespace {
using Fault = SimulatedServer::Fault;

const QDate DAY1(2027, 1, 4);
const QDate DAY2(2027, 1, 5);

SqlResult query(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    SqlError error;
    // A failed statement only logs a warning and the caller goes on with whatever the result
    // holds, so a mistake in test SQL shows up later as a wrong count.
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning() << "test query failed:" << sql << error.message;
    return result;
}

int count(const QString& table) {
    return query("SELECT COUNT(*) FROM " + table).data.first().value(0).toInt();
}

// The days as the day list hands them: shifted for the time zone.
QList<QDateTime> shifted(const QList<QDate>& days) {
    QList<QDateTime> out;
    for (const QDate& d : days) {
        QDateTime day(d, QTime(0, 0));
        out << DateUtils::corrigerDecallageDate(day);
    }
    return out;
}

// The listeners keep a reference to this object, so it has to stay in place for as long as the
// handler can still dispatch events to them.
struct Heard {
    int results = 0;
    int faults = 0;
    QList<qint64> progress;
    QString faultText;
};

void listen(personneHandler& people, Heard& heard) {
    people.addEventListener("result", [&heard](Event&) { ++heard.results; });
    people.addEventListener("fault", [&heard](Event& e) {
        ++heard.faults;
        // The cast is unchecked: it relies on every "fault" of this handler being an
        // ErrorTextEvent.
        heard.faultText = static_cast<ErrorTextEvent&>(e).text();
    });
    people.addEventListener(ProgressEvent::PROGRESS, [&heard](Event& e) {
        auto& p = static_cast<ProgressEvent&>(e);
        heard.progress << p.bytesLoaded();
        // A failing check here leaves only the lambda, not the test. The value is appended first,
        // so the progress list stays complete even then.
        QVERIFY(p.bubbles());
        QVERIFY(p.cancelable());
        QCOMPARE(p.bytesTotal(), 0);
    });
}

// A fault on the first page reaches neither the "result" nor the "fault" listener. This pop-up is
// then the only sign that the load has ended, which is why run() waits for it too.
bool connectionErrorShown() {
    for (PopUp* p : PopUpUtils::getAllPopups())
        if (auto* info = qobject_cast<popupInfo*>(p); info && info->lab() == handler::kConnectionErrorMessage)
            return true;
    return false;
}

QList<int> pagesAsked(const SimulatedServer& server) {
    QList<int> pages;
    for (const auto& r : server.requests("MobilePersonne"))
        pages << r.arguments.value("Page").toInt();
    return pages;
}
} // namespace

class TestPersonneLoad : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;
    std::unique_ptr<ApplicationWindow> window;

    // Has to come before the load, because it writes the server's address into PA_URL. A failed
    // QVERIFY returns from this helper only, so the calling test still goes on.
    void start(int children) {
        server = startSimulator(peopleScenario(children));
        QVERIFY(server);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", server->baseUrl().toString()));
    }
    // Runs one load to its end: its result, its fault or the connection-error pop-up.
    void run(personneHandler& people, Heard& heard, const QList<QDate>& days = {DAY1, DAY2}) {
        // Counting from the outcomes already heard lets one handler be run repeatedly: after a
        // first result the sum is 1, and the second run waits until it exceeds 1.
        const int before = heard.results + heard.faults;
        people.loadWbsData("TAB1", shifted(days), {});
        QVERIFY2(
            waitUntil([&] { return heard.results + heard.faults > before || connectionErrorShown(); }, 20000),
            "the load did not end");
        // Lets events already queued arrive, so that a second, unwanted outcome of the same load
        // would be counted before the test compares.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        // Only the construction counts here. The locals are dropped at once, and init() then
        // expects the tables it empties to exist.
        personneHandler people;
        activiteHandler activities;
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler records;
    }
    void init() {
        handler::removeWsl();
        for (const char* table : {"MB_PERSONNE", "MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_POINTAGE"})
            query(QString("DELETE FROM ") + table);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", "50"));
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
    }
    void cleanup() {
        PopUpUtils::closeAllPopups();
        window.reset();
        server.reset();
        // query_only is a state of the connection and outlives the test that sets it. Left on, it
        // would make the next init() fail at its DELETE statements and settings. Cleanup also runs
        // after a failed test, so the reset belongs here.
        query("PRAGMA query_only = 0");
    }

    // Zero, negative, empty and non-numeric settings fall back to 50, while 37.9 is cut to 37
    // rather than rounded. The test overwrites the 50 written by init(), so a 50 here comes from
    // the fallback.
    void pageSizeIsReadOnceFromTheSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("size");
        QTest::newRow("0") << "0" << 50;
        QTest::newRow("empty") << "" << 50;
        QTest::newRow("not a number") << "abc" << 50;
        QTest::newRow("30") << "30" << 30;
        QTest::newRow("fraction cut") << "37.9" << 37;
        QTest::newRow("below 0") << "-5" << 50;
    }
    void pageSizeIsReadOnceFromTheSetting() {
        QFETCH(QString, setting);
        QFETCH(int, size);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", setting));
        QCOMPARE(MobilePersonneRequest().TaillePage, size);

        start(3);
        personneHandler people;
        Heard heard;
        listen(people, heard);
        run(people, heard);
        QCOMPARE(heard.results, 1);
        // A later change of the setting does not reach the handler's next load.
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", "2"));
        run(people, heard);
        QCOMPARE(heard.results, 2);
        // Covers the requests of both loads. Had the handler read the setting again, those of the
        // second load would carry 2 instead of the first size.
        for (const auto& r : server->requests("MobilePersonne"))
            QCOMPARE(r.arguments.value("TaillePage").toInt(), size);
    }

    // A page with fewer children than the page size ends the load. With 110 children, page 3
    // brings 10 and is the last; with 100, page 2 is still full, so an empty page 3 is needed to
    // find the end and progress repeats 100. Without children, page 1 alone is asked and reports
    // 0.
    void pagesFollowEachOtherWithProgress_data() {
        QTest::addColumn<int>("children");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<qint64>>("progress");
        QTest::newRow("100 children") << 100 << QList<int>{1, 2, 3} << QList<qint64>{50, 100, 100};
        QTest::newRow("110 children") << 110 << QList<int>{1, 2, 3} << QList<qint64>{50, 100, 110};
        QTest::newRow("none") << 0 << QList<int>{1} << QList<qint64>{0};
    }
    void pagesFollowEachOtherWithProgress() {
        QFETCH(int, children);
        QFETCH(QList<int>, pages);
        QFETCH(QList<qint64>, progress);
        start(children);
        personneHandler people;
        Heard heard;
        listen(people, heard);
        // The log is shared by the whole run, so its length is noted first and only lines added by
        // this load are compared.
        const int before = int(applicationLogMessages().size());
        run(people, heard);
        QCOMPARE(heard.results, 1);
        QCOMPARE(heard.faults, 0);
        QCOMPARE(pagesAsked(*server), pages);
        QCOMPARE(heard.progress, progress);
        QCOMPARE(count("MB_PERSONNE"), children);
        QCOMPARE(count("MB_ACTIVITE"), children);
        QCOMPARE(count("MB_ELEMENT"), children);
        // Each child has one record for each of the two days, so 110 children give 220 rows.
        QCOMPARE(count("MB_POINTAGE"), 2 * children);

        // Every request carries the days and the tablet code.
        const auto first = server->requests("MobilePersonne").first().arguments;
        QCOMPARE(first.value("CodeTab").toString(), QString("TAB1"));
        QCOMPARE(first.value("ListeDates").toList().size(), 2);

        QStringList steps;
        // The filtered lines also prove the order: a page is fully inserted before the next one is
        // requested, so loading and storing never overlap.
        for (const QString& line : applicationLogMessagesSince(before))
            if (line.contains("Personne, page: "))
                steps << line;
        QStringList expected;
        for (int p : pages)
            expected << QString("Load Personne, page: %1").arg(p)
                     << QString("Fin load Personne, page: %1").arg(p)
                     << QString("Insert Personne, page: %1").arg(p)
                     << QString("Fin Insert Personne, page: %1").arg(p);
        QCOMPARE(steps, expected);
    }

    void faultOnAPageAfterTheFirstKeepsTheStoredPages() {
        start(110);
        // The fault strikes the third request. Pages 1 and 2 are stored by then, which leaves 2 x
        // 50 people and 100 x 2 records.
        server->injectFault("MobilePersonne", Fault::Http500, 2, 1);
        personneHandler people;
        Heard heard;
        listen(people, heard);
        run(people, heard);
        QCOMPARE(heard.faults, 1);
        QCOMPARE(heard.results, 0);
        QVERIFY(!connectionErrorShown());
        QCOMPARE(heard.progress, (QList<qint64>{50, 100}));
        QCOMPARE(pagesAsked(*server), (QList<int>{1, 2, 3}));
        QCOMPARE(count("MB_PERSONNE"), 100);
        QCOMPARE(count("MB_POINTAGE"), 200);
    }

    void faultOnTheFirstPageIsTheHandlerBasesOwn() {
        start(10);
        server->injectFault("MobilePersonne", Fault::Http500);
        personneHandler people;
        Heard heard;
        listen(people, heard);
        run(people, heard);
        QVERIFY(connectionErrorShown());
        QCOMPARE(heard.results + heard.faults, 0);
        QCOMPARE(count("MB_PERSONNE"), 0);
    }

    void answerWithoutChildrenListIsAFault() {
        start(10);
        server->injectFault("MobilePersonne", Fault::CodeRetour1);
        personneHandler people;
        Heard heard;
        listen(people, heard);
        run(people, heard);
        // Unlike an HTTP failure on the first page, an answer that arrives but carries no list is
        // reported through the "fault" event, without the pop-up.
        QCOMPARE(heard.faults, 1);
        QCOMPARE(heard.results, 0);
        QVERIFY(!connectionErrorShown());
        QCOMPARE(count("MB_PERSONNE"), 0);
    }

    void secondLoadOfTheSameDaysSucceeds() {
        start(60);
        personneHandler people;
        Heard heard;
        listen(people, heard);
        run(people, heard);
        QCOMPARE(heard.results, 1);
        // The stored rows are refused by the tables' unique indexes: no failure, no duplicate.
        run(people, heard);
        QCOMPARE(heard.results, 2);
        QCOMPARE(heard.faults, 0);
        QCOMPARE(count("MB_PERSONNE"), 60);
        QCOMPARE(count("MB_ACTIVITE"), 60);
        QCOMPARE(count("MB_POINTAGE"), 120);
        // After the day list's purge of one day, that day comes back.
        pointageHandler records;
        QVERIFY(records.removePointage(DAY1));
        // The purge leaves the 60 records of DAY2. Loading DAY1 alone adds its 60 again, which
        // makes 120, while people and activities are already there.
        run(people, heard, {DAY1});
        QCOMPARE(heard.results, 3);
        QCOMPARE(count("MB_POINTAGE"), 120);
    }

    void pageThatCannotBeStoredIsAFault() {
        start(110);
        personneHandler people;
        Heard heard;
        listen(people, heard);
        // The database refuses every write from the second page on.
        people.addEventListener(ProgressEvent::PROGRESS, [](Event&) { query("PRAGMA query_only = 1"); });
        // Progress is dispatched once a page is stored, so page 1 is complete when its event
        // switches the database to read-only, and page 2 is the first to fail.
        run(people, heard);
        QCOMPARE(heard.faults, 1);
        QCOMPARE(heard.results, 0);
        QCOMPARE(heard.progress, QList<qint64>{50});
        QVERIFY2(heard.faultText.contains("page 2"), qPrintable(heard.faultText));
        // The first page stays; nothing of the second.
        QCOMPARE(count("MB_PERSONNE"), 50);
        QCOMPARE(count("MB_POINTAGE"), 100);
        // Page 2 was requested and answered, but its failed insert stops the chain, so page 3 is
        // never asked for.
        QCOMPARE(pagesAsked(*server), (QList<int>{1, 2}));
    }

    void childDueForARefreshLosesItsInformation() {
        start(2);
        personneHandler people;
        Heard heard;
        listen(people, heard);
        run(people, heard);
        QCOMPARE(heard.results, 1);
        {
            // Leaves SANTE as the only kind, matching the Code of the information row inserted
            // below for child K001.
            structInfosCompHandler kinds;
            query("DELETE FROM " + kinds.nameDB);
            query("INSERT INTO " + kinds.nameDB + " (Code, Libelle, OrderInfo) VALUES ('SANTE', 'Santé', 1)");
        }
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_REFRESH", "all"));
        query("INSERT INTO MB_INFOS_COMP (Code, CodePers, NumeroDossier, TypeAffichage, Libelle, OrderInfo, "
              "OrderLigne, Value, DateChar) VALUES ('SANTE', 'K001', 'FK001', 'LIBELL', 'Santé', 1, 1, "
              "'Asthme', "
              "datetime('now'))");
        run(people, heard);
        QCOMPARE(heard.results, 2);
        QCOMPARE(query("SELECT COUNT(*) FROM MB_INFOS_COMP").data.first().value(0).toInt(), 0);
        // init() does not rewrite PA_REFRESH, so the test puts it back itself; otherwise later
        // loads would also treat children as due for a refresh.
        QVERIFY(settings.setParametre("PA_REFRESH", "never"));
    }
};

POINTAGE_TEST_MAIN(TestPersonneLoad)
#include "tst_personneload.moc"
