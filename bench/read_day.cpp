// Reading a day's children for the attendance grid: the chain of asynchronous
// queries (one for the children, one per child, per activity and per sub-item)
// against one set-based query that reads the same rows, on a day of 1,000
// children with 2 activities each (one of elements, one of disciplines) and
// 3 sub-items per activity, each with its record. Logging stays on, into the
// benchmark's own temporary folder.
//
// The run prints the CPUs both threads ran on. POINTAGE_BENCH_CPUS=ui,sql
// (two CPU numbers) pins the UI thread and the worker for the run, to
// measure one placement on purpose; the program itself never pins.

#include "events/sqlHandlerEvent.h"
#include "handler/TovakAsynchSQLStatement.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/logHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/SubListe.h"
#include "model/personne.h"
#include "platform/LocalTimeZone.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/GuardedApplication.h"

#include "BenchDay.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
using namespace BenchDay;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
// The worker thread of the read-only connection, by the name it carries.
pid_t workerThread() {
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "pointage-sql")
            return pid_t(tid.toInt());
    }
    return 0;
}
// The CPU a thread last ran on: field 39 of its stat line.
int lastCpu(pid_t tid) {
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The name (field 2) may hold spaces: count from its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 36 ? fields.at(36).toInt() : -1;
}
bool pin(pid_t tid, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(tid, sizeof set, &set) == 0;
}
// How many of the samples saw each CPU, as "3x40 9x60".
QString placement(const std::map<int, int>& seen) {
    QStringList parts;
    for (const auto& [cpu, count] : seen)
        parts << QStringLiteral("%1x%2").arg(cpu).arg(count);
    return parts.join(QLatin1Char(' '));
}

// Mean round trip of a trivial query on the read-only connection, without
// statement or log: the cost of the two thread hops alone.
void measureHops(int count, const std::function<void(double)>& done) {
    auto timer = std::make_shared<QElapsedTimer>();
    auto left = std::make_shared<int>(count);
    auto next = std::make_shared<std::function<void()>>();
    *next = [=] {
        if ((*left)-- == 0) {
            done(double(timer->nsecsElapsed()) / 1000.0 / count);
            *next = nullptr;
            return;
        }
        sqlHandler::getInstance()->sqlAsynchConnection()->query(
            QStringLiteral("SELECT 1"), {}, [next](const SqlResult&, const SqlError&) { (*next)(); });
    };
    timer->start();
    (*next)();
}

