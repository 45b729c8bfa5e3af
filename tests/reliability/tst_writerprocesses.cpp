/*
 * Starts copies of its own executable as further instances on the same database and checks what
 * they leave behind. main() turns a copy into a worker when it finds "--taps" or "--work";
 * otherwise it runs the tests. Workers report on standard output, one line per step or save, and
 * the parent gathers these lines in a Child. A save counts as confirmed once its whole line has
 * been received, and that is what the database is compared with after a kill. The children to
 * unload have codes in C, those to load codes in K, so the two sets can be counted apart.
 */
#include "SimulatorFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"
#include "handler/dechargementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/ptg.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ApplicationWindow.h"
#include "utils/dateutils/DateUtils.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>

// Other processes writing the same database: a second instance tapping the
// same records (it waits for the write lock, it is not refused), and an
// instance killed at random moments while it unloads, loads and taps (the
// database stays whole and keeps every save it confirmed).
namespace {
const QDate UNLOAD_DAY(2027, 1, 3);
const QDate LOAD_DAY(2027, 1, 4);
// Twenty children in pages of five make four pages, so a kill during the load can fall between
// pages as well as within one.
const int kLoadChildren = 20;
const int kPageSize = 5;
const int kUnloadChildren = 40; // 120 records: batches of 50, 50 and 20

SqlResult query(const QString& sql, const SqlParameters& params = {}) {
    return unloadQuery(sql, params);
}

// loadCode(7) is "K007". The letter matters: the queries after a kill pick out the loaded children
// with LIKE 'K%'.
QString loadCode(int i) {
    return QString("K%1").arg(i, 3, 10, QChar('0'));
}

// kLoadChildren children at the canteen (one element) on LOAD_DAY.
QJsonObject loadScenario() {
    QJsonArray enfants;
    for (int c = 1; c <= kLoadChildren; ++c) {
        // The date must be that of LOAD_DAY, for which tap() looks up the records.
        const QJsonObject cantine = canteenActivity(QJsonArray{"2027-01-04"});
        enfants.append(QJsonObject{{"CodePers", loadCode(c)},
                                   {"Nom", "NOM" + QString::number(c)},
                                   {"NumDossier", "F" + loadCode(c)},
                                   {"TypeIns", "ENF"},
                                   {"ListeActivites", QJsonArray{cantine}}});
    }
    return QJsonObject{
        {"tablettes", QJsonArray{QJsonObject{{"CodeTab", "TAB1"}, {"LibelleUtilisateur", "Animatrice"}}}},
        {"enfants", enfants}};
}

// Standard output to a pipe is buffered, so without the flush a kill would lose lines of saves
// already made. The line end is written last, which lets the reader recognise a line that was cut.
void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Taps the canteen record of the children in turn, the value a sequence
// number; says each save that returned true ("tap K001 12") or was refused.
void tap(int count, int from) {
    pointageHandler store;
    // A negative count goes on until the process is killed. Children come round every
    // kLoadChildren turns: starting from 100001, turn 0 writes 100001 to K001 and turn 20 writes
    // 100021 to K001 again.
    for (int i = 0; count < 0 || i < count; ++i) {
        const QString code = loadCode(i % kLoadChildren + 1);
        // Read afresh before each save, because the other instance may have changed the record
        // since the last round.
        const QList<std::shared_ptr<ptg>> found =
            store.getPointagesElement(code, "CANT", "REPAS", 0, LOAD_DAY);
        // Says so and moves on to the next child. The line still counts as output, but the test
        // with two instances accepts none that does not start with "tap ".
        if (found.isEmpty()) {
            say("missing " + code.toUtf8());
            continue;
        }
        found.first()->setValeur(QString::number(from + i));
        // The line is written after setPointage() has returned, never before, so a "tap" line
        // stands for a save that was already complete.
        say((store.setPointage(*found.first()) ? "tap " : "refused ") + code.toUtf8() + ' ' +
            QByteArray::number(from + i));
    }
}

// The work of the killed instance: an unloading, a people load, then taps
// until it is killed.
int work() {
    // Runs through its three phases in a fixed order and says "start", "unloaded" and "loaded" at
    // their borders; the parent waits for these words to time its kill.
    personneHandler people;
    dechargementHandler unloading;
    const std::unique_ptr<ApplicationWindow> window = openMainWindow();
    // Each exchange has a simulator with its own scenario, and PA_URL is switched from one to the
    // other between the phases.
    const auto unloadServer = startSimulator(unloadScenario(kUnloadChildren));
    const auto loadServer = startSimulator(loadScenario());
    if (!unloadServer || !loadServer)
        return 2;
    parametreHandler settings;
    // One counter serves both exchanges: above 0 the unloading has ended, above 1 the load has
    // too. A fault counts as an end as well, and the parent finds out from the database whether
    // the work was done.
    int ended = 0;
    unloading.addEventListener("result", [&](Event&) { ++ended; });
    unloading.addEventListener("fault", [&](Event&) { ++ended; });
    settings.setParametre("PA_URL", unloadServer->baseUrl().toString());
    // Called after each change of PA_URL and ahead of the exchange that is to use the new address.
    handler::removeWsl();
    say("start");
    unloading.loadWbsData("TAB1", pointageHandler().getListePointagesADecharger(UNLOAD_DAY));
    waitUntil([&] { return ended > 0; }, 20000);
    say("unloaded");

    people.addEventListener("result", [&](Event&) { ++ended; });
    people.addEventListener("fault", [&](Event&) { ++ended; });
    settings.setParametre("PA_URL", loadServer->baseUrl().toString());
    handler::removeWsl();
    QDateTime day(LOAD_DAY, QTime(0, 0));
    people.loadWbsData("TAB1", {DateUtils::corrigerDecallageDate(day)}, {});
    waitUntil([&] { return ended > 1; }, 20000);
    say("loaded");
    // Taps without end, so the kill always finds the worker busy.
    tap(-1, 1);
    return 0;
}

// A running worker with everything it has said so far. The output grows as it arrives, so lines()
// can be asked at any time.
struct Child {
    std::unique_ptr<QProcess> process;
    QByteArray output;
    QList<QByteArray> lines() const {
        // "tap K001 1\ntap K0" splits into two parts and the unfinished second one is dropped.
        // Splitting empty output still gives one empty part, so there is something to remove in
        // that case too.
        QList<QByteArray> out = output.split('\n');
        // After the last end of line: nothing, or a line cut by the kill
        // (no confirmed save).
        out.removeLast();
        return out;
    }
};

std::unique_ptr<Child> spawn(const QStringList& arguments) {
    auto child = std::make_unique<Child>();
    child->process = std::make_unique<QProcess>();
    // Messages on standard error go straight to the error output of the test, which leaves
    // standard output to the lines of say().
    child->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The connection outlives this function. Returning the unique_ptr hands over ownership without
    // moving the Child, so the captured address remains right.
    Child* c = child.get();
    QObject::connect(c->process.get(), &QProcess::readyReadStandardOutput,
                     [c] { c->output += c->process->readAllStandardOutput(); });
    child->process->start(QCoreApplication::applicationFilePath(), arguments);
    return child;
}

// SQLite answers with the single row "ok" when it finds nothing wrong. A query without rows gives
// an empty string here, which does not pass for "ok".
QString integrity() {
    return query("PRAGMA integrity_check").data.value(0).value(0).toString();
}

int count(const QString& sql) {
    // A query that returns no row counts as 0.
    return query(sql).data.value(0).value(0).toInt();
}

void buildTables() {
    // The tables of a people load are the unloading's.
    buildUnloadTables();
}
} // namespace

