/*
 * Checks DateUtils, and the day text that handler gives the stores, mostly against tables: a
 * method ending in _data fills rows, and the method of the same name runs once for each row.
 * Expected moments are mostly built in the local zone, so one table holds whatever zone the
 * process runs in. Where a result depends on the zone, the test reads TZ and picks its expectation
 * from it. Tests that need a known present set Clock, and cleanup() puts it back. One test changes
 * TZ itself and has to restore it, because the tests after it share the process.
 */
#include "TestSupport.h"
#include "handler/handler.h"
#include "platform/Clock.h"
#include "utils/dateutils/DateUtils.h"

#include <QScopeGuard>
#include <ctime>

namespace {
// Parts left out are zero, so local(2020, 3, 5) is the midnight that opens 5 March in the zone of
// the process.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}
} // namespace

// The stores' day text, which their base keeps to them.
struct StoreDay : handler {
    using handler::dateFor;
};

// Runs under several time zones (see tests/CMakeLists.txt): every expectation
// is a local wall-clock time unless it names the zone.
class TestDateUtils : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, even when a failed check
    // returned early, so a clock set by one test does not reach the next.
    void cleanup() { Clock::reset(); }

    // The day text the stores bind, as QDate writes "yyyy-MM-dd", at the
    // ends of the four-digit years and beyond them.
    void dayText_data() {
        // The year names the row, so a date added here needs a year not yet in the list to keep
        // the names distinct.
        QTest::addColumn<QDate>("day");
        for (const QDate& d : {QDate(2030, 3, 5), QDate(1, 1, 1), QDate(999, 12, 31), QDate(1000, 10, 10),
                               QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-5, 6, 7), QDate()})
            QTest::newRow(qPrintable(d.isValid() ? QString::number(d.year()) : QStringLiteral("invalid")))
                << d;
    }
    void dayText() {
        // The expectation comes from QDate itself, so the years 10000 and -5 need no text written
        // by hand: the two only have to agree.
        QFETCH(QDate, day);
        QCOMPARE(StoreDay::dateFor(day), day.toString(QStringLiteral("yyyy-MM-dd")));
        // QCOMPARE takes a null string and an empty one as equal, so null is checked apart: an
        // invalid day gives null, a valid one does not.
        QCOMPARE(StoreDay::dateFor(day).isNull(), !day.isValid());
    }

    // A missing value clears the field, while a value that cannot be read as a date leaves it
    // alone.
    void assignDate_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("expected");
        // Must stay equal to the start value of the field in assignDate(), or the rows that expect
        // the field to be kept fail.
        const QDateTime before(QDate(2030, 1, 2), QTime(3, 4));
        const QDateTime at(QDate(2030, 4, 2), QTime(10, 0));
        QTest::newRow("date and time") << QVariant(at) << at;
        // A day without a time becomes the first moment of that day in local time, whether it
        // comes as a QDate or as text.
        QTest::newRow("day") << QVariant(QDate(2030, 4, 2)) << QDate(2030, 4, 2).startOfDay();
        QTest::newRow("day text") << QVariant("2030-04-02") << QDate(2030, 4, 2).startOfDay();
        QTest::newRow("stamp text") << QVariant("2030-04-02 10:00:00") << at;
        QTest::newRow("no value clears") << QVariant() << QDateTime();
        QTest::newRow("null clears") << QVariant::fromValue(nullptr) << QDateTime();
        // A text variant with nothing in it is not a missing value: unlike the two rows above, it
        // keeps the field.
        QTest::newRow("empty text keeps") << QVariant(QString()) << before;
        QTest::newRow("bad text keeps") << QVariant("pas une date") << before;
        QTest::newRow("number keeps") << QVariant(42) << before;
    }

    void assignDate() {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, expected);
        // Starts at 03:04 rather than at midnight, so a kept value cannot be mistaken for one set
        // from a bare day.
        QDateTime field(QDate(2030, 1, 2), QTime(3, 4));
        DateUtils::assignDate(field, value);
        QCOMPARE(field, expected);
    }

    // Parts of the text that are too large carry over into the next unit; text that does not split
    // into numbers gives an invalid date.
    void strToDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("day") << "2020-03-05" << local(2020, 3, 5);
        QTest::newRow("stamp") << "2020-03-05 09:07:30" << local(2020, 3, 5, 9, 7, 30);
        // 24:15 on 5 March is read as 00:15 on 6 March.
        QTest::newRow("hour 24 is the next day") << "2020-03-05 24:15:00" << local(2020, 3, 6, 0, 15);
        QTest::newRow("hour 24 at the end of a month") << "2020-02-29 24:00:00" << local(2020, 3, 1);
        // The zone in the text is ignored: 09:07:30+01:00 stays 09:07:30 on the local clock, not
        // the moment it names in UTC.
        QTest::newRow("server date with T and zone")
            << "2020-03-05T09:07:30+01:00" << local(2020, 3, 5, 9, 7, 30);
        // The Z is ignored in the same way, and the fraction .250 is dropped.
        QTest::newRow("server date with Z and fraction")
            << "2020-03-05T09:07:30.250Z" << local(2020, 3, 5, 9, 7, 30);
        // January has 31 days, so day 32 becomes 1 February.
        QTest::newRow("day 32 carries") << "2020-01-32" << local(2020, 2, 1);
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("null") << QString() << QDateTime();
        QTest::newRow("not a number") << "2020-AB-05" << QDateTime();
        QTest::newRow("no dash") << "20200305" << QDateTime();
    }
    void strToDate() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime got = DateUtils::strToDate(text);
        // Validity is compared first and the moment only when one is expected, so a failure shows
        // which of the two is wrong.
        QCOMPARE(got.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(got, expected);
    }

    // An entry made after midnight is filed under its own day once read back.
    void stampWriterRoundTrip_data() {
        // Moments are whole seconds, because the text has no fraction and could not give one back.
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        QTest::newRow("after midnight") << local(2020, 3, 6, 0, 15) << "2020-03-06 00:15:00";
        QTest::newRow("afternoon") << local(2020, 3, 6, 17, 30, 5) << "2020-03-06 17:30:05";
        QTest::newRow("last second") << local(2020, 12, 31, 23, 59, 59) << "2020-12-31 23:59:59";
    }
    void stampWriterRoundTrip() {
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        QCOMPARE(DateUtils::stampText(moment), text);
        // Reading the text back must give the same moment, which ties the writer to strToDate().
        QCOMPARE(DateUtils::strToDate(text), moment);
        QCOMPARE(DateUtils::stampValue(moment).toString(), text);
        // An invalid date gives null in both forms, not a text that looks like a date.
        QVERIFY(DateUtils::stampText(QDateTime()).isNull());
        QVERIFY(DateUtils::stampValue(QDateTime()).isNull());
        // A moment held in UTC is written in local time all the same.
        QCOMPARE(DateUtils::stampText(moment.toUTC()), text);
    }

    // The number is hour * 100 + minute with the seconds left out: 17:30:59 gives 1730 and 00:45
    // gives 45.
    void hourNumbers_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("display");
        QTest::newRow("09:05") << local(2020, 3, 5, 9, 5) << 905 << "09:05";
        QTest::newRow("00:45") << local(2020, 3, 5, 0, 45) << 45 << "00:45";
        QTest::newRow("00:00") << local(2020, 3, 5) << 0 << "00:00";
        QTest::newRow("17:30") << local(2020, 3, 5, 17, 30, 59) << 1730 << "17:30";
        // No date and midnight share the number 0; only the display tells them apart, with no text
        // for the first and 00:00 for the second.
        QTest::newRow("no date") << QDateTime() << 0 << "";
    }
    void hourNumbers() {
        QFETCH(QDateTime, date);
        QFETCH(int, number);
        QFETCH(QString, display);
        QCOMPARE(DateUtils::getHeureToInt(date), number);
        QCOMPARE(DateUtils::afficherHeure(date), display);
    }

    // Only hour and minute come from the number. The day, the 33 seconds and the 444 milliseconds
    // are those of the clock set in setHeureFromInt(), so both places must change together.
    void setHeureFromInt_data() {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QDateTime>("expected");
        const QDate today(2020, 3, 5);
        QTest::newRow("905") << QVariant(905) << QDateTime(today, QTime(9, 5, 33, 444));
        QTest::newRow("45") << QVariant(45) << QDateTime(today, QTime(0, 45, 33, 444));
        QTest::newRow("text 1730") << QVariant("1730") << QDateTime(today, QTime(17, 30, 33, 444));
        // 1275 splits into hour 12 and minute 75, and the extra hour carries: 13:15.
        QTest::newRow("minutes carry") << QVariant(1275) << QDateTime(today, QTime(13, 15, 33, 444));
        // 0 counts as no time, so the number for midnight does not read back as midnight.
        QTest::newRow("0") << QVariant(0) << QDateTime();
        QTest::newRow("missing") << QVariant() << QDateTime();
        QTest::newRow("not a number") << QVariant("abc") << QDateTime();
    }
    void setHeureFromInt() {
        QFETCH(QVariant, number);
        QFETCH(QDateTime, expected);
        Clock::set(QDateTime(QDate(2020, 3, 5), QTime(14, 22, 33, 444)));
        const QDateTime got = DateUtils::setHeureFromInt(number);
        QCOMPARE(got.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(got, expected);
            // The number passed as a plain int gives the same result as the row's variant; the
            // text "1730" becomes 1730 here.
            QCOMPARE(DateUtils::setHeureFromInt(number.toInt()), expected);
        }
    }

    // Day and month names start with a capital and the day number has no leading zero. The
    // accented names are read as UTF-8, so the file must stay in that encoding.
    void frenchLongDate_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("sunday") << QDate(2020, 3, 1) << "Dimanche 1 Mars 2020";
        QTest::newRow("tuesday") << QDate(2020, 3, 3) << "Mardi 3 Mars 2020";
        QTest::newRow("february") << QDate(2020, 2, 29) << "Samedi 29 Février 2020";
        QTest::newRow("august") << QDate(2020, 8, 13) << "Jeudi 13 Août 2020";
        QTest::newRow("december") << QDate(2020, 12, 25) << "Vendredi 25 Décembre 2020";
    }
    void frenchLongDate() {
        QFETCH(QDate, day);
        QFETCH(QString, text);
        // 23:59 shows that the local day is used: four hours behind UTC, that time is already
        // 03:59 of the next day in UTC.
        QCOMPARE(DateUtils::DateToString(QDateTime(day, QTime(23, 59), Qt::LocalTime)), text);
        QCOMPARE(DateUtils::DateToString(day), text);
        QCOMPARE(DateUtils::DateToString(QDateTime()), QString(""));
    }

    // The date is moved by its own UTC offset. In Paris, 5 March 00:00 is one hour ahead of UTC
    // and becomes 01:00 local, which is 00:00 UTC.
    void corrigerDecallageDate() {
        QDateTime date = local(2020, 3, 5);
        // Read before the call, since the call changes the date in place.
        const int offset = date.offsetFromUtc();
        QDateTime& same = DateUtils::corrigerDecallageDate(date);
        // The returned reference is the argument itself, not a copy.
        QCOMPARE(&same, &date);
        // Its UTC fields read what its local fields read before.
        QCOMPARE(date.toUTC().date(), QDate(2020, 3, 5));
        QCOMPARE(date.toUTC().time(), QTime(0, 0));
        // The offset is in seconds and the moment in milliseconds, hence the factor 1000.
        QCOMPARE(date.toMSecsSinceEpoch(), local(2020, 3, 5).toMSecsSinceEpoch() + offset * 1000LL);
        // The checks above hold in any zone; these spell out the local result for known ones, and
        // another value of TZ skips them.
        const QString zone = qEnvironmentVariable("TZ");
        if (zone == "Europe/Paris")
            QCOMPARE(date, local(2020, 3, 5, 1, 0));
        else if (zone == "America/Guadeloupe")
            QCOMPARE(date, local(2020, 3, 4, 20, 0));
        else if (zone == "Indian/Reunion")
            QCOMPARE(date, local(2020, 3, 5, 4, 0));
        else if (zone == "UTC")
            QCOMPARE(date, local(2020, 3, 5));
        // A second call shifts it once more.
        const QDateTime once = date;
        // The shift is not idempotent: in Paris, 01:00 becomes 02:00. Callers must apply it once
        // per date.
        DateUtils::corrigerDecallageDate(date);
        QCOMPARE(date.toMSecsSinceEpoch(), once.toMSecsSinceEpoch() + once.offsetFromUtc() * 1000LL);

        // A summer day is shifted by the summer offset, whenever the shift is made.
        Clock::set(local(2020, 1, 15, 10, 0));
        // In Paris the clock set above is at one hour from UTC and this day at two, so using the
        // present offset would miss midnight by an hour.
        QDateTime summer = local(2020, 7, 14);
        DateUtils::corrigerDecallageDate(summer);
        QCOMPARE(summer.toUTC(), QDateTime(QDate(2020, 7, 14), QTime(0, 0), Qt::UTC));
    }

    // The local calendar day decides, not the distance in time: 23:59 the evening before is only
    // 31 minutes away and does not count, while 23:59 the same day does.
    void isToday() {
        Clock::set(local(2020, 3, 5, 0, 30));
        QVERIFY(DateUtils::isToday(local(2020, 3, 5, 23, 59)));
        QVERIFY(DateUtils::isToday(local(2020, 3, 5, 0, 0)));
        QVERIFY(!DateUtils::isToday(local(2020, 3, 4, 23, 59)));
        QVERIFY(!DateUtils::isToday(local(2020, 3, 6, 0, 0)));
        QVERIFY(!DateUtils::isToday(QDateTime()));
    }

    // Months and years are added to the calendar fields, and a day the target month lacks carries
    // into the next month.
    void dateAdd_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("one day to 31 January")
            << "date" << qint64(1) << local(2020, 1, 31) << local(2020, 2, 1);
        // 31 January plus a month is 31 February; with 29 days in February 2020 that lies two days
        // beyond, on 2 March.
        QTest::newRow("a month to 31 January, leap year")
            << "month" << qint64(1) << local(2020, 1, 31, 8) << local(2020, 3, 2, 8);
        // February 2021 has 28 days, so the same sum ends on 3 March.
        QTest::newRow("a month to 31 January")
            << "month" << qint64(1) << local(2021, 1, 31) << local(2021, 3, 3);
        QTest::newRow("-1 minute at midnight")
            << "minutes" << qint64(-1) << local(2020, 3, 1) << local(2020, 2, 29, 23, 59);
        QTest::newRow("minutes past midnight")
            << "minutes" << qint64(30) << local(2020, 3, 5, 23, 45) << local(2020, 3, 6, 0, 15);
        // Paris moves its clocks on 29 March 2020, so only 47 hours pass, yet noon stays noon.
        QTest::newRow("days keep the wall clock across summer time")
            << "date" << qint64(2) << local(2020, 3, 28, 12) << local(2020, 3, 30, 12);
        QTest::newRow("days back across the year")
            << "date" << qint64(-5) << local(2020, 1, 3) << local(2019, 12, 29);
        QTest::newRow("week") << "week" << qint64(2) << local(2020, 2, 20) << local(2020, 3, 5);
        // 2021 has no 29 February, so the day carries to 1 March.
        QTest::newRow("year from 29 February")
            << "fullYear" << qint64(1) << local(2020, 2, 29) << local(2021, 3, 1);
        QTest::newRow("hours") << "hours" << qint64(25) << local(2020, 3, 5, 1) << local(2020, 3, 6, 2);
        QTest::newRow("seconds") << "seconds" << qint64(-1) << local(2020, 1, 1)
                                 << local(2019, 12, 31, 23, 59, 59);
        // Days are asked for as "date"; "day" is treated like any unknown unit and returns the
        // date unchanged.
        QTest::newRow("day is no unit") << "day" << qint64(3) << local(2020, 3, 5) << local(2020, 3, 5);
        QTest::newRow("unknown unit") << "fortnight" << qint64(3) << local(2020, 3, 5) << local(2020, 3, 5);
    }
    void dateAdd() {
        QFETCH(QString, unit);
        QFETCH(qint64, amount);
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, expected);
        // Kept to show that dateAdd() returns a new value and leaves its argument alone, unlike
        // corrigerDecallageDate().
        const QDateTime before = date;
        QCOMPARE(DateUtils::dateAdd(unit, amount, date), expected);
        QCOMPARE(date, before);
    }

    // A wall-clock time that a change to summer time skips still gives a date.
    void skippedHourGivesADate() {
        // Paris clocks jump from 02:00 to 03:00 that night, so 02:30 does not exist there and is
        // read as 03:30. Zones without the jump keep 230.
        const QDateTime d = DateUtils::strToDate("2020-03-29 02:30:00");
        QVERIFY(d.isValid());
        const int hour = DateUtils::getHeureToInt(d);
        QVERIFY2(hour == 230 || hour == 330, qPrintable(QString::number(hour)));
        if (qEnvironmentVariable("TZ") == "Europe/Paris")
            QCOMPARE(hour, 330);
    }

    // The same text read again after the zone changed is read in the new zone.
    void aChangeOfZoneIsFollowed() {
        const QByteArray before = qgetenv("TZ");
        // qgetenv() gives an empty value both for an unset variable and for an empty one, so
        // whether it was set is kept apart.
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        // A failed QCOMPARE returns from the method at once; the guard puts the zone back on that
        // path too.
        const auto restore = qScopeGuard([&] {
            if (wasSet)
                qputenv("TZ", before);
            else
                qunsetenv("TZ");
            tzset();
        });
        const QString text = QStringLiteral("2030-03-05 10:00:00");
        qputenv("TZ", "Europe/Paris");
        // The C library takes up a changed TZ when tzset() is called, so each change of the
        // variable is followed by it.
        tzset();
        // Paris is one hour ahead of UTC on this day, so 10:00 is 09:00 UTC.
        QCOMPARE(DateUtils::strToDate(text).toUTC().time(), QTime(9, 0));
        // Reading the same text twice lets any result kept from the first reading show up before
        // the zone changes.
        QCOMPARE(DateUtils::strToDate(text).toUTC().time(), QTime(9, 0));
        qputenv("TZ", "America/New_York");
        tzset();
        // New York is still on winter time on 5 March, five hours behind: 10:00 is 15:00 UTC. A
        // result kept from Paris would give 09:00.
        QCOMPARE(DateUtils::strToDate(text).toUTC().time(), QTime(15, 0));
    }

    void daysInMonth_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("days");
        QTest::newRow("february 2020") << QDate(2020, 2, 10) << 29;
        QTest::newRow("february 2021") << QDate(2021, 2, 28) << 28;
        QTest::newRow("december") << QDate(2021, 12, 31) << 31;
        QTest::newRow("april") << QDate(2021, 4, 1) << 30;
    }
    void daysInMonth() {
        QFETCH(QDate, day);
        QFETCH(int, days);
        // Late evening on purpose: in a zone behind UTC, 28 February 23:30 is already March in
        // UTC, which would give 31 days instead of 28.
        const QDateTime d(day, QTime(23, 30), Qt::LocalTime);
        QCOMPARE(DateUtils::daysInMonth(d), days);
        QCOMPARE(DateUtils::daysInMonth(day), days);
    }

    // A null mask means a call without a mask, which tests the default one. A mask that does not
    // suit the function falls back to a short form instead of failing.
    void masks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        // Sunday 1 March 2020, 14:05:09.
        QTest::newRow("default date and time") << "datetime" << QString() << "03/01/2020 2:05:09 PM";
        QTest::newRow("full date") << "date" << DateUtils::FULL_DATE_MASK << "Sunday, March 1, 2020";
        QTest::newRow("medium date") << "date" << DateUtils::MEDIUM_DATE_MASK << "Mar 1, 2020";
        QTest::newRow("short date") << "date" << QString() << "03/01/20";
        // Hours have no place in a date mask, so the whole mask is dropped, not just its last
        // part.
        QTest::newRow("bad date mask") << "date"
                                       << "YYYY-MM-DD hh"
                                       << "03/01/20";
        QTest::newRow("short time") << "time" << QString() << "2:05 PM";
        // J is the hour from 0 to 23 and N the minute, which leaves M to the month.
        QTest::newRow("24-hour time") << "time"
                                      << "JJ:NN:SS"
                                      << "14:05:09";
        QTest::newRow("bad time mask") << "time"
                                       << "YYYY"
                                       << "2:05 PM";
        // This fallback has a two-digit year, while the call without a mask writes 2020 in full.
        QTest::newRow("digit in mask") << "datetime"
                                       << "YYYY1"
                                       << "03/01/20 2:05:09 PM";
    }
    void masks() {
        QFETCH(QString, kind);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        const QDateTime d = local(2020, 3, 1, 14, 5, 9);
        QString got;
        if (kind == "datetime")
            got = mask.isNull() ? DateUtils::dateTimeFormat(d) : DateUtils::dateTimeFormat(d, mask);
        else if (kind == "date")
            got = mask.isNull() ? DateUtils::dateFormat(d) : DateUtils::dateFormat(d, mask);
        else
            got = mask.isNull() ? DateUtils::timeFormat(d) : DateUtils::timeFormat(d, mask);
        QCOMPARE(got, expected);
    }

    // A January day keeps Paris on winter time. The offset gets a sign only when negative, and UTC
    // gives 00 rather than 0000.
    void timeZoneDesignation() {
        const QString text = DateUtils::timeFormat(local(2020, 1, 10, 9, 0), "J TZD");
        const QString zone = qEnvironmentVariable("TZ");
        if (zone == "Europe/Paris")
            QCOMPARE(text, QString("9 GMT 0100"));
        else if (zone == "America/Guadeloupe")
            QCOMPARE(text, QString("9 GMT -0400"));
        else if (zone == "Indian/Reunion")
            QCOMPARE(text, QString("9 GMT 0400"));
        else if (zone == "UTC")
            QCOMPARE(text, QString("9 GMT 00"));
        // What follows GMT depends on the zone, so only the start of the text is compared.
        QVERIFY(DateUtils::dateTimeFormat(local(2020, 1, 10, 9, 0), DateUtils::LONG_TIME_MASK)
                    .startsWith("9:00:00 AM GMT "));
    }

    void calendar() {
        const QDateTime march = local(2020, 3, 17, 10);
        QCOMPARE(DateUtils::dayOfWeek(march), 2);
        QCOMPARE(DateUtils::dayOfYear(local(2020, 12, 31)), 366);
        // Weeks run from Monday, as in ISO 8601: Sunday 3 January 2021 still belongs to week 53 of
        // 2020, and week 1 opens the day after.
        QCOMPARE(DateUtils::weekOfYear(local(2021, 1, 3)), 53);
        QCOMPARE(DateUtils::weekOfYear(local(2021, 1, 4)), 1);
        // The result is midnight of the day found; the 10:00 of the argument is not carried over.
        QCOMPARE(DateUtils::dayOfWeekIterationOfMonth(1, DateUtils::MONDAY, march), local(2020, 3, 2));
        QCOMPARE(DateUtils::dayOfWeekIterationOfMonth(DateUtils::LAST, DateUtils::TUESDAY, march),
                 local(2020, 3, 31));
        // March 2020 has five Sundays, so asking for the ninth gives the last one, the 29th.
        QCOMPARE(DateUtils::dayOfWeekIterationOfMonth(9, DateUtils::SUNDAY, march), local(2020, 3, 29));
        QVERIFY(!DateUtils::dayOfWeekIterationOfMonth(1, "lundi", march).isValid());
        // Tuesdays fall on 3, 10, 17, 24 and 31 March, Wednesdays on 4, 11, 18 and 25.
        QCOMPARE(DateUtils::totalDayOfWeekInMonth(DateUtils::TUESDAY, march), 5);
        QCOMPARE(DateUtils::totalDayOfWeekInMonth(DateUtils::WEDNESDAY, march), 4);
        // Counts the Sunday-to-Saturday rows a month touches. February 2015 starts on a Sunday and
        // fills 4; May 2020 starts on a Friday and ends on a Sunday, touching 6.
        QCOMPARE(DateUtils::weeksInMonth(march), 5);
        QCOMPARE(DateUtils::weeksInMonth(local(2015, 2, 1)), 4);
        QCOMPARE(DateUtils::weeksInMonth(local(2020, 5, 1)), 6);
        // 2100 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is
        // one.
        QCOMPARE(DateUtils::daysInYear(local(2100, 6, 1)), 365);
        QVERIFY(DateUtils::isLeapYear(local(2000, 6, 1)));
        QCOMPARE(DateUtils::toZeroBasedDayOfWeek(7), 6);
        // 8 is past the last day, 7, and gives 0.
        QCOMPARE(DateUtils::toZeroBasedDayOfWeek(8), 0);
        QCOMPARE(DateUtils::toZeroBasedMonth(12), 11);
        // Names are matched in lower case only; anything else gives -1.
        QCOMPARE(DateUtils::dayOfWeekAsNumber("saturday"), 6);
        QCOMPARE(DateUtils::dayOfWeekAsNumber("Saturday"), -1);
        QCOMPARE(DateUtils::monthAsNumber("december"), 11);
        QCOMPARE(DateUtils::dayOfWeekAsString(march), QString("Tuesday"));
        QCOMPARE(DateUtils::monthAsString(march), QString("March"));
        QVERIFY(DateUtils::isDate("2020-03-05"));
        QVERIFY(DateUtils::isDate("03/05/2020"));
        // Well formed, but before 1970, and so refused.
        QVERIFY(!DateUtils::isDate("1969-12-31T00:00:00Z"));
        QVERIFY(!DateUtils::isDate("bonjour"));
    }

    // Differences round down to whole units, and months or years count only once the same day is
    // reached.
    void dateDiff_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<qint64>("expected");
        // Only 47 hours in Paris, because of summer time, but still two calendar days.
        QTest::newRow("days across summer time")
            << "date" << local(2020, 3, 28) << local(2020, 3, 30) << qint64(2);
        QTest::newRow("hours round down")
            << "hours" << local(2020, 3, 5, 8) << local(2020, 3, 5, 10, 59) << qint64(2);
        // Minus 30 seconds is minus half a minute, which rounds down to -1, not towards 0.
        QTest::newRow("negative minutes round down")
            << "minutes" << local(2020, 3, 5, 8, 0, 30) << local(2020, 3, 5, 8) << qint64(-1);
        // February ends before a day 31 is reached, so no full month is counted.
        QTest::newRow("month not yet reached")
            << "month" << local(2020, 1, 31) << local(2020, 2, 29) << qint64(0);
        QTest::newRow("month reached") << "month" << local(2020, 1, 15) << local(2020, 3, 15) << qint64(2);
        QTest::newRow("year not yet reached")
            << "fullYear" << local(2019, 6, 2) << local(2020, 6, 1) << qint64(0);
        QTest::newRow("years") << "fullYear" << local(2010, 6, 2) << local(2020, 6, 2) << qint64(10);
        QTest::newRow("weeks") << "week" << local(2020, 3, 1) << local(2020, 3, 15) << qint64(2);
        // An unknown unit gives 0, even with 14 days between the dates.
        QTest::newRow("unknown unit") << "day" << local(2020, 3, 1) << local(2020, 3, 15) << qint64(0);
    }
    void dateDiff() {
        QFETCH(QString, unit);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(qint64, expected);
        QCOMPARE(DateUtils::dateDiff(unit, start, end), expected);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included below
// it.
POINTAGE_TEST_MAIN(TestDateUtils)
#include "tst_dateutils.moc"
