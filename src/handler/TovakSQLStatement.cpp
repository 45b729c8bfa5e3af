#include "handler/TovakSQLStatement.h"

#include "handler/logHandler.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

void TovakSQLStatement::setParameter(const QString& name, const QVariant& value) {
    for (auto& p : m_parameters) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    m_parameters.append({name, value});
}

void TovakSQLStatement::setParameters(SqlParameters parameters) {
    m_parameters.clear();
    QSet<QString> seen;
    seen.reserve(parameters.size());
    bool repeated = false;
    for (const auto& p : parameters) {
        if (seen.contains(p.first)) {
            repeated = true;
            break;
        }
        seen.insert(p.first);
    }
    if (!repeated) {
        m_parameters = std::move(parameters);
        return;
    }
    for (const auto& [name, value] : parameters)
        setParameter(name, value);
}

void TovakSQLStatement::startTime() {
    m_startTime = QDateTime::currentMSecsSinceEpoch();
    m_runText = text;
    m_runParameters = m_parameters;
    m_runLogParameters = m_logParameters;
    m_runShown = m_shown;
}

namespace {
QString localeDuration(const QLocale& locale, qint64 milliseconds) {
    QString s = locale.toString(double(milliseconds) / 1000.0, 'f', 4);
    const QString point = locale.decimalPoint();
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(point))
            s.chop(point.size());
    }
    return s;
}
} // namespace

namespace {
// The seconds as formatDurationSeconds writes them: in buffer where the
// default locale writes Latin digits and the whole number has no group
// separator (every statement, but a clock that went back), otherwise in
// spill.
QStringView durationSeconds(char16_t (&buffer)[16], QString& spill, qint64 milliseconds) {
    const QLocale locale;
    // The default locale's digit and decimal point, read again only when the
    // default locale changes: every statement writes its duration.
    thread_local QLocale known(QLocale::C);
    thread_local bool latinDigits = true;
    thread_local QString point = QStringLiteral(".");
    if (locale != known) {
        known = locale;
        latinDigits = locale.zeroDigit() == QLatin1String("0");
        point = locale.decimalPoint();
    }
    // A statement's time is a whole number of milliseconds: its seconds are
    // the locale's whole number, then at most three fraction digits. Written
    // so where the locale writes Latin digits without signs in the way;
    // otherwise by the locale's own number form. Under 1,000 seconds the
    // whole number has no group separator to write.
    if (milliseconds < 0 || !latinDigits) {
        spill = localeDuration(locale, milliseconds);
        return spill;
    }
    if (milliseconds >= 1000 * 1000 || point.size() > 4) {
        spill = milliseconds < 1000 * 1000 ? QString::number(milliseconds / 1000)
                                           : locale.toString(milliseconds / 1000);
        const int fraction = int(milliseconds % 1000);
        if (fraction != 0) {
            spill += point;
            spill += QString::number(1000 + fraction).mid(1);
            while (spill.endsWith(QLatin1Char('0')))
                spill.chop(1);
        }
        return spill;
    }
    char16_t* out = buffer;
    const int whole = int(milliseconds / 1000);
    if (whole >= 100)
        *out++ = char16_t(u'0' + whole / 100);
    if (whole >= 10)
        *out++ = char16_t(u'0' + whole / 10 % 10);
    *out++ = char16_t(u'0' + whole % 10);
    int fraction = int(milliseconds % 1000);
    if (fraction != 0) {
        for (const QChar c : point)
            *out++ = c.unicode();
        int unit = 100;
        while (fraction != 0) {
            *out++ = char16_t(u'0' + fraction / unit);
            fraction %= unit;
            unit /= 10;
        }
    }
    return QStringView(buffer, out - buffer);
}
} // namespace

QString formatDurationSeconds(qint64 milliseconds) {
    char16_t buffer[16];
    QString spill;
    return durationSeconds(buffer, spill, milliseconds).toString();
}

void TovakSQLStatement::writeLogLines() {
    if (m_startTime == 0)
        return;
    writeLogLines(currentRun());
    m_startTime = 0;
    m_logParameters = true;
}

void TovakSQLStatement::writeErrorLines(const SqlError& error) {
    writeErrorLines(currentRun(), error);
}

namespace {
// The UTF-8 of the statement texts logged lately, found by the address of
// their characters, and whether it holds nothing a line escapes: a load
// logs the same few texts of some hundred characters for every record. Each
// entry holds its text, so that no other text can take that address while
// it is there.
struct KnownText {
    QString text;
    QByteArray utf8;
    bool plain = false;
};
const KnownText& utf8Of(const QString& text) {
    thread_local KnownText known[16];
    thread_local int next = 0;
    for (const KnownText& k : known)
        if (k.text.constData() == text.constData() && k.text.size() == text.size() && !k.text.isNull())
            return k;
    KnownText& k = known[next];
    next = (next + 1) % 16;
    const QByteArray utf8 = text.toUtf8();
    k = {text, utf8, FileTraceTarget::isPlainUtf8(utf8)};
    return k;
}

// A whole number as QVariant::toString writes it, in the caller's buffer:
// most values of a record's statement are hours and orders.
QStringView decimal(char16_t (&buffer)[24], qint64 value) {
    char16_t* end = buffer + 24;
    char16_t* at = end;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0)
        *--at = u'-';
    return QStringView(at, end - at);
}
} // namespace

void TovakSQLStatement::writeLogLines(const Run& run) {
    if (run.startTime == 0)
        return;
    FileTraceTarget::Lines lines = logHandler::getInstance()->infoLines();
    char16_t digits[24];
    lines.addUtf8("Requête :", true);
    const KnownText& statement = utf8Of(run.text);
    lines.addUtf8(statement.utf8, statement.plain);
    if (run.logParameters) {
        for (const auto& [name, value] : run.parameters) {
            QString spill;
            QStringView text;
            const auto shown = run.shown.constFind(name);
            if (shown != run.shown.constEnd())
                text = shown.value();
            else if (isNullParameter(value))
                text = u"null";
            else if (parameterType(value) == QMetaType::QString)
                text = *static_cast<const QString*>(value.constData());
            else if (parameterType(value) == QMetaType::Int)
                text = decimal(digits, *static_cast<const int*>(value.constData()));
            else if (parameterType(value) == QMetaType::LongLong)
                text = decimal(digits, *static_cast<const qlonglong*>(value.constData()));
            else
                text = spill = value.toString();
            lines.addNamed(name, text);
        }
    }
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - run.startTime;
    char16_t buffer[16];
    QString spill;
    lines.add("=> executée en : ", durationSeconds(buffer, spill, elapsed), "s");
}

void TovakSQLStatement::writeErrorLines(const Run& run, const SqlError& error) {
    logHandler* log = logHandler::getInstance();
    const logHandler::Batch batch;
    log->info(QStringLiteral("Details:") + error.details);
    log->info(QStringLiteral("Erreur SQL : ") + error.message);
    log->info(QStringLiteral("Stack trace : ") +
              QStringLiteral("SQLite %1, requête : %2").arg(error.code).arg(run.text));
}
