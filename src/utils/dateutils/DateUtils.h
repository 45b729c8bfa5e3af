#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

// The one place where the application turns texts into dates, dates into
// hours and display texts, and shifts dates before they go to the server.
// Static operations only. A "no date" is an invalid QDateTime. Every date is
// read through its local fields; a field set beyond its range carries into the
// next larger one (31 January plus one month is 3 March).
class DateUtils {
public:
    DateUtils() = delete;

    // Units of dateAdd and dateDiff: the name of the date field each changes.
    inline static const QString YEAR = QStringLiteral("fullYear");
    inline static const QString MONTH = QStringLiteral("month");
    inline static const QString WEEK = QStringLiteral("week");
    inline static const QString DAY_OF_MONTH = QStringLiteral("date");
    inline static const QString HOURS = QStringLiteral("hours");
    inline static const QString MINUTES = QStringLiteral("minutes");
    inline static const QString SECONDS = QStringLiteral("seconds");
    inline static const QString MILLISECONDS = QStringLiteral("milliseconds");
    inline static const QString DAY_OF_WEEK = QStringLiteral("day");

    inline static const QString MONDAY = QStringLiteral("monday");
    inline static const QString TUESDAY = QStringLiteral("tuesday");
    inline static const QString WEDNESDAY = QStringLiteral("wednesday");
    inline static const QString THURSDAY = QStringLiteral("thursday");
    inline static const QString FRIDAY = QStringLiteral("friday");
    inline static const QString SATURDAY = QStringLiteral("saturday");
    inline static const QString SUNDAY = QStringLiteral("sunday");

    inline static const QString JANUARY = QStringLiteral("january");
    inline static const QString FEBRUARY = QStringLiteral("february");
    inline static const QString MARCH = QStringLiteral("march");
    inline static const QString APRIL = QStringLiteral("april");
    inline static const QString MAY = QStringLiteral("may");
    inline static const QString JUNE = QStringLiteral("june");
    inline static const QString JULY = QStringLiteral("july");
    inline static const QString AUGUST = QStringLiteral("august");
    inline static const QString SEPTEMBER = QStringLiteral("september");
    inline static const QString OCTOBER = QStringLiteral("october");
    inline static const QString NOVEMBER = QStringLiteral("november");
    inline static const QString DECEMBER = QStringLiteral("december");

    // The last occurrence of a weekday in a month.
    static constexpr int LAST = -1;

    inline static const QString SHORT_DATE_MASK = QStringLiteral("MM/DD/YY");
    inline static const QString MEDIUM_DATE_MASK = QStringLiteral("MMM D, YYYY");
    inline static const QString LONG_DATE_MASK = QStringLiteral("MMMM D, YYYY");
    inline static const QString FULL_DATE_MASK = QStringLiteral("EEEE, MMMM D, YYYY");
    inline static const QString SHORT_TIME_MASK = QStringLiteral("L:NN A");
    inline static const QString MEDIUM_TIME_MASK = QStringLiteral("L:NN:SS A");
    inline static const QString LONG_TIME_MASK = QStringLiteral("L:NN:SS A TZD");

    static constexpr quint32 SECOND_IN_MILLISECONDS = 1000;
    static constexpr quint32 MINUTE_IN_MILLISECONDS = 60 * SECOND_IN_MILLISECONDS;
    static constexpr quint32 HOUR_IN_MILLISECONDS = 60 * MINUTE_IN_MILLISECONDS;
    static constexpr quint32 DAY_IN_MILLISECONDS = 24 * HOUR_IN_MILLISECONDS;
    static constexpr quint32 WEEK_IN_MILLISECONDS = 7 * DAY_IN_MILLISECONDS;

    // Weekday name to 0 ("sunday") .. 6 ("saturday"); month name to 0 .. 11.
    static const QHash<QString, int>& objDaysOfWeek();
    static const QHash<QString, int>& objMonth();

    // ---- Operations the application uses ----

    // A day text "yyyy-MM-dd", a stamp text "yyyy-MM-dd HH:mm:ss" or a server
    // date beginning with a day text, read in local time. Whatever stands
    // between the fields or after the seconds is ignored; an hour 24 is hour 0
    // of the next day (stamps written so by earlier versions). Empty text or a
    // field that is not a number gives no date.
    static QDateTime strToDate(const QString& text);
    // A record's date field set from a value as the records take it: a date
    // and time, a day (its start), or a text read by strToDate. No value
    // (null) clears the field; a text that is no date, an empty text or a
    // value of another type leaves it as it was.
    static void assignDate(QDateTime& field, const QVariant& value);