class TestWriterProcesses : public QObject {
    Q_OBJECT
private slots:
    // The worker processes set nothing but PA_URL themselves and rely on the values stored here.
    void initTestCase() {
        buildTables();
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
        QVERIFY(settings.setParametre("PA_TYPPTG", "C"));
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", QString::number(kPageSize)));
    }

    // Two instances tapping the same records: each save waits for the
    // other's transaction instead of failing on a locked database.
    void twoInstancesTapTheSameRecords() {
        clearUnloadTables();
        const QString jour = LOAD_DAY.toString("yyyy-MM-dd");
        for (int c = 1; c <= kLoadChildren; ++c) {
            query("INSERT INTO MB_ELEMENT (CodeElement, CodePers, CodeActi, TypePtg, ordre) VALUES ('REPAS', "
                  ":c, "
                  "'CANT', 'N', 1)",
                  {{":c", loadCode(c)}});
            query("INSERT INTO MB_POINTAGE (CodePers, CodeActi, CodeElement, NumeroDossier, Jour, "
                  "IndicateurPrevu, "
                  "IndicateurReel, Valeur, DateCharg) VALUES (:c, 'CANT', 'REPAS', 'F' || :c, :j, 'P', 'P', "
                  "'0', "
                  "'2027-01-01')",
                  {{":c", loadCode(c)}, {":j", jour}});
        }
        // Each instance goes round the 20 children 20 times. The sequences 1 to 400 and 100001 to
        // 100400 do not overlap, so a value tells which instance wrote it.
        const int taps = 400;
        auto first = spawn({"--taps", QString::number(taps), "1"});
        auto second = spawn({"--taps", QString::number(taps), "100001"});
        QVERIFY(waitUntil(
            [&] {
                return first->process->state() == QProcess::NotRunning &&
                       second->process->state() == QProcess::NotRunning;
            },
            30000));
        for (Child* c : {first.get(), second.get()}) {
            // Picks up what was still in the pipe when the process ended; the count of lines below
            // needs the last ones too.
            c->output += c->process->readAllStandardOutput();
            QCOMPARE(c->process->exitCode(), 0);
            const QList<QByteArray> lines = c->lines();
            QCOMPARE(lines.size(), taps);
            for (const QByteArray& line : lines)
                QVERIFY2(line.startsWith("tap "), line.constData());
        }
        QCOMPARE(integrity(), QString("ok"));
        // Saves must change the 20 records that exist; two instances inserting side by side would
        // leave more.
        QCOMPARE(count("SELECT COUNT(*) FROM MB_POINTAGE"), kLoadChildren);
    }

