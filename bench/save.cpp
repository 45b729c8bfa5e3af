// The save of one tap as the grid makes it: a new records store and its
// setPointage on a presence record whose entered value and entry time change
// at each save, so that every commit reaches the disk. 2,000 saves among the
// 45,000 records of the load benchmark's period, each timed, with the disk
// sync as the program sets it; and the same saves with PRAGMA
// synchronous=OFF, in blocks of 50 taking turns with the first, whose
// difference is the share of the sync. Logging stays on, into the
// benchmark's own temporary folder.

#include "handler/logHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/ptg.h"
#include "platform/Clock.h"
#include "platform/LocalTimeZone.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/GuardedApplication.h"

#include "BenchDay.h"

#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace {
using namespace BenchDay;

constexpr int kSaves = 2000;
constexpr int kBlock = 50;

struct Series {
    std::vector<double> us;
    double percentile(double p) const {
        std::vector<double> sorted = us;
        std::sort(sorted.begin(), sorted.end());
        const size_t at = std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size())));
        return sorted.at(at);
    }
    double mean() const {
        double sum = 0;
        for (double v : us)
            sum += v;
        return us.empty() ? 0 : sum / double(us.size());
    }
    QString line() const {
        return QStringLiteral("p50_us=%1 p99_us=%2 mean_us=%3 max_us=%4")
            .arg(percentile(50), 0, 'f', 0)
            .arg(percentile(99), 0, 'f', 0)
            .arg(mean(), 0, 'f', 0)
            .arg(percentile(100), 0, 'f', 0);
    }
};

QString pragma(const QString& name) {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(QStringLiteral("PRAGMA ") + name, {}, &result,
                                                              nullptr);
    return result.isEmpty() ? QString() : result.data.first().value(0).toString();
}
} // namespace

int main(int argc, char** argv) {
    // As the program does at start.
    LocalTimeZone::pinSystemZone();
    QTemporaryDir folder;
    if (!BenchDay::isolate(folder))
        return 2;

    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pointage"));
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    logHandler::getInstance();

    QElapsedTimer build;
    build.start();
    if (!storePeople(kChildren, periodChild)) {
        out() << "save: the period could not be built" << Qt::endl;
        return 1;
    }
    out() << "built " << kPeriodRecords << " records in " << build.elapsed() << " ms" << Qt::endl;

    // The records the saves go to, spread over children, activities, elements and days.
    std::vector<std::shared_ptr<ptg>> records;
    {
        pointageHandler reader;
        for (int k = 0; k < kSaves; ++k) {
            const int child = k % kChildren;
            const QString acti = periodActivityCode(1 + (k / kChildren + child) % kPeriodActivities);
            const QString element = QStringLiteral("E%1").arg(1 + (k * 7) % kPeriodElements);
            const QDate day = kPeriodFirstDay.addDays((k / 3) % kPeriodDays);
            const auto found = reader.getPointagesElement(periodChildCode(child), acti, element, 0, day);
            if (found.size() != 1) {
                out() << "save: record " << k << " not found" << Qt::endl;
                return 1;
            }
            records.push_back(found.first());
        }
    }
    const QString synchronous = pragma(QStringLiteral("synchronous"));
    out() << "journal_mode=" << pragma(QStringLiteral("journal_mode")) << " synchronous=" << synchronous
          << " (as the program sets them)" << Qt::endl;

    SqlEngine* engine = sqlHandler::getInstance()->sqlConnection()->engine();
    Series asSet, noSync;
    int failed = 0;
    for (int i = 0; i < 2 * kSaves; ++i) {
        const bool off = (i / kBlock) % 2 == 1;
        if (i % kBlock == 0)
            engine->run(QStringLiteral("PRAGMA synchronous=") + (off ? QStringLiteral("OFF") : synchronous),
                        {}, nullptr, nullptr);
        // Both series go over the same records, one block after the other.
        ptg& record = *records.at(size_t((i / (2 * kBlock)) * kBlock + i % kBlock));
        // The value a tap enters, the other way from the last save.
        record.setIndicateurReel(record.IndicateurReel() == QLatin1String("P") ? QStringLiteral("A")
                                                                               : QStringLiteral("P"));
        record.setDatePtg(Clock::now());
        record.setDateDecharg(QVariant());
        QElapsedTimer timer;
        timer.start();
        const bool saved = pointageHandler().setPointage(record);
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        failed += saved ? 0 : 1;
        (off ? noSync : asSet).us.push_back(us);
    }
    engine->run(QStringLiteral("PRAGMA synchronous=") + synchronous, {}, nullptr, nullptr);

    const double share = asSet.mean() > 0 ? 1.0 - noSync.mean() / asSet.mean() : 0;
    out() << "save as set:     " << asSet.line() << Qt::endl;
    out() << "save without sync: " << noSync.line() << Qt::endl;
    out() << "save saves=" << kSaves << " records=" << kPeriodRecords
          << " p50_us=" << QString::number(asSet.percentile(50), 'f', 0)
          << " p99_us=" << QString::number(asSet.percentile(99), 'f', 0)
          << " sync_share=" << QString::number(100.0 * share, 'f', 0) << "%"
          << " failed=" << failed << Qt::endl;
    return failed == 0 ? 0 : 1;
}
