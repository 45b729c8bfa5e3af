#include "handler/pointageHandler.h"

#include "handler/BoundValues.h"
#include "handler/OrganisationPairs.h"
#include "handler/ServerAnswer.h"
#include "handler/Upsert.h"
#include "platform/XmlTree.h"
#include "utils/dateutils/DateUtils.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

namespace {
// The planned ranges and slot bounds, written as the answer's texts.
const QStringList kHours = {QStringLiteral("Heudeb2"),   QStringLiteral("Heufin2"),
                            QStringLiteral("Heudeb3"),   QStringLiteral("Heufin3"),
                            QStringLiteral("Lsheudeb"),  QStringLiteral("Lsheufin"),
                            QStringLiteral("Lsheudeb2"), QStringLiteral("Lsheufin2"),
                            QStringLiteral("Lsheudeb3"), QStringLiteral("Lsheufin3")};

QString parameterOf(const QString& column) {
    return QStringLiteral(":") + column.at(0).toLower() + column.mid(1);
}

// The parameters of each hour column, its text and its text or NULL, named once.
struct HourParameters {
    QString column, parameter, orNull;
};
const QList<HourParameters>& hourParameters() {
    static const QList<HourParameters> parameters = [] {
        QList<HourParameters> all;
        for (const QString& column : kHours)
            all.append({column, parameterOf(column), parameterOf(column) + QStringLiteral("N")});
        return all;
    }();
    return parameters;
}

// The parameters of each organisation pair's code and label, named once.
const QList<std::pair<QString, QString>>& pairParameters() {
    static const QList<std::pair<QString, QString>> parameters = [] {
        QList<std::pair<QString, QString>> all;
        for (const OrganisationPair& pair : organisationPairs())
            all.append({parameterOf(pair.codeColumn), parameterOf(pair.labelColumn)});
        return all;
    }();
    return parameters;
}

// Fills a record's parameters into a list kept from one record to the next:
// each place keeps its name when the record before had the same there (the
// names are the writer's own, the same characters at each record), and takes
// its value in place.
class RecordParameters {
public:
    explicit RecordParameters(SqlParameters& list)
        : m_list(list), m_places(list.data()), m_size(list.size()) {}
    template <typename Text> void text(const QString& name, Text&& value) {
        setParameterText(slot(name), std::forward<Text>(value));
    }
    void value(const QString& name, QVariant value) { slot(name).swap(value); }
    // The places after the last filled are let go of.
    void end() {
        if (m_at < m_size)
            m_list.remove(m_at, m_size - m_at);
    }

private:
    QVariant& slot(const QString& name) {
        if (m_at == m_size)
            grow(name);
        std::pair<QString, QVariant>& place = m_places[m_at++];
        if (place.first.data_ptr().data() != name.data_ptr().data() || place.first.size() != name.size())
            place.first = name;
        return place.second;
    }
    Q_NEVER_INLINE void grow(const QString& name) {
        m_list.emplaceBack(name, QVariant());
        m_places = m_list.data();
        m_size = m_list.size();
    }

