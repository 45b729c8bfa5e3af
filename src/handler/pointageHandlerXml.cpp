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
    // with its room: a load fills it for each of its tens of thousands of
    // records. Emptied once written, so that it holds no text of the answer.
    thread_local SqlParameters parameters;
    const QList<OrganisationPair>& pairs = organisationPairs();
    parameters.reserve(22 + 2 * kHours.size() + 1 + 2 * pairs.size());
    parameters.emplaceBack(QStringLiteral(":codePers"), text(QStringLiteral("CodePers")));
    parameters.emplaceBack(QStringLiteral(":codeActi"), text(QStringLiteral("CodeActi")));
    parameters.emplaceBack(QStringLiteral(":codeElement"), text(QStringLiteral("CodeElement")));
    parameters.emplaceBack(QStringLiteral(":codeDisc"), codeDiscipline);
    parameters.emplaceBack(QStringLiteral(":libelleDisc"), text(QStringLiteral("LibelleDiscipline")));
    parameters.emplaceBack(QStringLiteral(":codeCreneau"), text(QStringLiteral("CodeCreneau")));
    parameters.emplaceBack(QStringLiteral(":slot"),
                           isDiscipline ? A::integer(xml, QStringLiteral("CodeCreneau")) : 0);
    parameters.emplaceBack(QStringLiteral(":jour"), dayOf(text(QStringLiteral("Jour"))));
    parameters.emplaceBack(QStringLiteral(":valeur"), text(QStringLiteral("Valeur")));
    parameters.emplaceBack(QStringLiteral(":numeroDossier"), text(QStringLiteral("NumeroDossier")));
    const QString planned = text(QStringLiteral("IndicateurPrevu"));
    const QString real = text(QStringLiteral("IndicateurReel"));
    parameters.emplaceBack(QStringLiteral(":indicateurPrevu"), planned);
    parameters.emplaceBack(QStringLiteral(":indicateurReel"), real);
    parameters.emplaceBack(QStringLiteral(":indicateurPrevuN"), textOrNull(planned));
    parameters.emplaceBack(QStringLiteral(":indicateurReelN"), textOrNull(real));
    parameters.emplaceBack(QStringLiteral(":heudeb"), heudeb);
    parameters.emplaceBack(QStringLiteral(":heufin"), heufin);
    parameters.emplaceBack(QStringLiteral(":heudebN"), textOrNull(heudeb));
    parameters.emplaceBack(QStringLiteral(":heufinN"), textOrNull(heufin));
    // A record of an hours activity waits for the child's own arrival and departure.
    parameters.emplaceBack(QStringLiteral(":heureDeb"), copyPlannedHours ? heudeb : QStringLiteral("0"));
    parameters.emplaceBack(QStringLiteral(":heureFin"), copyPlannedHours ? heufin : QStringLiteral("0"));
    parameters.emplaceBack(QStringLiteral(":dateDecharg"),
                           DateUtils::stampValue(DateUtils::strToDate(text(QStringLiteral("DateDecharg")))));
    parameters.emplaceBack(QStringLiteral(":dateCharg"),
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
        parameters.append({hour.parameter, value});
        parameters.append({hour.orNull, textOrNull(value)});
    }
    if (datePtg.isValid())
        parameters.append({QStringLiteral(":datePtg"), DateUtils::stampValue(datePtg)});
    const QList<std::pair<QString, QString>>& pairNames = pairParameters();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (codes.at(i).isEmpty())
            continue;
        parameters.append({pairNames.at(i).first, codes.at(i)});
        parameters.append({pairNames.at(i).second, text(pairs.at(i).labelChild)});
    }

    static QHash<std::pair<QString, quint32>, Upsert::Texts> cache;
    const Upsert::Texts& texts = Upsert::textsFor(cache, std::pair<QString, quint32>{nameDB, shape}, [&] {
        return recordTextsOf<Upsert::Texts>(nameDB, isDiscipline, datePtg.isValid(),
                                            QList<QString>(codes.begin(), codes.end()));
    });
    const QString& count = texts.count;
    const QString& insert = texts.insert;
    const QString& update = texts.update;
    const bool written = Upsert(Stmt, _sqlConnection)
                             .run(ownTransaction, check, count, insert, update, std::move(parameters)) !=
                         Upsert::Outcome::Failed;
    parameters.clear();
    return written;
}
