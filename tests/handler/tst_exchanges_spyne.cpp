#include "SpyneService.h"
#include "TestSupport.h"

#include "handler/infosCompHandler.h"
#include "handler/majHandler.h"
#include "handler/parametreHandler.h"
#include "handler/restrictionDateHandler.h"
#include "handler/sqlHandler.h"
#include "handler/totalJourHandler.h"
#include "platform/SoapResultEvent.h"

#include <QProcess>
#include <QRegularExpression>

// The version check, the complementary information, the criterion values per
// day and the day totals, each once against a service whose description and
// envelopes spyne generates: the exchanges follow the description, not what
// our own simulator happens to do.
namespace {
// Starts an exchange and waits up to 20 seconds for its RESULT event; false means that none came.
// The listener is added before start() so that a quick answer is not missed. The start is passed
// as a callable because the load calls take different arguments.
template <class H, class Start> bool answered(H& exchange, Start start) {
    int results = 0;
    exchange.addEventListener(SoapResultEvent::RESULT, [&results](Event&) { ++results; });
    start();
    return waitUntil([&] { return results > 0; }, 20000);
}

// Local midnight of a day in January 2027: localDay(4) is 2027-01-04 00:00.
QDateTime localDay(int d) {
    return QDateTime(QDate(2027, 1, d), QTime(0, 0));
}
} // namespace

class TestExchangesSpyne : public QObject {
    Q_OBJECT
    SpyneService service;

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));

        handler::removeWsl();
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", service.baseUrl().toString()));
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
    }
    void cleanupTestCase() { service.stop(); }

    void versionCheck() {
        // Set between the service's two versions: 1.0.5 is below 1.1.0, so an update is offered,
        // and above the minimum 1.0.0, so the running version stays valid.
        QCoreApplication::setApplicationVersion("1.0.5");
        majHandler maj;
        QVERIFY(answered(maj, [&] { maj.loadWbsData(); }));
        QCOMPARE(maj.nouvelleVersion, true);
        QCOMPARE(maj.versionValide, true);
        QCOMPARE(maj.newVersion, QString("1.1.0"));
        QCOMPARE(maj.versionMin, QString("1.0.0"));
        QCOMPARE(maj.newSize, 3000);
        QCOMPARE(maj.nomFichier, QString("pointage-1.1.0.deb"));
        QCOMPARE(maj.base, QString("KALVORO"));
        QCOMPARE(maj.SchemaDos, QString("KAL"));
    }

    void complementaryInformation() {
        PersonneList children;
        for (const QString& code : {"E1", "E2"}) {
            auto p = std::make_shared<personne>();
            p->setCodePers(code);
            p->setPrenom("Prénom " + code);
            p->setNumDossier("F" + code);
            children << p;
        }
        infosCompHandler store;
        // Dropping the table and building a new handler gives an empty table, so the two rows read
        // below come from this exchange.
        store.supprimerTable();
        infosCompHandler fresh;
        QVERIFY(answered(fresh, [&] { fresh.loadWbsData("TAB1", children); }));
        SqlResult rows;
        sqlHandler::getInstance()->sqlConnection()->engine()->run(
            "SELECT CodePers, NumeroDossier, Value FROM MB_INFOS_COMP ORDER BY CodePers", {}, &rows, nullptr);
        QStringList lines;
        for (const SqlRow& r : rows.data)
            lines << r.text("CodePers") + "|" + r.text("NumeroDossier") + "|" + r.text("Value");
        // The first name set above comes back inside Value, which shows that it was sent with each
        // child.
        QCOMPARE(lines, QStringList({"E1|FE1|Fiche de Prénom E1", "E2|FE2|Fiche de Prénom E2"}));
    }

    void criterionValuesPerDay() {
        const QDateTime debut = localDay(4);
        const QDateTime fin = localDay(5);
        restrictionDateHandler store;
        QVERIFY(answered(store, [&] { store.loadWbsData("TAB1", "GRP", debut, fin, {}); }));
        // One value on each of the two days the service read, totals 1 and 2.
        const auto values = store.getRestrictionsDates("GRP", debut, fin);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values[0]->CodeRestri, QString("PET"));
        QCOMPARE(values[0]->LibelleRestri, QString("Les Petits"));
        // The two daily rows share the code PET and are merged into one value with their totals
        // added: 1 + 2 = 3. Asking for the 5th alone gives 2.
        QCOMPARE(values[0]->total, 3);
        QCOMPARE(store.getRestrictionsDates("GRP", localDay(5), localDay(5)).value(0)->total, 2);
    }

    void dayTotals() {
        totalJourHandler totals;
        QVERIFY(answered(totals, [&] { totals.loadWbsData("TAB1", localDay(4), localDay(5), {}); }));
        // The response is optional, so its presence is checked before it is read.
        QVERIFY(totals.RestrictionResponse().has_value());
        QStringList days;
        for (const auto& f : totals.RestrictionResponse()->ListeDates)
            days << f->aDate().date().toString(Qt::ISODate) + "|" + QString::number(f->total());
        QCOMPARE(days, QStringList({"2027-01-04|10", "2027-01-05|11"}));
    }
};

POINTAGE_TEST_MAIN(TestExchangesSpyne)
#include "tst_exchanges_spyne.moc"
