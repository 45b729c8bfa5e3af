/*
 * Loads one people page of about 50 MB from a simulator in another process, then checks the stored
 * rows, the logged size of the answer and the peak memory of this process. The scenario is
 * computed from the constants below, so the expected row counts follow from them as well. Tables
 * and settings must be ready before the load starts. The peak is read last, so it includes the
 * load, the logging and the queries of the test itself.
 */
#include "SimServerProcess.h"
#include "TestSupport.h"
#include "UnloadFixture.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "platform/SoapFaultEvent.h"
#include "platform/widgets/ApplicationWindow.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

// A people page of about 50 MB, within the 64 MiB an answer may hold, is
// read, logged and stored with the process under 300 MiB resident. The
// server runs as a process of its own, so that only the tablet's memory is
// measured, and this executable runs nothing else that could raise its peak.
namespace {
// With 3 activities, 3 elements and 5 days per child this gives 1950 * 3 * 3 * 5 = 87750 records.
// Changing it also moves the size of the answer, which must stay between the two limits checked at
// the end of the test.
constexpr int kChildren = 1950;
constexpr int kDays = 5;
constexpr qint64 kPeakBoundMiB = 300;

// Peak resident memory of the process so far, in MiB.
qint64 peakResidentMiB() {
    // Returns -1 when the file or the line is not there, which the check "peak > 0" turns into a
    // failure instead of a pass without a measurement.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return -1;
}

// Children as a real period brings them: three activities of three
// elements each, a record per element and day.
QJsonObject largeScenario() {
    QJsonArray days;
    // Gives 2030-03-04 to 2030-03-08; the test asks for the same five days when it loads.
    for (int d = 0; d < kDays; ++d)
        days.append(QDate(2030, 3, 4).addDays(d).toString(Qt::ISODate));
    QJsonArray children;
    for (int c = 1; c <= kChildren; ++c) {
        // Pads the number to five digits, so codes run from C00001 to C01950 and are all distinct.
        const QString code = QString("C%1").arg(c, 5, 10, QChar('0'));
        QJsonArray activities;
        for (int a = 1; a <= 3; ++a) {
            QJsonArray elements;
            for (int e = 1; e <= 3; ++e) {
                // A single entry carries all five days in "jours" and must come out as five stored
                // records. The hours differ by element: the second one has 802 and 1702.
                const QJsonObject planned{{"jours", days},       {"IndicateurPrevu", "P"},
                                          {"Heudeb", 800 + e},   {"Heufin", 1700 + e},
                                          {"Lsheudeb", 800 + e}, {"Lsheufin", 1700 + e}};
                elements.append(QJsonObject{{"CodeElement", QString("E%1").arg(e)},
                                            {"LibelleElem", QString("Élément %1").arg(e)},
                                            {"TypePtg", "N"},
                                            {"ordre", e},
                                            {"ListePointages", QJsonArray{planned}}});
            }
            activities.append(QJsonObject{{"CodeActi", QString("ACT%1").arg(a)},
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
                                          {"CodeGroupe", "GRA"},
                                          {"LibelleGroupe", "Les Grands"},
                                          {"ListeElements", elements}});
        }
        // Names repeat every 97 children, so the first and the 98th are both NOM1; the code is
        // what tells children apart.
        children.append(QJsonObject{{"CodePers", code},
                                    {"Nom", QString("NOM%1").arg(c % 97)},
                                    {"Prenom", QString("Prénom %1").arg(c)},
                                    {"NumDossier", "F" + code},
                                    {"TypeIns", "ENF"},
                                    {"ListeActivites", activities}});
    }
    return QJsonObject{{"enfants", children}};
}

// The size of the people answer, as the traffic log tells it.
qint64 answerBytes() {
    // Gives -1 if the log cannot be opened or holds no such line, and the lower bound on the size
    // then fails the test. With several matching lines the last one counts.
    QFile log(logHandler::getInstance()->webServiceLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "Réponse MobilePersonne (n°3) : HTTP 200, 50000000 octets" yields 50000000.
    const QRegularExpression line(
        QStringLiteral(R"(Réponse MobilePersonne \(n°\d+\) : HTTP 200, (\d+) octets)"));
    qint64 bytes = -1;
    while (!log.atEnd()) {
        // The length limit cuts very long lines into pieces of at most 4096 bytes. The log may
        // hold the answer itself, and reading that as one line would raise the very peak this test
        // measures.
        const QByteArray text = log.readLine(4096);
        // A cheap look at the raw bytes spares the conversion and the expression for nearly every
        // piece of a large log.
        if (!text.contains("octets"))
            continue;
        const auto match = line.match(QString::fromUtf8(text));
        if (match.hasMatch())
            bytes = match.captured(1).toLongLong();
    }
    return bytes;
}
} // namespace

class TestLargeAnswer : public QObject {
    Q_OBJECT

private slots:
    void fiftyMegabytePeoplePage() {
        // Declared before the server, hence destroyed after it: the scenario file stays in place
        // as long as the server may read it.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        SimServerProcess server;
        QVERIFY2(server.start(writeScenario(largeScenario(), folder.path())), qPrintable(server.error()));
        // The tables the home screen builds.
        buildUnloadTables();
        {
            // These three exist for what their constructors do and are gone at the closing brace,
            // before the load begins.
            activiteHandler activities;
            elementHandler elements;
            disciplineHandler disciplines;
        }
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", server.url().toString()));
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
        // Every child in one page.
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", QString::number(kChildren + 1)));
        const auto window = openMainWindow();

        personneHandler people;
        int results = 0;
        QString fault;
        people.addEventListener("result", [&](Event&) { ++results; });
        // The text of the fault is kept so that a failed load can say why.
        people.addEventListener(SoapFaultEvent::FAULT, [&](Event& e) { fault = e.toString(); });
        QList<QDateTime> days;
        for (int d = 0; d < kDays; ++d)
            days << QDateTime(QDate(2030, 3, 4).addDays(d), QTime(0, 0));
        people.loadWbsData("TAB1", days, {});
        // Up to four minutes, as building, sending and storing an answer of this size takes a
        // while. A fault or the connection error ends the wait early.
        QVERIFY2(
            waitUntil([&] { return results > 0 || !fault.isEmpty() || isConnectionErrorShown(); }, 240000),
            "the load did not end");
        QVERIFY2(fault.isEmpty() && !isConnectionErrorShown(), qPrintable(fault));
        QCOMPARE(results, 1);
        QCOMPARE(unloadQuery("SELECT COUNT(*) FROM MB_PERSONNE").data.first().value(0).toInt(), kChildren);
        // 87750 records: each planned entry has been spread over its days and none was lost on the
        // way.
        QCOMPARE(unloadQuery("SELECT COUNT(*) FROM MB_POINTAGE").data.first().value(0).toInt(),
                 kChildren * 3 * 3 * kDays);

        const qint64 bytes = answerBytes();
        // The lower bound keeps the test honest, since a small answer would pass the memory check
        // without proving anything. The upper one is the limit of 67108864 bytes an answer may
        // hold.
        QVERIFY2(bytes > 45LL * 1000 * 1000 && bytes < 64LL * 1024 * 1024,
                 qPrintable(QString::number(bytes)));
        const qint64 peak = peakResidentMiB();
        qInfo("answer of %lld bytes, peak resident %lld MiB", bytes, peak);
        QVERIFY2(peak > 0 && peak < kPeakBoundMiB, qPrintable(QString("peak resident %1 MiB").arg(peak)));
    }
};

POINTAGE_TEST_MAIN(TestLargeAnswer)
#include "tst_largeanswer.moc"
