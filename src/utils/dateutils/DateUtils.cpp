/*
 * Converts between moments, date texts, hour numbers and masked texts, and does calendar
 * arithmetic on them. Most functions bring the moment to local time and split it into fields;
 * results built from fields go through fromLocalFields, which carries overflowing fields and
 * reuses recent results. Masked texts all pass through formatWithZone, after the public function
 * has replaced a mask it does not accept. Months are zero-based in the field arithmetic but
 * one-based in QDate, hence the steps of 1 between them. An invalid date gives an invalid, empty,
 * false or zero result.
 */
#include "utils/dateutils/DateUtils.h"

#include "platform/Clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr qint64 kDayMs = 86400000;
// Beyond this a field is no date any more (and the arithmetic stays in range).
constexpr qint64 kFieldLimit = 100000000000LL;

// Rounds down where C++ division rounds towards zero, for a positive divisor. Month -1 thus gives
// floorDiv(-1, 12) = -1 and floorMod = 11: December of the year before.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 floorMod(qint64 a, qint64 b) {
    return a - floorDiv(a, b) * b;
}

// The local moments last built from their fields: a day's reading turns the
// same day and hours into local moments thousands of times, and each turn asks
// the C library for the zone's offset. They hold while the named zone is the
// same; with TZ unset the system's zone may change under the run, and nothing
// is kept.
class LocalMoments {
public:
    // The pointer leads into the array, so it must be used before the next keep or change of zone
    // overwrites the slot.
    const QDateTime* find(const QDate& day, qint64 timeOfDay) {
        if (!sameZone())
            return nullptr;
        for (const Moment& m : m_moments)
            if (m.timeOfDay == timeOfDay && m.day == day)
                return &m.value;
        return nullptr;
    }
    void keep(const QDate& day, qint64 timeOfDay, const QDateTime& value) {
        // Relies on find having been called just before: find is what reads the zone, sets this
        // flag and empties the slots of another zone.
        if (!m_named)
            return;
        m_moments[m_next] = {day, timeOfDay, value};
        // The slots are used in a ring, so the ninth moment replaces the oldest of the eight.
        m_next = (m_next + 1) % int(m_moments.size());
    }

private:
    bool sameZone() {
        const char* zone = std::getenv("TZ");
        if (!zone) {
            m_named = false;
            return false;
        }
        if (!m_named || m_zone != zone) {
            // The zone's name is copied because the text getenv returns may change with the
            // environment.
            m_zone = zone;
            m_named = true;
            m_moments.fill(Moment());
        }
        return true;
    }

    struct Moment {
        QDate day;
        // Marks an empty slot. Real times of day run from 0 to 86399999, so an empty slot cannot
        // match a search.
        qint64 timeOfDay = -1;
        QDateTime value;
    };
    std::array<Moment, 8> m_moments;
    int m_next = 0;
    std::string m_zone;
    bool m_named = false;
};

// A piece of a date text read as a number: blanks around it are dropped, an
// empty piece is 0, anything else that is not a finite number fails.
bool readNumber(const QString& piece, qint64* out) {
    const QString s = piece.trimmed();
    if (s.isEmpty()) {
        *out = 0;
        return true;
    }
    // Plain digits, by far the usual piece, are read without the number parser.
    if (s.size() <= 9) {
        // Nine digits stay below the field limit and cannot overflow, so this path needs no range
        // check.
        qint64 value = 0;
        bool digits = true;
        for (const QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                digits = false;
                break;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        if (digits) {
            *out = value;
            return true;
        }
    }
    // Signs, decimals and exponents are read here, and the fraction is dropped towards zero: "7.9"
    // gives 7. On failure the caller's value is left untouched.
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(kFieldLimit))
        return false;
    *out = qint64(v);
    return true;
}