    SqlParameters& m_list;
    // The list's places, its own alone (taken once).
    std::pair<QString, QVariant>* m_places;
    qsizetype m_size;
    qsizetype m_at = 0;
};

// The count, insert and update texts of a record of one shape: discipline or
// element, with its time of taking or not, and the organisation pairs whose
// code is given (codes, in the order of organisationPairs()).
template <typename Texts>
Texts recordTextsOf(const QString& nameDB, bool isDiscipline, bool hasDatePtg, const QList<QString>& codes) {
    QStringList insertColumns = {QStringLiteral("CodePers"),        QStringLiteral("CodeElement"),
                                 QStringLiteral("CodeActi"),        QStringLiteral("Jour"),
                                 QStringLiteral("Valeur"),          QStringLiteral("NumeroDossier"),
                                 QStringLiteral("IndicateurPrevu"), QStringLiteral("IndicateurReel"),
                                 QStringLiteral("DateCharg"),       QStringLiteral("Heudeb"),
                                 QStringLiteral("Heufin"),          QStringLiteral("HeureDeb"),
                                 QStringLiteral("HeureFin")};
    QStringList insertValues = {QStringLiteral(":codePers"),        QStringLiteral(":codeElement"),
                                QStringLiteral(":codeActi"),        QStringLiteral(":jour"),
                                QStringLiteral(":valeur"),          QStringLiteral(":numeroDossier"),
                                QStringLiteral(":indicateurPrevu"), QStringLiteral(":indicateurReel"),
                                QStringLiteral("date('now')"),      QStringLiteral(":heudeb"),
                                QStringLiteral(":heufin"),          QStringLiteral(":heureDeb"),
                                QStringLiteral(":heureFin")};
    // The file number column refuses NULL: an empty number is kept as the
    // empty text, as on insert, so that the rest of the update is not lost.
    QStringList updates = {QStringLiteral("Valeur = :valeur"),
                           QStringLiteral("NumeroDossier = :numeroDossier"),
                           QStringLiteral("IndicateurPrevu = :indicateurPrevuN"),
                           QStringLiteral("IndicateurReel = :indicateurReelN"),
                           QStringLiteral("Heudeb = :heudebN"),
                           QStringLiteral("HeureDeb = :heudebN"),
                           QStringLiteral("Heufin = :heufinN"),
                           QStringLiteral("HeureFin = :heufinN")};
    for (const QString& column : kHours) {
        const QString parameter = parameterOf(column);
        insertColumns << column;
        insertValues << parameter;
        updates << column + QStringLiteral(" = ") + parameter + QStringLiteral("N");
    }
    updates << QStringLiteral("DateDecharg = :dateDecharg") << QStringLiteral("DateCharg = :dateCharg");
    if (hasDatePtg)
        updates << QStringLiteral("DatePtg = :datePtg");
    const QList<OrganisationPair>& pairs = organisationPairs();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const OrganisationPair& pair = pairs.at(i);
        if (codes.at(i).isEmpty())
            continue;
        const QString codeParameter = parameterOf(pair.codeColumn);
        const QString labelParameter = parameterOf(pair.labelColumn);
        insertColumns << pair.codeColumn << pair.labelColumn;
        insertValues << codeParameter << labelParameter;
        updates << pair.codeColumn + QStringLiteral(" = ") + codeParameter
                << pair.labelColumn + QStringLiteral(" = ") + labelParameter;
    }
    if (isDiscipline) {
        insertColumns << QStringLiteral("CodeDisc") << QStringLiteral("LibelleDisc")
                      << QStringLiteral("CodeCreneau");
        insertValues << QStringLiteral(":codeDisc") << QStringLiteral(":libelleDisc")
                     << QStringLiteral(":codeCreneau");
        updates << QStringLiteral("CodeDisc = :codeDisc") << QStringLiteral("LibelleDisc = :libelleDisc")
                << QStringLiteral("CodeCreneau = :codeCreneau");
    }

    // The key: a discipline record by its discipline code and slot, an
    // element record by its element code (element records all have slot 0).
    const QString key =
        QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi AND Jour = :jour AND ") +
        (isDiscipline ? QStringLiteral("CodeDisc = :codeDisc AND CodeCreneau = :slot")
                      : QStringLiteral("CodeElement = :codeElement"));
    return Upsert::textsOf(nameDB, key, insertColumns, insertValues, updates,
                           isDiscipline ? QString() : QStringLiteral(" AND CodeCreneau = :slot"));
}
} // namespace

bool pointageHandler::setXmlPointages(const QList<XmlElement>& records, bool ownTransaction, bool check,
                                      bool copyPlannedHours) {
    if (records.isEmpty())
        return true;
    pointageHandler store;
    for (const XmlElement& record : records)
        if (!store.setXmlPointage(record, ownTransaction, check, copyPlannedHours))
            return false;
    return true;
}