    // The one writer of stamp texts (entry and unload stamps, dates stored from
    // the server's answers): "yyyy-MM-dd HH:mm:ss", hour 00 to 23, local time.
    // No date gives a null text.
    static QString stampText(const QDateTime& date);
    // The same as an SQL parameter: NULL for no date.
    static QVariant stampValue(const QDateTime& date);

    // Hour number: hours * 100 + minutes (9:05 is 905); 0 means no time.
    static int getHeureToInt(const QDateTime& date);
    // Today at the hours and minutes of an hour number, seconds and
    // milliseconds of now; 0 gives no date.
    static QDateTime setHeureFromInt(int hourNumber);
    // Same; a missing or non-numeric value gives no date.
    static QDateTime setHeureFromInt(const QVariant& hourNumber);

    // "HH:mm" in local time (09:05); no date gives "".
    static QString afficherHeure(const QDateTime& date);

    // French long date: "Mardi 3 Mars 2020". No date gives "".
    static QString DateToString(const QDateTime& date);
    static QString DateToString(const QDate& date);

    // Moves the given date by its own time-zone offset so that its UTC fields
    // read what its local fields read before; returns the same object.
    static QDateTime& corrigerDecallageDate(QDateTime& date);

    // True when the date's local day is today (Clock).
    static bool isToday(const QDateTime& date);

    // A new date with the amount added to the unit's local field (with
    // carrying); "week" adds seven days per unit; any other unit gives an
    // unchanged copy.
    static QDateTime dateAdd(const QString& unit, qint64 amount, const QDateTime& date);

    // Days (28 to 31) of the date's month; no date gives 0.
    static int daysInMonth(const QDateTime& date);
    static int daysInMonth(const QDate& date);

    // ---- Generic calendar operations ----

    // Mask letters: Y year, M month, D day, E weekday, A AM/PM, J hour 0-23,
    // H hour 1-24, K hour 0-11, L hour 1-12, N minutes, S seconds; "TZD" the
    // time-zone designation. An unusable mask falls back to the default of
    // each operation.
    static QString dateTimeFormat(const QDateTime& date,
                                  const QString& mask = QStringLiteral("MM/DD/YYYY L:NN:SS A"));
    static QString timeFormat(const QDateTime& date, const QString& mask = QStringLiteral("L:NN A"));
    static QString dateFormat(const QDateTime& date, const QString& mask = QStringLiteral("MM/DD/YY"));

    static int dayOfWeek(const QDateTime& date);
    static int dayOfYear(const QDateTime& date);
    static int weekOfYear(const QDateTime& date);
    static int toZeroBasedDayOfWeek(int day);
    // The date (at 00:00) of that occurrence of the weekday in the date's
    // month; an occurrence past the last one, or LAST, gives the last one.
    static QDateTime dayOfWeekIterationOfMonth(int occurrence, const QString& weekday, const QDateTime& date);
    static int totalDayOfWeekInMonth(const QString& weekday, const QDateTime& date);
    static int toZeroBasedMonth(int month);
    static bool isDate(const QString& text);
    static QString dayOfWeekAsString(const QDateTime& date);
    static int dayOfWeekAsNumber(const QString& weekday);
    static QString monthAsString(const QDateTime& date);
    static int monthAsNumber(const QString& month);
    // Rows the date's month fills in a calendar whose weeks begin on Sunday.
    static int weeksInMonth(const QDateTime& date);
    static int daysInYear(const QDateTime& date);
    static bool isLeapYear(const QDateTime& date);
    // Whole units from start to end, rounded down; 0 for any other unit.
    static qint64 dateDiff(const QString& unit, const QDateTime& start, const QDateTime& end);

    // A local date built from fields that may lie beyond their range, carried
    // into the next larger field (month 0 to 11). A wall-clock time skipped by
    // a change to summer time reads as the same time on the later offset.
    static QDateTime fromLocalFields(qint64 year, qint64 month, qint64 day, qint64 hours = 0,
                                     qint64 minutes = 0, qint64 seconds = 0, qint64 milliseconds = 0);
};
