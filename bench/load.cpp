// The people load of a period against the simulated intranet server, run as
// a separate process on 127.0.0.1: 1,000 children with 3 activities of 3
// elements each over 5 days (45,000 attendance records), loaded page by page
// to its "result" as the day list does it; then the same records inserted
// into an empty copy of the schema with one prepared statement in one
// transaction. Prints the records per second of both and their ratio, and
// what the start-up check of the database (a quick check and the WAL mode)
// costs on the file the load left.
// Logging stays on, into the benchmark's own temporary folder.

#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "platform/DatabaseCheck.h"
#include "platform/LocalTimeZone.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/GuardedApplication.h"
#include "utils/dateutils/DateUtils.h"

#include "BenchDay.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

#ifndef POINTAGE_SIMSERVER
// The build can define the program's path. Otherwise the bare name is left to the system's search
// path when the process starts.
#define POINTAGE_SIMSERVER "pointage-simserver"
#endif

namespace {
// Taken from BenchDay so that the scenario, the requested days and the expected total cannot drift
// apart.
constexpr int kChildren = BenchDay::kChildren;
constexpr int kActivities = BenchDay::kPeriodActivities;
constexpr int kElements = BenchDay::kPeriodElements;
const QDate kFirstDay = BenchDay::kPeriodFirstDay;
constexpr int kDays = BenchDay::kPeriodDays;
constexpr int kRecords = BenchDay::kPeriodRecords;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Peak resident memory of the process so far, in MiB.
qint64 peakResidentMiB() {
    // The line looks like "VmHWM:   123456 kB". Dropping six characters removes the label, and the
    // first word after trimming is the number in KiB, here 120 MiB after the division. The result
    // is 0 when the file or the line is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return 0;
}

// Counts the processor time of all threads of this process. The server is a separate process, so
// its work is not in it.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Describes the period in a compact form: an element carries one attendance entry that lists all
// five days, so 9,000 entries stand for 45,000 records. Children count from 1, which gives the
// codes C0001 to C1000.
QJsonObject scenario() {
    QJsonArray days;
    for (int d = 0; d < kDays; ++d)
        days.append(kFirstDay.addDays(d).toString(Qt::ISODate));
    QJsonArray children;
    for (int c = 1; c <= kChildren; ++c) {
        QJsonArray activities;
        for (int a = 1; a <= kActivities; ++a) {
            QJsonArray elements;
            // The hours move with the element so that records differ: element 1 has 900 and 1000,
            // element 3 has 1100 and 1200. Every fifth child is planned as "A" and the others as
            // "P".
            for (int e = 1; e <= kElements; ++e)
                elements.append(QJsonObject{
                    {"CodeElement", QString("E%1").arg(e)},
                    {"LibelleElem", QString("Élément %1").arg(e)},
                    {"TypePtg", "N"},
                    {"ordre", e},
                    {"ListePointages", QJsonArray{QJsonObject{{"jours", days},
                                                              {"IndicateurPrevu", c % 5 ? "P" : "A"},
                                                              {"Heudeb", 800 + 100 * e},
                                                              {"Heufin", 900 + 100 * e},
                                                              {"Lsheudeb", 800 + 100 * e},
                                                              {"Lsheufin", 900 + 100 * e}}}}});
            activities.append(QJsonObject{{"CodeActi", QString("ACT%1").arg(a)},
                                          {"CodeActiEdi", QString("ACT%1").arg(a)},
                                          {"LibelleActi", QString("Activité %1").arg(a)},
                                          {"DateDebut", "2030-01-01"},
                                          {"DateFin", "2030-06-30"},
                                          {"TypePtg", "P"},
                                          {"IsTap", 0},
                                          {"ordre", a},
                                          {"CodeStr", "PERI"},
                                          {"LibelleStr", "Accueils périscolaires"},
                                          {"CodeEcole", "ECJF"},
                                          {"LibelleEcole", "École Jules Ferry"},
                                          {"CodeGroupe", c % 2 ? "PET" : "GRA"},
                                          {"LibelleGroupe", c % 2 ? "Les Petits" : "Les Grands"},
                                          {"ListeElements", elements}});
        }
        // Padded to four digits, so that the codes keep one length and sort in the order of c.
        const QString code = QString("C%1").arg(c, 4, 10, QChar('0'));
        children.append(QJsonObject{{"CodePers", code},
                                    {"Nom", QString("NOM%1").arg(c % 97)},
                                    {"Prenom", QString("Prénom %1").arg(c)},
                                    {"Sexe", c % 2 ? "F" : "M"},
                                    {"Age", "8 ans"},
                                    {"NumDossier", "F" + code},
                                    {"TypeIns", "ENF"},
                                    {"ListeActivites", activities}});
    }
    return QJsonObject{{"enfants", children}};
}

// The simulated server as a program of its own, so that its work runs beside
// the tablet's as a real server's would.
class Server {
public:
    // Starts the program and waits until it has announced where it listens. Port 0 lets the system
    // pick a free one, so the address is known only from that line. On false the process may still
    // be running, and the destructor stops it.
    bool start(const QString& scenarioPath) {
        m_process.setProgram(QStringLiteral(POINTAGE_SIMSERVER));
        m_process.setArguments({"--port", "0", "--scenario", scenarioPath});
        // Errors go straight to the benchmark's own error output, while standard output stays a
        // pipe that can be read for the announcement.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        // Output can arrive in pieces, so the loop goes on until a whole line is there. Each wait
        // lasts at most 30 seconds and also fails if the process ends.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return false;
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        // The pattern is anchored at both ends, so a first line with any other text counts as a
        // failed start. The capture keeps the final slash.
        const auto match = QRegularExpression(R"(^listening on (http://127\.0\.0\.1:\d+/)$)").match(line);
        if (!match.hasMatch())
            return false;
        m_base = match.captured(1);
        return true;
    }
    // Asks the process to end, and kills it if it has not done so after 10 seconds. As the object
    // is a local of main, the early returns there stop the server too.
    ~Server() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString base() const { return m_base; }

private:
    QProcess m_process;
    QString m_base;
};

// Gives -1 when the query returns no row, so that a failed query is not taken for an empty table.
// The table name goes into the SQL as it is, so it must be a fixed name from the code.
int count(const QString& table) {
    SqlResult r;
    SqlError e;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(QStringLiteral("SELECT COUNT(*) FROM ") + table,
                                                              {}, &r, &e);
    return r.isEmpty() ? -1 : r.data.first().value(0).toInt();
}

// The records as the load left them, and the schema they live in.
struct Loaded {
    // The values of a row stand in the order of columns, which is also the order of the parameters
    // in rawInsert.
    QStringList schema;
    QStringList columns;
    QList<QVariantList> rows;
};

Loaded readBack() {
    Loaded loaded;
    SqlEngine* engine = sqlHandler::getInstance()->sqlConnection()->engine();
    SqlResult r;
    SqlError e;
    // Sorting by type in descending order puts tables before indexes, so replaying the list
    // creates each table before an index on it. Entries without SQL, such as automatic indexes,
    // and SQLite's own tables are left out because they cannot be created by hand.
    engine->run(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE sql NOT NULL AND type IN ('table', 'index') "
                       "AND name NOT LIKE 'sqlite_%' ORDER BY type DESC"),
        {}, &r, &e);
    for (const SqlRow& row : r.data)
        loaded.schema << row.text(QStringLiteral("sql"));
    SqlResult rows;
    engine->run(QStringLiteral("SELECT * FROM MB_POINTAGE"), {}, &rows, &e);
    // The column names come from the first row, so an empty table leaves both lists empty.
    if (!rows.isEmpty())
        loaded.columns = rows.data.first().columns();
    // The inserted rows do not carry the ids of the loaded ones.
    loaded.columns.removeAll(QStringLiteral("id"));
    for (const SqlRow& row : rows.data) {
        QVariantList values;
        for (const QString& c : loaded.columns)
            values << row.value(c);
        loaded.rows << values;
    }
    return loaded;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The same rows into an empty copy of the schema: one prepared statement in
// one transaction, on a connection set up as the application's.
double rawInsert(const Loaded& loaded, const QString& path, int* inserted) {
    // Returns the seconds spent, or -1 if the file cannot be opened, and reports the rows written
    // through inserted.
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    // The journal mode and the schema are set up before the timer starts, so that the figure
    // covers the insertion alone.
    exec(db, "PRAGMA journal_mode=WAL");
    for (const QString& sql : loaded.schema)
        exec(db, sql.toUtf8().constData());
    // One mark per column: three columns give "?,?,?".
    QStringList marks;
    for (int i = 0; i < loaded.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray insert = (QStringLiteral("INSERT INTO MB_POINTAGE (") + loaded.columns.join(',') +
                               QStringLiteral(") VALUES (") + marks.join(',') + QStringLiteral(")"))
                                  .toUtf8();
    // Runs from before BEGIN until after COMMIT, so preparing the statement and writing the
    // transaction out both count.
    QElapsedTimer timer;
    timer.start();
    // Stays null if the insert cannot be prepared. No row is then counted, and main ends the run
    // because the totals differ.
    sqlite3_stmt* statement = nullptr;
    exec(db, "BEGIN");
    sqlite3_prepare_v2(db, insert.constData(), -1, &statement, nullptr);
    *inserted = 0;
    for (const QVariantList& row : loaded.rows) {
        // SQLite numbers parameters from 1, hence i + 1. Nulls and integers keep their kind, and
        // other values are bound as text.
        for (int i = 0; i < row.size(); ++i) {
            const QVariant& v = row[i];
            if (v.isNull()) {
                sqlite3_bind_null(statement, i + 1);
            } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            } else {
                const QByteArray text = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy. text is destroyed at the end of
                // this block, before the step that reads the value, so a binding without a copy
                // would point to freed memory.
                sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        // A refused row does not stop the loop, but it is missing from the count that main
        // compares.
        if (sqlite3_step(statement) == SQLITE_DONE)
            ++*inserted;
        // The statement has to be reset before it can be bound and run again. Old bindings survive
        // the reset, and the next row replaces them all because the rows have the same length.
        sqlite3_reset(statement);
    }
    // Comes before the close, since sqlite3_close refuses a connection that still has an open
    // statement.
    sqlite3_finalize(statement);
    exec(db, "COMMIT");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    return seconds;
}
} // namespace

int main(int argc, char** argv) {
    // As the program does at start.
    LocalTimeZone::pinSystemZone();
    // Everything the run writes (database, logs, settings) goes to a folder of its own.
    QTemporaryDir folder;
    // POINTAGE_BENCH_KEEP keeps the folder, to compare a run's log and tables with another's.
    if (qEnvironmentVariableIsSet("POINTAGE_BENCH_KEEP")) {
        folder.setAutoRemove(false);
        fprintf(stderr, "kept: %s\n", qPrintable(folder.path()));
    }
    // Checked before the first variable is set, so a run without a folder cannot touch the user's
    // own data.
    if (!folder.isValid())
        return 2;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QString(folder.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    const QString runtime = folder.filePath(QStringLiteral("XDG_RUNTIME_DIR"));
    // Unlike the other folders, this one must exist already and be open to its owner alone, which
    // is what Qt expects of a runtime directory.
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int rc = 1;
    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pointage"));
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    logHandler::getInstance();

    const QString scenarioPath = folder.filePath(QStringLiteral("scenario.json"));
    {
        // The block closes the file at its end, which writes out what is still buffered before the
        // server opens it.
        QFile file(scenarioPath);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(scenario()).toJson(QJsonDocument::Compact)) < 0) {
            out() << "load: the scenario could not be written" << Qt::endl;
            return 1;
        }
    }
    // Declared after folder and app, so it is destroyed before them: the server has stopped by the
    // time its scenario file is removed.
    Server server;
    if (!server.start(scenarioPath)) {
        out() << "load: the simulated server did not start" << Qt::endl;
        return 1;
    }
    {
        // The address exists only once the server has announced its port, so the settings follow
        // the start, and they precede the load that needs them.
        parametreHandler settings;
        settings.setParametre(QStringLiteral("PA_URL"), server.base());
        settings.setParametre(QStringLiteral("PA_CODE"), QStringLiteral("TAB1"));
        settings.setParametre(QStringLiteral("PA_AUTH"), QStringLiteral("false"));
    }
    // The home screen's order of construction.
    personneHandler people;
    {
        // These handlers are constructed and destroyed again before the load, while people lives
        // on to run it.
        activiteHandler activities;
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler records;
    }

    QList<QDateTime> days;
    for (int d = 0; d < kDays; ++d) {
        QDateTime day(kFirstDay.addDays(d), QTime(0, 0));
        days << DateUtils::corrigerDecallageDate(day);
    }

    QElapsedTimer timer;
    // cpuMs has two roles: it first holds the reading at the start, and the result listener then
    // replaces it with the difference.
    double realSeconds = 0, cpuMs = 0;
    int pages = 0;
    bool failed = false;
    people.addEventListener(ProgressEvent::PROGRESS, [&](Event&) { ++pages; });
    // The clocks are read first, so that leaving the event loop is not part of the measured time.
    people.addEventListener(QStringLiteral("result"), [&](Event&) {
        realSeconds = double(timer.nsecsElapsed()) / 1e9;
        cpuMs = processCpuMs() - cpuMs;
        QCoreApplication::quit();
    });
    // A fault also has to quit the event loop, or app.exec would not return. The flag makes the
    // run end with 1.
    people.addEventListener(SoapFaultEvent::FAULT, [&](Event& e) {
        out() << "load: fault " << e.toString() << Qt::endl;
        failed = true;
        QCoreApplication::quit();
    });
    // Both clocks start immediately before the load, which keeps the server's start and the
    // handlers' construction out of the figures.
    cpuMs = processCpuMs();
    timer.start();
    people.loadWbsData(QStringLiteral("TAB1"), days, {}, 1);
    app.exec();
    // realSeconds still at 0 means that the event loop ended without a result.
    if (failed || realSeconds <= 0)
        return 1;

    const int records = count(QStringLiteral("MB_POINTAGE"));
    out() << "real: " << count(QStringLiteral("MB_PERSONNE")) << " children, "
          << count(QStringLiteral("MB_ACTIVITE")) << " activities, " << count(QStringLiteral("MB_ELEMENT"))
          << " elements, " << records << " records in " << pages << " pages, "
          << QString::number(realSeconds, 'f', 3) << " s (tablet cpu "
          << QString::number(cpuMs / 1000, 'f', 3) << " s)" << Qt::endl;
    // Read before the raw insert, which holds every record at once.
    out() << "memory: peak resident " << peakResidentMiB() << " MiB during the load" << Qt::endl;
    out() << "log: " << QFileInfo(logHandler::getInstance()->applicationLogPath()).size() / 1024
          << " KiB, wbs " << QFileInfo(logHandler::getInstance()->webServiceLogPath()).size() / 1024 << " KiB"
          << Qt::endl;

    {
        // As the next start finds the file: its log folded in by the close.
        SqlEngine* engine = sqlHandler::getInstance()->sqlConnection()->engine();
        // Moves the contents of the write-ahead log into the database file and empties the log, so
        // that the checks below and the printed size concern the whole database in one file.
        engine->run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {}, nullptr, nullptr);
        const QString path = sqlHandler::getInstance()->databasePath();
        double best = 0;
        bool usable = true;
        // The shortest of five runs is the one least disturbed by other work on the machine. The
        // first run sets best, since its initial 0 would otherwise win every comparison.
        for (int run = 0; run < 5; ++run) {
            SqlEngine fresh;
            QElapsedTimer check;
            check.start();
            // A new engine opens the file each time. Once a check has failed, the && skips the
            // later ones and the verdict stays false.
            usable = usable && DatabaseCheck::open(fresh, path).usable();
            const double ms = double(check.nsecsElapsed()) / 1e6;
            best = run == 0 ? ms : std::min(best, ms);
        }
        out() << "start check: " << (usable ? "usable" : "UNUSABLE") << ", "
              << QString::number(double(QFileInfo(path).size()) / (1024 * 1024), 'f', 1)
              << " MiB file, best of 5 " << QString::number(best, 'f', 1) << " ms" << Qt::endl;
        if (!usable)
            return 1;
    }

    int inserted = 0;
    // readBack finishes before rawInsert is entered, so reading the rows back is not timed.
    const double rawSeconds = rawInsert(readBack(), folder.filePath(QStringLiteral("raw.db3")), &inserted);
    // The comparison is meaningful only if both sides wrote the same number of rows. The first
    // test also catches the -1 of a file that could not be opened.
    if (rawSeconds <= 0 || inserted != records)
        return 1;
    out() << "raw: " << inserted << " records in " << QString::number(rawSeconds, 'f', 3) << " s" << Qt::endl;

    // For example, 45,000 records in 9 s are 5,000 per second. If the raw insert takes 0.3 s it
    // reaches 150,000 per second, and the ratio is 30.00. A lower ratio means that the load costs
    // less beyond the bare insertion.
    const double realRps = records / realSeconds;
    const double rawRps = inserted / rawSeconds;
    out() << "load records=" << records << " real_rps=" << QString::number(realRps, 'f', 0)
          << " raw_rps=" << QString::number(rawRps, 'f', 0)
          << " ratio=" << QString::number(rawRps / realRps, 'f', 2) << Qt::endl;
    // The exit code checks that the load stored the complete period. A slow run still ends with 0.
    rc = records == kRecords ? 0 : 1;
    return rc;
}