// The same rows in one statement: every record of the day with its sub-item,
// activity and child, in the chain's order.
QString setQuery() {
    // Both halves of the UNION ALL start with this text, since their columns must agree in number
    // and order. The aliases keep the activity's CodeActi and TypePtg apart from the same names in
    // other tables and give ORDER BY a name to sort on.
    const QString childColumns = QStringLiteral(
        "p.Id, p.CodePers, p.Nom, p.Prenom, p.NumDossier, p.Age, p.TypeIns, p.Observation, p.Observation2, "
        "p.RentreSeul, p.TelPortable, p.Sexe, p.DateChar, p.Pai, p.DroitImage, p.Handicape, a.CodeActi AS "
        "aCodeActi, a.CodeActiEdi, a.LibelleActi, a.TypePtg AS aTypePtg, a.IsTap, a.ordre AS aOrdre, "
        "a.DateDebut, a.DateFin, ");
    // Both halves name their sub-item table s, MB_ELEMENT in one and MB_DISCIPLINE in the other,
    // so the same column text fits either.
    const QString recordColumns = QStringLiteral(
        "s.TypePtg AS sTypePtg, s.PtgAuto AS sPtgAuto, s.ordre AS sOrdre, r.CodeElement AS rCodeElement, "
        "r.CodeDisc, r.CodeCreneau, r.Jour, r.Valeur, r.NumeroDossier, r.IndicateurPrevu, r.IndicateurReel, "
        "r.HeureDeb, r.HeureFin, r.Heudeb, r.Termine, r.Heufin, r.Heudeb2, r.Heufin2, r.Heudeb3, r.Heufin3, "
        "r.Lsheudeb, r.Lsheufin, r.Lsheudeb2, r.Lsheufin2, r.Lsheudeb3, r.Lsheufin3, r.DateCharg, "
        "r.DateDecharg, r.DatePtg");
    // Inner joins: a record without its child or its activity yields no row, and the row count
    // checked at the end would then fall short.
    const QString from = QStringLiteral(" FROM MB_POINTAGE r JOIN MB_PERSONNE p ON p.CodePers = r.CodePers "
                                        "JOIN MB_ACTIVITE a ON a.CodePers = "
                                        "r.CodePers AND a.CodeActi = r.CodeActi ");
    // IsTap sends an activity's records to one half or the other, so no record is read by both.
    // The single ORDER BY sorts the united rows, and :jour stands in both halves but is set once.
    return QStringLiteral("SELECT ") + childColumns +
           QStringLiteral(
               "s.CodeElement AS sCode, s.CodeElementEdi AS sCodeEdi, s.LibelleElem AS sLibelle, ") +
           recordColumns + from +
           QStringLiteral(
               "JOIN MB_ELEMENT s ON s.CodePers = r.CodePers AND s.CodeActi = r.CodeActi AND "
               "s.CodeElement = r.CodeElement WHERE a.IsTap = 0 AND r.Jour = :jour UNION ALL SELECT ") +
           childColumns + QStringLiteral("s.CodeDiscipline, s.CodeDisciplineEdi, s.LibelleDisc, ") +
           recordColumns + from +
           QStringLiteral("JOIN MB_DISCIPLINE s ON s.CodePers = r.CodePers AND s.CodeActi = r.CodeActi AND "
                          "s.CodeDiscipline = r.CodeDisc WHERE a.IsTap <> 0 AND r.Jour = :jour ORDER BY "
                          "p.Nom, p.Prenom, aOrdre, sOrdre, r.CodeCreneau");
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
    if (!BenchDay::isolate(folder))
        return 2;

    int rc = 1;
    {
        GuardedApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("pointage"));
        QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
        logHandler::getInstance();

        QElapsedTimer build;
        build.start();
        if (!buildDay()) {
            out() << "read_day: the day could not be built" << Qt::endl;
            return 1;
        }
        out() << "built " << kChildren << " children in " << build.elapsed() << " ms" << Qt::endl;

        const pid_t worker = workerThread();
        const QStringList wanted =
            qEnvironmentVariable("POINTAGE_BENCH_CPUS").split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (wanted.size() == 2) {
            if (!pin(0, wanted.at(0).toInt()) || !worker || !pin(worker, wanted.at(1).toInt())) {
                out() << "read_day: the threads could not be pinned to " << wanted.join(QLatin1Char(','))
                      << Qt::endl;
                return 2;
            }
        }
        // The CPUs both threads ran on, sampled at each progress event of the chain.
        std::map<int, int> uiCpus, sqlCpus;
        auto sample = [&] {
            ++uiCpus[sched_getcpu()];
            ++sqlCpus[lastCpu(worker)];
        };

        personneHandler reader;
        QElapsedTimer timer;
        double chainMs = 0, setMs = 0, hopUs = 0, uiCpu0 = 0, procCpu0 = 0, uiCpu = 0, procCpu = 0;
        int progressEvents = 0, subItems = 0, records = 0;
        qint64 setRows = 0;
        TovakAsynchSQLStatement setStatement;
        setStatement.sqlConnection = sqlHandler::getInstance()->sqlAsynchConnection();

        auto finish = [&] {
            out() << "chain: children=" << reader.ListePersonne.size() << " sub-items=" << subItems
                  << " records=" << records << " progress_events=" << progressEvents
                  << " queries=" << (1 + kChildren + 2 * kChildren + 2 * kSubItems * kChildren) << Qt::endl;
            out() << "chain cpu: ui_thread_ms=" << QString::number(uiCpu, 'f', 1)
                  << " sql_thread_ms=" << QString::number(procCpu - uiCpu, 'f', 1) << Qt::endl;
            out() << "set: rows=" << setRows << Qt::endl;
            out() << "placement: ui_cpu=" << placement(uiCpus) << " sql_cpu=" << placement(sqlCpus)
                  << (wanted.size() == 2 ? " (pinned)" : "") << Qt::endl;
            out() << "hop_us=" << QString::number(hopUs, 'f', 1) << " (mean round trip of a bare query)"
                  << Qt::endl;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            out() << "max_rss_mib=" << usage.ru_maxrss / 1024 << Qt::endl;
            out() << "log: " << QFileInfo(logHandler::getInstance()->applicationLogPath()).size() / 1024
                  << " KiB" << Qt::endl;
            out() << "read_day children=" << kChildren << " chain_ms=" << QString::number(chainMs, 'f', 1)
                  << " set_ms=" << QString::number(setMs, 'f', 1)
                  << " ratio=" << QString::number(setMs > 0 ? chainMs / setMs : 0, 'f', 2) << Qt::endl;
            const bool complete = reader.ListePersonne.size() == kChildren &&
                                  subItems == 2 * kSubItems * kChildren && records == subItems &&
                                  setRows == records;
            rc = complete ? 0 : 1;
            QCoreApplication::quit();
        };
        auto runSet = [&] {
            setStatement.clearParameters();
            setStatement.text = setQuery();
            setStatement.setParameter(QStringLiteral(":jour"), QStringLiteral("2030-03-05"));
            timer.restart();
            setStatement.execute(
                [&](const SQLEvent& e) {
                    setMs = double(timer.nsecsElapsed()) / 1e6;
                    setRows = e.result().size();
                    measureHops(2000, [&](double us) {
                        hopUs = us;
                        finish();
                    });
                },
                [&](const SQLErrorEvent& e) {
                    out() << "set query failed: " << e.text() << Qt::endl;
                    QCoreApplication::quit();
                });
        };
        reader.addEventListener(QStringLiteral("progress"), [&](Event&) {
            ++progressEvents;
            sample();
        });
        reader.addEventListener(sqlHandlerEvent::RESULT, [&](Event&) {
            chainMs = double(timer.nsecsElapsed()) / 1e6;
            uiCpu = threadCpuMs() - uiCpu0;
            procCpu = processCpuMs() - procCpu0;
            for (const auto& p : reader.ListePersonne)
                for (const auto& a : p->ListeActivites)
                    for (const auto& s : a->getSubList()) {
                        ++subItems;
                        records += s->getPointage(s->getCreneau()) ? 1 : 0;
                    }
            runSet();
        });
        reader.addEventListener(QStringLiteral("error"), [&](Event& e) {
            out() << "chain failed: " << e.toString() << Qt::endl;
            QCoreApplication::quit();
        });
        uiCpu0 = threadCpuMs();
        procCpu0 = processCpuMs();
        timer.start();
        reader.getAsynchAllPersonne(kDay, {});
        app.exec();
    }
    return rc;
}