bool pointageHandler::setXmlPointage(const XmlElement& xml, bool ownTransaction, bool check,
                                     bool copyPlannedHours) {
    using A = ServerAnswer;
    auto text = [&](const QString& name) { return A::text(xml, name); };

    // The day of a record's text, as bound: a load's records fall on the few
    // days loaded, each read once (in the run's time zone, fixed at start).
    auto dayOf = [](const QString& day) {
        static QHash<QString, QVariant> days;
        const auto known = days.constFind(day);
        if (known != days.constEnd())
            return known.value();
        if (days.size() >= 256)
            days.clear();
        return days.insert(day, dayValue(DateUtils::strToDate(day))).value();
    };

    const QString codeDiscipline = text(QStringLiteral("CodeDiscipline"));
    const bool isDiscipline = !codeDiscipline.isEmpty();
    const QString heudeb = text(QStringLiteral("Heudeb"));
    const QString heufin = text(QStringLiteral("Heufin"));

    // The record's parameters go to a list kept from one record to the next,
    // with its names and room: a load fills it for each of its tens of
    // thousands of records, most of one shape. Until the next record it
    // holds some of this one's texts (or those a statement ran with before).
    thread_local SqlParameters parameters;
    const QList<OrganisationPair>& pairs = organisationPairs();
    RecordParameters put(parameters);
    put.text(QStringLiteral(":codePers"), text(QStringLiteral("CodePers")));
    put.text(QStringLiteral(":codeActi"), text(QStringLiteral("CodeActi")));
    put.text(QStringLiteral(":codeElement"), text(QStringLiteral("CodeElement")));
    put.text(QStringLiteral(":codeDisc"), codeDiscipline);
    put.text(QStringLiteral(":libelleDisc"), text(QStringLiteral("LibelleDiscipline")));
    put.text(QStringLiteral(":codeCreneau"), text(QStringLiteral("CodeCreneau")));
    put.value(QStringLiteral(":slot"), isDiscipline ? A::integer(xml, QStringLiteral("CodeCreneau")) : 0);
    put.value(QStringLiteral(":jour"), dayOf(text(QStringLiteral("Jour"))));
    put.text(QStringLiteral(":valeur"), text(QStringLiteral("Valeur")));
    put.text(QStringLiteral(":numeroDossier"), text(QStringLiteral("NumeroDossier")));
    const QString planned = text(QStringLiteral("IndicateurPrevu"));
    const QString real = text(QStringLiteral("IndicateurReel"));
    put.text(QStringLiteral(":indicateurPrevu"), planned);
    put.text(QStringLiteral(":indicateurReel"), real);
    put.value(QStringLiteral(":indicateurPrevuN"), textOrNull(planned));
    put.value(QStringLiteral(":indicateurReelN"), textOrNull(real));
    put.text(QStringLiteral(":heudeb"), heudeb);
    put.text(QStringLiteral(":heufin"), heufin);
    put.value(QStringLiteral(":heudebN"), textOrNull(heudeb));
    put.value(QStringLiteral(":heufinN"), textOrNull(heufin));
    // A record of an hours activity waits for the child's own arrival and departure.
    put.text(QStringLiteral(":heureDeb"), copyPlannedHours ? heudeb : QStringLiteral("0"));
    put.text(QStringLiteral(":heureFin"), copyPlannedHours ? heufin : QStringLiteral("0"));
    put.value(QStringLiteral(":dateDecharg"),
              DateUtils::stampValue(DateUtils::strToDate(text(QStringLiteral("DateDecharg")))));
    put.value(QStringLiteral(":dateCharg"),
              dayValue(DateUtils::strToDate(text(QStringLiteral("DateCharg")))));

    // Which optional columns the record writes; the three texts depend on
    // nothing else, and a load writes thousands of records of one shape.
    const QDateTime datePtg = DateUtils::strToDate(text(QStringLiteral("DatePtg")));
    quint32 shape = (isDiscipline ? 1u : 0u) | (datePtg.isValid() ? 2u : 0u);
    QVarLengthArray<QString, 8> codes;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        codes.append(text(pairs.at(i).codeChild));
        if (!codes.last().isEmpty())
            shape |= 4u << i;
    }

    for (const HourParameters& hour : hourParameters()) {
        const QString value = text(hour.column);
        put.text(hour.parameter, value);
        put.value(hour.orNull, textOrNull(value));
    }
    if (datePtg.isValid())
        put.value(QStringLiteral(":datePtg"), DateUtils::stampValue(datePtg));
    const QList<std::pair<QString, QString>>& pairNames = pairParameters();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (codes.at(i).isEmpty())
            continue;
        put.text(pairNames.at(i).first, codes.at(i));
        put.text(pairNames.at(i).second, text(pairs.at(i).labelChild));
    }
    put.end();

    static QHash<std::pair<QString, quint32>, Upsert::Texts> cache;
    // The texts of the record before, found without hashing the table's
    // name when this record has its shape. Taken again after each look-up
    // in the cache, which alone may move its entries.
    static struct {
        QString table;
        quint32 shape = 0;
        const Upsert::Texts* texts = nullptr;
    } last;
    const bool sameTable =
        (last.table.constData() == nameDB.constData() && last.table.size() == nameDB.size()) ||
        last.table == nameDB;
    if (!last.texts || last.shape != shape || !sameTable) {
        last.texts = &Upsert::textsFor(cache, std::pair<QString, quint32>{nameDB, shape}, [&] {
            return recordTextsOf<Upsert::Texts>(nameDB, isDiscipline, datePtg.isValid(),
                                                QList<QString>(codes.begin(), codes.end()));
        });
        last.table = nameDB;
        last.shape = shape;
    }
    const Upsert::Texts& texts = *last.texts;
    const QString& count = texts.count;
    const QString& insert = texts.insert;
    const QString& update = texts.update;
    const bool written = Upsert(Stmt, _sqlConnection)
                             .run(ownTransaction, check, count, insert, update, std::move(parameters)) !=
                         Upsert::Outcome::Failed;
    return written;
}