// Sunday comes first to match zeroBasedWeekday. The accented month names are why these tables are
// read as UTF-8.
const char* const kFrenchDays[] = {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
const char* const kFrenchMonths[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                     "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
// The mask formatter's own names.
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

int zeroBasedWeekday(const QDate& d) {
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the other days
    // as they are.
    return d.dayOfWeek() % 7;
}

QString padded(qint64 value, int width) {
    // The width is a minimum: 5 at width 2 gives "05", while 2024 at width 1 stays "2024".
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// One run of a mask letter, formatted.
QString formatToken(QChar letter, int count, const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    switch (letter.unicode()) {
    case 'Y':
        // Two letters give the last two digits of the year, 24 for 2024; any other count gives the
        // whole year, padded to that count.
        if (count == 2)
            return padded(d.year() % 100, 2);
        return padded(d.year(), count);
    case 'M':
        if (count == 3)
            return QString::fromLatin1(kMonthNames[d.month() - 1]).left(3);
        if (count >= 4)
            return QString::fromLatin1(kMonthNames[d.month() - 1]);
        return padded(d.month(), count);
    case 'D':
        return padded(d.day(), count);
    case 'E':
        if (count == 3)
            return QString::fromLatin1(kDayNames[zeroBasedWeekday(d)]).left(3);
        if (count >= 4)
            return QString::fromLatin1(kDayNames[zeroBasedWeekday(d)]);
        return padded(zeroBasedWeekday(d), count);
    case 'A':
        // The length of the run does not matter here: "A" and "AA" both give one AM or PM.
        return t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    // The four hour letters differ at midnight and after noon. Midnight gives J 0, H 24, K 0 and L
    // 12; 13:00 gives J 13, H 13, K 1 and L 1.
    case 'J':
        return padded(t.hour(), count);
    case 'H':
        return padded(t.hour() == 0 ? 24 : t.hour(), count);
    case 'K':
        return padded(t.hour() % 12, count);
    case 'L':
        return padded(t.hour() % 12 == 0 ? 12 : t.hour() % 12, count);
    case 'N':
        return padded(t.minute(), count);
    case 'S':
        return padded(t.second(), count);
    default:
        return QString(count, letter);
    }
}

QString formatPlain(const QDateTime& local, const QString& mask) {
    static const QString letters = QStringLiteral("YMDEAJHKLNS");
    QString out;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask.at(i);
        qsizetype j = i + 1;
        if (letters.contains(c)) {
            // A run of one letter is taken as a single token, since its length selects the form:
            // "MM" is a padded number, "MMMM" a full name. Characters outside the letter list,
            // lower case included, are copied as they stand.
            while (j < mask.size() && mask.at(j) == c)
                ++j;
            out += formatToken(c, int(j - i), local);
        } else {
            out += c;
        }
        i = j;
    }
    return out;
}

const QRegularExpression& tzdPattern() {
    static const QRegularExpression re(QStringLiteral("TZD"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// "GMT " and the whole-hour offset for 1 to 9 hours on either side of UTC,
// then "00".
QString timeZoneDesignation(const QDateTime& local) {
    // Qt counts offsets east of UTC as positive, so the sign is turned round here. Two hours east
    // gives -120 minutes and "GMT 0200"; five hours west gives 300 and "GMT -0500".
    const int westMinutes = -local.offsetFromUtc() / 60;
    QString tz = QStringLiteral("GMT ");
    if (westMinutes % 60 == 0) {
        const int hours = westMinutes / 60;
        if (hours >= 1 && hours <= 9)
            tz += QStringLiteral("-0") + QString::number(hours);
        else if (hours <= -1 && hours >= -9)
            tz += QStringLiteral("0") + QString::number(-hours);
    }
    return tz + QStringLiteral("00");
}

QString formatWithZone(const QDateTime& date, const QString& mask) {
    if (!date.isValid())
        return QString();
    const QDateTime local = date.toLocalTime();
    // The mask is cut at each TZD before formatting, because its D would otherwise be read as a
    // day. Joining the formatted pieces with the zone text puts it back in the same places.
    const QStringList parts = mask.split(tzdPattern());
    QStringList formatted;
    for (const QString& p : parts)
        formatted.append(formatPlain(local, p));
    return formatted.join(timeZoneDesignation(local));
}

template <typename Allowed> bool maskAllowed(const QString& mask, Allowed allowed) {
    QString rest = mask;
    // TZD goes first, since its T and Z are not mask letters and would have the mask refused.
    rest.remove(tzdPattern());
    for (const QChar c : rest)
        if (!allowed(c))
            return false;
    return true;
}

// Day of the month and time of day, for comparing where two dates stand in
// their months.
qint64 positionInMonth(const QDateTime& local) {
    // A time of day is shorter than one day, so the day decides first and the time breaks ties.
    // The 5th at 01:00 gives 5 × 86400000 + 3600000 = 435600000.
    return qint64(local.date().day()) * kDayMs + local.time().msecsSinceStartOfDay();
}
} // namespace

const QHash<QString, int>& DateUtils::objDaysOfWeek() {
    static const QHash<QString, int> table = {{SUNDAY, 0},   {MONDAY, 1}, {TUESDAY, 2}, {WEDNESDAY, 3},
                                              {THURSDAY, 4}, {FRIDAY, 5}, {SATURDAY, 6}};
    return table;
}

const QHash<QString, int>& DateUtils::objMonth() {
    static const QHash<QString, int> table = {{JANUARY, 0},   {FEBRUARY, 1}, {MARCH, 2},     {APRIL, 3},
                                              {MAY, 4},       {JUNE, 5},     {JULY, 6},      {AUGUST, 7},
                                              {SEPTEMBER, 8}, {OCTOBER, 9},  {NOVEMBER, 10}, {DECEMBER, 11}};
    return table;
}

QDateTime DateUtils::fromLocalFields(qint64 year, qint64 month, qint64 day, qint64 hours, qint64 minutes,
                                     qint64 seconds, qint64 milliseconds) {
    // This bound must come before the multiplications: at the limit the hours alone make 3.6e17
    // milliseconds, which still fits in 64 bits.
    for (qint64 v : {year, month, day, hours, minutes, seconds, milliseconds})
        if (v > kFieldLimit || v < -kFieldLimit)
            return QDateTime();
    const qint64 timeMs = ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
    // Time beyond one day moves into the date: 25:30 is 91800000 ms, which carries one day and
    // leaves 5400000, or 01:30. Negative times borrow a day in the same way.
    const qint64 dayCarry = floorDiv(timeMs, kDayMs);
    const qint64 timeOfDay = floorMod(timeMs, kDayMs);
    // The year takes its carry before the month is reduced; the other way round the carry would be
    // lost. Month 12 of 2023 becomes month 0 of 2024.
    year += floorDiv(month, 12);
    month = floorMod(month, 12);
    // Keeps the year within range for the casts to int below.
    if (year > 1000000 || year < -1000000)
        return QDateTime();
    const QDate first(int(year), int(month) + 1, 1);
    // Days are counted from the first of the month, so they may overflow either way: day 0 is the
    // last day of the month before, and 31 April becomes 1 May.
    const QDate d = first.addDays(day - 1 + dayCarry);
    if (!d.isValid())
        return QDateTime();
    // One cache per thread, since both find and keep change it without a lock. The key is the
    // carried day and time, so different fields that land on the same moment share an entry.
    static thread_local LocalMoments recent;
    if (const QDateTime* known = recent.find(d, timeOfDay))
        return *known;
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(timeOfDay));
    QDateTime result(d, t, Qt::LocalTime);
    if (!result.isValid()) {
        // A wall-clock time skipped by the change to summer time: Qt gives the
        // moment read on the offset in force before the change, the time that
        // a clock set forward shows (02:30 becomes 03:30).
        const qint64 msecs = result.toMSecsSinceEpoch();
        result = QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    }
    recent.keep(d, timeOfDay, result);
    return result;
}

void DateUtils::assignDate(QDateTime& field, const QVariant& value) {
    // A null value clears the field, whereas an unreadable text or a value of another type leaves
    // it as it was.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr) {
        field = QDateTime();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        field = value.toDateTime();
        break;
    case QMetaType::QDate:
        field = value.toDate().startOfDay();
        break;
    case QMetaType::QString:
        if (const QDateTime read = strToDate(value.toString()); read.isValid())
            field = read;
        break;
    default:
        break;
    }
}

QDateTime DateUtils::strToDate(const QString& text) {
    if (text.isEmpty())
        return QDateTime();
    // The year is whatever stands before the first dash, but the other parts are cut at fixed
    // positions, which suits a four-digit year as in "2024-03-05 14:30:00". The separators after
    // that dash are not checked.
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return QDateTime();
    qint64 year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    if (!readNumber(text.left(dash), &year) || !readNumber(text.mid(5, 2), &month) ||
        !readNumber(text.mid(8, 2), &day))
        return QDateTime();
    // A text of ten characters or fewer is a date alone and gives midnight. Missing minutes or
    // seconds read as 0.
    if (text.size() > 10) {
        if (!readNumber(text.mid(11, 2), &hours) || !readNumber(text.mid(14, 2), &minutes) ||
            !readNumber(text.mid(17, 2), &seconds))
            return QDateTime();
    }
    return fromLocalFields(year, month - 1, day, hours, minutes, seconds);
}

QString DateUtils::stampText(const QDateTime& date) {
    if (!date.isValid())
        return QString();
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant DateUtils::stampValue(const QDateTime& date) {
    // An invalid date becomes a null value rather than an empty text.
    return date.isValid() ? QVariant(stampText(date)) : QVariant();
}

int DateUtils::getHeureToInt(const QDateTime& date) {
    if (!date.isValid())
        return 0;
    const QTime t = date.toLocalTime().time();
    // Hours and minutes share one decimal number: 14:05 gives 1405. Midnight gives 0, the same as
    // an invalid date.
    return t.hour() * 100 + t.minute();
}

QDateTime DateUtils::setHeureFromInt(int hourNumber) {
    // Zero stands for no hour here, so it gives an invalid date and not midnight.
    if (hourNumber == 0)
        return QDateTime();
    const QDateTime now = Clock::now();
    const QDate d = now.date();
    const QTime t = now.time();
    // The hour is set on the current day and keeps the current seconds and milliseconds. 1430
    // splits into 14 and 30; 975 splits into 9 and 75, which carries to 10:15.
    return fromLocalFields(d.year(), d.month() - 1, d.day(), floorDiv(hourNumber, 100),
                           floorMod(hourNumber, 100), t.second(), t.msec());
}

QDateTime DateUtils::setHeureFromInt(const QVariant& hourNumber) {
    if (!hourNumber.isValid() || hourNumber.isNull())
        return QDateTime();
    qint64 n = 0;
    // The blank test is needed because readNumber accepts a blank text as 0.
    if (!readNumber(hourNumber.toString(), &n) || hourNumber.toString().trimmed().isEmpty())
        return QDateTime();
    // readNumber accepts values wider than an int, so the range is checked before the cast.
    if (n > INT_MAX || n < INT_MIN)
        return QDateTime();
    return setHeureFromInt(int(n));
}

QString DateUtils::afficherHeure(const QDateTime& date) {
    if (!date.isValid())
        return QStringLiteral("");
    return date.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString DateUtils::DateToString(const QDateTime& date) {
    if (!date.isValid())
        return QStringLiteral("");
    return DateToString(date.toLocalTime().date());
}

QString DateUtils::DateToString(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("");
    // Neither the day nor the year is padded: 5 March 2024 gives "Mardi 5 Mars 2024".
    return QString::fromUtf8(kFrenchDays[zeroBasedWeekday(date)]) + QLatin1Char(' ') +
           QString::number(date.day()) + QLatin1Char(' ') +
           QString::fromUtf8(kFrenchMonths[date.month() - 1]) + QLatin1Char(' ') +
           QString::number(date.year());
}

QDateTime& DateUtils::corrigerDecallageDate(QDateTime& date) {
    if (!date.isValid())
        return date;
    const QDateTime local = date.toLocalTime();
    // Moves the moment itself by its own UTC offset, so its UTC reading becomes the former local
    // one. One hour east of UTC, 10:00 local becomes 11:00. The caller's date is changed in place,
    // and a second call shifts it again.
    date = QDateTime::fromMSecsSinceEpoch(local.toMSecsSinceEpoch() + qint64(local.offsetFromUtc()) * 1000,
                                          Qt::LocalTime);
    return date;
}

bool DateUtils::isToday(const QDateTime& date) {
    return date.isValid() && date.toLocalTime().date() == Clock::today();
}

QDateTime DateUtils::dateAdd(const QString& unit, qint64 amount, const QDateTime& date) {
    if (!date.isValid())
        return date;
    const QDateTime local = date.toLocalTime();
    qint64 y = local.date().year(), mo = local.date().month() - 1, d = local.date().day();
    qint64 h = local.time().hour(), mi = local.time().minute(), s = local.time().second(),
           ms = local.time().msec();
    // Only one field changes, and fromLocalFields carries the excess. Adding a month to 31 January
    // 2024 asks for 31 February and so gives 2 March; the day is not held to the month's end. An
    // unknown unit returns the date unchanged.
    if (unit == YEAR)
        y += amount;
    else if (unit == MONTH)
        mo += amount;
    else if (unit == WEEK)
        d += 7 * amount;
    else if (unit == DAY_OF_MONTH)
        d += amount;
    else if (unit == HOURS)
        h += amount;
    else if (unit == MINUTES)
        mi += amount;
    else if (unit == SECONDS)
        s += amount;
    else if (unit == MILLISECONDS)
        ms += amount;
    else
        return date;
    return fromLocalFields(y, mo, d, h, mi, s, ms);
}

int DateUtils::daysInMonth(const QDateTime& date) {
    return date.isValid() ? date.toLocalTime().date().daysInMonth() : 0;
}

int DateUtils::daysInMonth(const QDate& date) {
    return date.isValid() ? date.daysInMonth() : 0;
}

QString DateUtils::dateTimeFormat(const QDateTime& date, const QString& mask) {
    static const QString letters = QStringLiteral("YMDEAJHKLNS");
    const bool ok =
        maskAllowed(mask, [](QChar c) { return !c.isDigit() && (!c.isLetter() || letters.contains(c)); });
    // A refused mask is replaced as a whole; its acceptable parts are not kept.
    return formatWithZone(date, ok ? mask : SHORT_DATE_MASK + QLatin1Char(' ') + MEDIUM_TIME_MASK);
}

QString DateUtils::timeFormat(const QDateTime& date, const QString& mask) {
    static const QString allowed = QStringLiteral("A:JHKLNS ");
    // Stricter than dateTimeFormat: besides the time letters, the colon and the blank are the only
    // characters accepted.
    const bool ok = maskAllowed(mask, [](QChar c) { return allowed.contains(c); });
    return formatWithZone(date, ok ? mask : SHORT_TIME_MASK);
}

QString DateUtils::dateFormat(const QDateTime& date, const QString& mask) {
    static const QString letters = QStringLiteral("YMDE");
    bool ok = true;
    // TZD is not taken out before this test, so a mask containing it gets the short date mask.
    for (const QChar c : mask)
        if (c.isDigit() || (c.isLetter() && !letters.contains(c)))
            ok = false;
    return formatWithZone(date, ok ? mask : SHORT_DATE_MASK);
}

int DateUtils::dayOfWeek(const QDateTime& date) {
    return date.isValid() ? zeroBasedWeekday(date.toLocalTime().date()) : 0;
}

int DateUtils::dayOfYear(const QDateTime& date) {
    return date.isValid() ? date.toLocalTime().date().dayOfYear() : 0;
}

int DateUtils::weekOfYear(const QDateTime& date) {
    // Qt counts ISO weeks, which start on Monday and may belong to the neighbouring year: 1
    // January 2021 is in week 53.
    return date.isValid() ? date.toLocalTime().date().weekNumber() : 0;
}

int DateUtils::toZeroBasedDayOfWeek(int day) {
    // An out-of-range day gives 0, the same result as day 1.
    return (day >= 1 && day <= 7) ? day - 1 : 0;
}

int DateUtils::toZeroBasedMonth(int month) {
    return (month >= 1 && month <= 12) ? month - 1 : 0;
}

QDateTime DateUtils::dayOfWeekIterationOfMonth(int occurrence, const QString& weekday,
                                               const QDateTime& date) {
    const int wd = dayOfWeekAsNumber(weekday);
    if (wd < 0 || !date.isValid() || (occurrence < 1 && occurrence != LAST))
        return QDateTime();
    const QDate d = date.toLocalTime().date();
    const QDate first(d.year(), d.month(), 1);
    // Steps from the 1st to the first such weekday; the added 7 keeps the remainder from going
    // negative. March 2024 begins on a Friday (5), so for Tuesday (2) this gives 1 + (2 - 5 + 7) %
    // 7 = 5.
    const int firstDay = 1 + (wd - zeroBasedWeekday(first) + 7) % 7;
    // Counts the whole weeks left after the first occurrence: (31 - 5) / 7 + 1 = 4 Tuesdays in
    // March 2024.
    const int total = (first.daysInMonth() - firstDay) / 7 + 1;
    // Asking for more occurrences than the month has gives the last one, so a fifth Tuesday of
    // March 2024 is the 26th.
    if (occurrence == LAST || occurrence > total)
        occurrence = total;
    return fromLocalFields(d.year(), d.month() - 1, firstDay + 7 * (occurrence - 1));
}

int DateUtils::totalDayOfWeekInMonth(const QString& weekday, const QDateTime& date) {
    const int wd = dayOfWeekAsNumber(weekday);
    if (wd < 0 || !date.isValid())
        return 0;
    const QDate d = date.toLocalTime().date();
    const QDate first(d.year(), d.month(), 1);
    const int firstDay = 1 + (wd - zeroBasedWeekday(first) + 7) % 7;
    // The same count as in dayOfWeekIterationOfMonth, which uses it to cap the occurrence.
    return (first.daysInMonth() - firstDay) / 7 + 1;
}

bool DateUtils::isDate(const QString& text) {
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    QDateTime parsed;
    // Qt's standard formats are tried first, then the fixed list below; the first that reads the
    // text ends the search.
    for (Qt::DateFormat f : {Qt::ISODateWithMs, Qt::ISODate, Qt::RFC2822Date, Qt::TextDate}) {
        parsed = QDateTime::fromString(s, f);
        if (parsed.isValid())
            break;
    }
    if (!parsed.isValid()) {
        // The C locale keeps the month names English whatever the user's language.
        const QLocale c = QLocale::c();
        static const QStringList formats = {
            QStringLiteral("M/d/yyyy"),         QStringLiteral("M/d/yyyy H:mm"),
            QStringLiteral("M/d/yyyy H:mm:ss"), QStringLiteral("yyyy/M/d"),
            QStringLiteral("yyyy/M/d H:mm:ss"), QStringLiteral("MMMM d, yyyy"),
            QStringLiteral("MMM d, yyyy"),      QStringLiteral("d MMMM yyyy"),
            QStringLiteral("d MMM yyyy")};
        for (const QString& f : formats) {
            parsed = c.toDateTime(s, f);
            if (parsed.isValid())
                break;
        }
    }
    // A text that parses still fails when its moment is at or before the start of 1970 in UTC.
    return parsed.isValid() && parsed.toMSecsSinceEpoch() > 0;
}

QString DateUtils::dayOfWeekAsString(const QDateTime& date) {
    // Gives the English name from the formatter's table, unlike DateToString, which writes French.
    return formatWithZone(date, QStringLiteral("EEEE"));
}

int DateUtils::dayOfWeekAsNumber(const QString& weekday) {
    // An unknown name gives -1, which the callers here test for, because 0 is a real day.
    return objDaysOfWeek().value(weekday, -1);
}

QString DateUtils::monthAsString(const QDateTime& date) {
    return formatWithZone(date, QStringLiteral("MMMM"));
}

int DateUtils::monthAsNumber(const QString& month) {
    return objMonth().value(month, -1);
}

int DateUtils::weeksInMonth(const QDateTime& date) {
    if (!date.isValid())
        return 0;
    const QDate d = date.toLocalTime().date();
    const QDate first(d.year(), d.month(), 1);
    // Counts the rows of a month grid whose weeks start on Sunday; adding 6 rounds up. March 2024
    // has 5 leading blanks and 31 days, so (5 + 31 + 6) / 7 = 6.
    return (zeroBasedWeekday(first) + first.daysInMonth() + 6) / 7;
}

int DateUtils::daysInYear(const QDateTime& date) {
    if (!date.isValid())
        return 0;
    const int y = date.toLocalTime().date().year();
    return int(QDate(y, 1, 1).daysTo(QDate(y + 1, 1, 1)));
}

bool DateUtils::isLeapYear(const QDateTime& date) {
    return daysInYear(date) > 365;
}

qint64 DateUtils::dateDiff(const QString& unit, const QDateTime& start, const QDateTime& end) {
    if (!start.isValid() || !end.isValid())
        return 0;
    const QDateTime s = start.toLocalTime();
    const QDateTime e = end.toLocalTime();
    // The span as wall clocks read it: a change of summer time in between
    // does not cut a day short.
    const qint64 ms = (e.toMSecsSinceEpoch() + qint64(e.offsetFromUtc()) * 1000) -
                      (s.toMSecsSinceEpoch() + qint64(s.offsetFromUtc()) * 1000);
    if (unit == MILLISECONDS)
        return ms;
    // Units of fixed length round down, also when the end comes before the start: -90 seconds is
    // -2 minutes, not -1.
    if (unit == SECONDS)
        return floorDiv(ms, SECOND_IN_MILLISECONDS);
    if (unit == MINUTES)
        return floorDiv(ms, MINUTE_IN_MILLISECONDS);
    if (unit == HOURS)
        return floorDiv(ms, HOUR_IN_MILLISECONDS);
    if (unit == DAY_OF_MONTH)
        return floorDiv(ms, DAY_IN_MILLISECONDS);
    if (unit == WEEK)
        return floorDiv(ms, WEEK_IN_MILLISECONDS);
    if (unit == MONTH) {
        qint64 months =
            qint64(e.date().year() - s.date().year()) * 12 + (e.date().month() - s.date().month());
        // The last month counts once the end reaches the start's day and time. From 15 January
        // 10:00 to 15 March 09:00 the difference of 2 drops to 1.
        if (positionInMonth(e) < positionInMonth(s))
            --months;
        return months;
    }
    if (unit == YEAR) {
        qint64 years = e.date().year() - s.date().year();
        // With 32 days to a month, no position in one month can reach the next, so month, day and
        // time compare in that order. From 10 May 2020 to 9 May 2024 gives 3 years.
        const qint64 ePos = qint64(e.date().month()) * 32 * kDayMs + positionInMonth(e);
        const qint64 sPos = qint64(s.date().month()) * 32 * kDayMs + positionInMonth(s);
        if (ePos < sPos)
            --years;
        return years;
    }
    // An unknown unit gives 0, the same as two equal dates.
    return 0;
}