    // Killed at random moments of an unloading, a people load and taps: the
    // database is whole, every confirmed save is in it, the pages of the
    // load and the marks of the unloading are whole.
    void killedAtRandomMoments() {
        // Printed so that the delays of a failed run can be drawn again from the same seed.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        // The join counts a record only if its element is stored as well, so a record without its
        // element lowers the count and shows in the comparison with the children.
        const QString pointages = "SELECT COUNT(*) FROM MB_POINTAGE p JOIN MB_ELEMENT e ON e.CodePers = "
                                  "p.CodePers AND e.CodeActi = p.CodeActi AND e.CodeElement = p.CodeElement "
                                  "WHERE p.CodePers LIKE 'K%'";
        QSet<int> phases;
        for (int kill = 0; kill < 9; ++kill) {
            // Wipes what the previous round left, so the counts below belong to this kill alone.
            clearUnloadTables();
            seedEnteredDay(UNLOAD_DAY, kUnloadChildren, 3);
            QCOMPARE(count("SELECT COUNT(*) FROM MB_POINTAGE WHERE DateDecharg IS NULL"), 120);
            auto child = spawn({"--work"});
            // In turn in the unloading, the load and the taps: at a random
            // moment after the step before has ended.
            static const QByteArray kAfter[] = {"start", "unloaded", "loaded"};
            // Kill number 4 gives 4 % 3 = 1, so it waits for "unloaded" and falls in the load;
            // nine rounds aim at each phase three times.
            const QByteArray after = kAfter[kill % 3];
            QVERIFY(waitUntil([&] { return child->lines().contains(after); }, 10000));
            // 0 to 39 ms into an exchange, 0 to 99 ms into the taps.
            const int delay = int(random.bounded(kill % 3 == 2 ? 100 : 40));
            QElapsedTimer clock;
            clock.start();
            // Ends early if the worker stops by itself, and the check after it then fails: the
            // kill has to be what ends the process.
            QVERIFY(waitUntil(
                [&] { return clock.elapsed() >= delay || child->process->state() != QProcess::Running; },
                5000));
            QCOMPARE(child->process->state(), QProcess::Running);
            ::kill(pid_t(child->process->processId()), SIGKILL);
            QVERIFY(waitUntil([&] { return child->process->state() == QProcess::NotRunning; }, 5000));
            // Bytes written before the kill remain readable in the pipe. Leaving them there would
            // hide saves that were confirmed.
            child->output += child->process->readAllStandardOutput();
            const QList<QByteArray> lines = child->lines();
            // Records the phase that was really reached. It can be later than the one aimed at,
            // when an exchange ends within the delay.
            phases.insert(lines.contains("loaded") ? 2 : lines.contains("unloaded") ? 1 : 0);
            int confirmed = 0;
            for (const QByteArray& line : lines)
                confirmed += line.startsWith("tap ");
            qInfo("kill %d after \"%s\" + %d ms: %d confirmed taps", kill, after.constData(), delay,
                  confirmed);

            QCOMPARE(integrity(), QString("ok"));
            // Marks are set batch by batch, so the sums of 50, 50 and 20 are the possible values:
            // 0, 50, 100 or 120. A count such as 73 would mean a batch marked in part.
            const int marked =
                count("SELECT COUNT(*) FROM MB_POINTAGE WHERE CodePers LIKE 'C%' AND DateDecharg "
                      "IS NOT NULL");
            QVERIFY2(QList<int>({0, 50, 100, 120}).contains(marked), qPrintable(QString::number(marked)));
            // Once the worker has said the unloading is over, no record may be left unmarked.
            if (lines.contains("unloaded"))
                QCOMPARE(marked, 120);
            // Children arrive five at a time and a page is stored whole or not at all: 10 is
            // possible, 7 is not. Each child has one activity, one element and one record, so the
            // two counts after this must equal the number of children.
            const int people = count("SELECT COUNT(*) FROM MB_PERSONNE WHERE CodePers LIKE 'K%'");
            QVERIFY2(people % kPageSize == 0, qPrintable(QString::number(people)));
            QCOMPARE(count("SELECT COUNT(*) FROM MB_ACTIVITE WHERE CodePers LIKE 'K%'"), people);
            QCOMPARE(count(pointages), people);
            if (lines.contains("loaded"))
                QCOMPARE(people, kLoadChildren);
            for (const QByteArray& line : lines) {
                if (!line.startsWith("tap "))
                    continue;
                const QList<QByteArray> parts = line.split(' ');
                // Valeur holds text, hence the cast, without which "9" would sort above "10". The
                // stored number may be higher than the confirmed one: after "tap K001 21" the
                // worker may have saved 41, and the kill may have come between a save and its
                // line.
                const SqlResult r =
                    query("SELECT CAST(Valeur AS INTEGER) FROM MB_POINTAGE WHERE CodePers = :c "
                          "AND CodeElement = 'REPAS'",
                          {{":c", QString::fromUtf8(parts[1])}});
                QVERIFY2(!r.data.isEmpty() && r.data.first().value(0).toInt() >= parts[2].toInt(),
                         line.constData());
            }
        }
        // The phases are reported and not checked, since the random delays decide which ones the
        // kills reach.
        QStringList reached;
        for (int p : phases)
            reached << QString::number(p);
        reached.sort();
        qInfo("phases the kills fell in (0 unloading, 1 load, 2 taps): %s", qPrintable(reached.join(' ')));
    }
};

// Written out instead of using the macro of the other tests, because the same executable also has
// to act as a worker. The worker arguments are looked at before QTest, which would not know them.
int main(int argc, char** argv) {
    TestApplication app(argc, argv);
    initTestApplication();
    const QStringList args = app.arguments();
    // Four arguments with the program name: the flag, the number of taps and the first value, as
    // in "--taps 400 100001".
    if (args.size() >= 4 && args[1] == "--taps") {
        buildTables();
        tap(args[2].toInt(), args[3].toInt());
        return 0;
    }
    if (args.size() >= 2 && args[1] == "--work") {
        buildTables();
        return work();
    }
    TestWriterProcesses tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_writerprocesses.moc"
