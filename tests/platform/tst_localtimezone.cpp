/*
 * Calls pinSystemZone() with TZ unset and with TZ set, then reads the variable back. TZ belongs to
 * the whole process, so each test sets or clears it before the call.
 */
#include "TestSupport.h"
#include "platform/LocalTimeZone.h"

#include <QDateTime>
#include <QTimeZone>
#include <ctime>

// Naming the system's zone at start changes no local time, and leaves a zone
// the user set alone.
class TestLocalTimeZone : public QObject {
    Q_OBJECT
private slots:
    void unsetZoneIsNamedAndTimesStayTheSame() {
        qunsetenv("TZ");
        tzset();
        const QDateTime moment(QDate(2030, 7, 14), QTime(8, 30));
        // Compared as an instant, since the wall clock reading would be the same in any zone.
        const qint64 before = moment.toMSecsSinceEpoch();
        LocalTimeZone::pinSystemZone();
        QVERIFY(qEnvironmentVariableIsSet("TZ"));
        QCOMPARE(qgetenv("TZ"), QTimeZone::systemTimeZoneId());
        QCOMPARE(QDateTime(QDate(2030, 7, 14), QTime(8, 30)).toMSecsSinceEpoch(), before);
    }

    void zoneThatIsSetIsKept_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("named") << QByteArray("America/Guadeloupe");
        // An empty TZ still counts as set, so it must not be replaced by the system zone.
        QTest::newRow("empty means UTC") << QByteArray("");
    }
    void zoneThatIsSetIsKept() {
        QFETCH(QByteArray, zone);
        qputenv("TZ", zone);
        LocalTimeZone::pinSystemZone();
        QCOMPARE(qgetenv("TZ"), zone);
    }
};

POINTAGE_TEST_MAIN(TestLocalTimeZone)
#include "tst_localtimezone.moc"
