/*
 * Selects the attendance records of a day that still have to be sent and turns them into the
 * values the unloading works with. Two stored settings decide the SELECT text, one method runs it,
 * and another maps each row to a Pointage that also carries the entry exactly as stored. That
 * stored entry can later be read again by the value's key, which lets a caller see whether the
 * record changed in the meantime. Both reads run on the shared Stmt, so the rows of one must be
 * taken before the other is executed.
 */
#include "handler/pointageHandler.h"

#include "handler/parametreHandler.h"
#include "model/Activite.h"
#include "model/ptg.h"
#include "platform/Clock.h"
#include "platform/SqlTypes.h"
#include "utils/dateutils/DateUtils.h"

namespace {
// Entry mode in which every entered record not yet unloaded is sent.
const QString kEntryModeC = QStringLiteral("C");

// The record with its child, activity and sub-item; a record whose sub-item
// cannot be found (or whose activity is neither of elements nor of
// disciplines) is left out.
const QString kFrom = QStringLiteral(
    " FROM MB_PERSONNE, MB_ACTIVITE, mb_velemdisc, MB_POINTAGE"
    " WHERE mb_pointage.DateDecharg IS NULL AND mb_pointage.Jour = :jour"
    " AND mb_personne.CodePers = mb_pointage.CodePers"
    " AND mb_activite.CodePers = mb_pointage.CodePers AND mb_activite.CodeActi = mb_pointage.CodeActi"
    " AND mb_velemdisc.typeDisc = mb_activite.IsTap"
    " AND mb_velemdisc.CodePers = mb_pointage.CodePers AND mb_velemdisc.CodeActi = mb_pointage.CodeActi"
    " AND ((mb_activite.IsTap = 0 AND mb_velemdisc.CodeElement = mb_pointage.CodeElement)"
    " OR (mb_activite.IsTap = 1 AND mb_velemdisc.CodeElement = mb_pointage.CodeDisc))");

// PtgAuto of a sub-item whose two hours go together.
const QString kBothHours =
    QStringLiteral("(ifnull(mb_velemdisc.PtgAuto, 'N') = 'N' OR mb_velemdisc.PtgAuto = '')");

// Hours rule A: the two hours set or empty together, unless one may stay empty.
const QString kHoursRuleA =
    QStringLiteral("((") + kBothHours +
    QStringLiteral(" AND ((mb_pointage.HeureDeb IS NOT NULL AND mb_pointage.HeureFin IS NOT NULL)"
                   " OR (mb_pointage.HeureDeb IS NULL AND mb_pointage.HeureFin IS NULL)))"
                   " OR mb_velemdisc.PtgAuto IN ('F', 'O'))");

// Hours rule B: the hours that the sub-item needs are set.
const QString kHoursRuleB =
    QStringLiteral("((") + kBothHours +
    QStringLiteral(" AND mb_pointage.HeureDeb IS NOT NULL AND mb_pointage.HeureFin IS NOT NULL)"
                   " OR (mb_velemdisc.PtgAuto = 'F' AND mb_pointage.HeureDeb IS NOT NULL)"
                   " OR (mb_velemdisc.PtgAuto = 'O' AND mb_pointage.HeureFin IS NOT NULL))");

// The extra column is spliced into the middle of the list, so it must end with a comma and a
// space. The aliases are the names by which the rows are read below. TypePtg here is the
// activity's, whereas the conditions of the selection test the sub-item's own TypePtg.
QString columns(const QString& extra) {
    return QStringLiteral("SELECT mb_personne.CodePers AS CodePers, mb_pointage.CodeActi AS CodeActi, "
                          "mb_pointage.CodeElement AS CodeElement, mb_pointage.CodeDisc AS CodeDisc, "
                          "mb_pointage.CodeCreneau AS CodeCreneau, mb_personne.TypeIns AS TypeIns, "
                          "mb_activite.TypePtg AS TypePtg, mb_pointage.IndicateurReel AS IndicateurReel, ") +
           extra +
           QStringLiteral("mb_pointage.Valeur AS Valeur, mb_pointage.HeureDeb AS HeureDeb, "
                          "mb_pointage.HeureFin AS HeureFin, mb_pointage.Lsheudeb AS Lsheudeb, "
                          "mb_pointage.Lsheufin AS Lsheufin, mb_pointage.DatePtg AS DatePtg");
}

// The stored entry of a row of MB_POINTAGE, as the unloading compares it.
Pointage::Saisie saisieOf(const SqlRow& row) {
    // Used both when a value is built and when its record is read again, so the two entries
    // compare field by field. The hours stay the stored texts, before any limiting to the slot.
    return {row.text(QStringLiteral("IndicateurReel")), row.text(QStringLiteral("HeureDeb")),
            row.text(QStringLiteral("HeureFin")), row.text(QStringLiteral("DatePtg"))};
}

// An hour number of the row; NULL reads as 0.
int hourOf(const SqlRow& row, const QString& column) {
    return row.isNull(column) ? 0 : row.integer(column);
}
} // namespace

// The entry mode is tested first: with "C" the unload mode is not even read. A setting that is
// missing reads as empty text and matches no mode.
QString pointageHandler::getRequeteDechargement(const QDate& jour) {
    Q_UNUSED(jour); // bound as :jour by the caller of the text
    parametreHandler parametres;
    const QString typePtg = parametres.getParametre(QStringLiteral("PA_TYPPTG")).value_or(QString());
    if (typePtg == kEntryModeC) {
        // Entered records only. A presence sub-item needs nothing more; an hours sub-item must
        // also meet rule A, so one hour without the other holds the record back unless PtgAuto is
        // 'F' or 'O'.
        return columns(QStringLiteral("mb_activite.TypePtgHorAvecPrev AS TypePtgHorAvecPrev, ")) + kFrom +
               QStringLiteral(" AND mb_pointage.DatePtg IS NOT NULL AND (mb_velemdisc.TypePtg = 'N'"
                              " OR (mb_velemdisc.TypePtg = 'O' AND ") +
               kHoursRuleA + QStringLiteral("))");
    }
    const QString typeDec = parametres.getParametre(QStringLiteral("PA_TYPDEC")).value_or(QString());
    if (typeDec == PRESCENCE) {
        // Here an absence is not sent: a presence record must read 'P'. Rule B is stricter than
        // rule A, since a record with both hours empty passes A but not B.
        return columns(QStringLiteral("mb_pointage.IndicateurPrevu AS IndicateurPrevu, ")) + kFrom +
               QStringLiteral(" AND mb_pointage.DatePtg IS NOT NULL AND ((mb_velemdisc.TypePtg = 'N'"
                              " AND mb_pointage.IndicateurReel = 'P') OR (mb_velemdisc.TypePtg = 'O' AND ") +
               kHoursRuleB + QStringLiteral("))");
    }
    // DatePtg is required in the hours arm only, so this is the one mode whose rows can come
    // without an entry stamp. In SQL a NULL indicator makes the != comparison NULL, and that arm
    // then does not take the row.
    if (typeDec == DIFFERENCE) {
        // A differing presence needs no entry: the planned value was wrong.
        return columns(QStringLiteral("mb_pointage.IndicateurPrevu AS IndicateurPrevu, ")) + kFrom +
               QStringLiteral(" AND ((mb_velemdisc.TypePtg = 'N'"
                              " AND mb_pointage.IndicateurReel != mb_pointage.IndicateurPrevu)"
                              " OR ((mb_velemdisc.TypePtg = 'O' OR mb_activite.TypePtgHorAvecPrev = 'O')"
                              " AND mb_pointage.DatePtg IS NOT NULL AND ") +
               kHoursRuleA + QStringLiteral("))");
    }
    // The empty text tells the caller that there is nothing to run, which is not a failure.
    return QString();
}

QList<SqlRow> pointageHandler::recuperPointageADech(const QDate& jour, bool* ok) {
    // Set before anything else, so that modes that select nothing count as success; a failed
    // statement alone turns it to false.
    if (ok)
        *ok = true;
    const QString text = getRequeteDechargement(jour);
    if (text.isEmpty())
        return {};
    Stmt.setText(text);
    Stmt.setParameter(QStringLiteral(":jour"), dayValue(jour));
    if (!Stmt.execute()) {
        if (ok)
            *ok = false;
        return {};
    }
    return Stmt.getResult().data;
}

QList<Pointage> pointageHandler::getListePointagesADecharger(const QDate& jour) {
    QList<Pointage> list;
    // No flag is passed, so a failed selection and an empty one both give an empty list here.
    const QList<SqlRow> rows = recuperPointageADech(jour);
    list.reserve(rows.size());
    for (const SqlRow& row : rows) {
        Pointage p;
        // The stamp supplies only the time of day. A row without a readable one takes the current
        // time.
        QDateTime entered = DateUtils::strToDate(row.text(QStringLiteral("DatePtg")));
        if (!entered.isValid())
            entered = Clock::now();
        const QTime at = entered.toLocalTime().time();
        // The day comes from jour and the time from the entry: a record of 5 March entered on 6
        // March at 09:15 local time gives 5 March 09:15. The month is passed counted from 0, so
        // March goes in as 2. saisieActuelle takes the local date of this value to find the day
        // again.
        p.setDateComplete(DateUtils::fromLocalFields(jour.year(), jour.month() - 1, jour.day(), at.hour(),
                                                     at.minute(), at.second()));
        p.NumeroIndividu = row.text(QStringLiteral("CodePers"));
        p.TypeIndividu = row.text(QStringLiteral("TypeIns"));
        p.CodeActivite = row.text(QStringLiteral("CodeActi"));
        p.CodeElement = row.text(QStringLiteral("CodeElement"));
        p.CodeDiscipline = row.text(QStringLiteral("CodeDisc"));
        p.CodeCreneau = row.integer(QStringLiteral("CodeCreneau"));

        // Whatever is not the present mark, an empty indicator included, is sent as absent.
        const bool present = row.text(QStringLiteral("IndicateurReel")) == ptg::PRESENT;
        p.IndicPresenceAbsence = present ? Pointage::PRESENT : Pointage::ABSENT;

        int heureDeb = hourOf(row, QStringLiteral("HeureDeb"));
        int heureFin = hourOf(row, QStringLiteral("HeureFin"));
        // An hours activity is paid within its slot only.
        if (row.text(QStringLiteral("TypePtg")) == Activite::HORAIRE) {
            // With a slot of 800 to 1800, entered hours of 745 and 1815 become 800 and 1800, while
            // 900 and 1700 stay as they are. An arrival left empty reads as 0 and so rises to the
            // start of the slot.
            const int lsheudeb = hourOf(row, QStringLiteral("Lsheudeb"));
            const int lsheufin = hourOf(row, QStringLiteral("Lsheufin"));
            if (heureDeb < lsheudeb)
                heureDeb = lsheudeb;
            if (heureFin > lsheufin)
                heureFin = lsheufin;
        }
        // An absent record gets no hours from the row, even when some are stored.
        if (present) {
            p.HeureDebut = heureDeb;
            p.HeureFin = heureFin;
        }
        // Taken from the row and not from the limited hours above; otherwise an unchanged record
        // could look changed when it is read again.
        p.saisie = saisieOf(row);
        list.append(p);
    }
    return list;
}

std::optional<Pointage::Saisie> pointageHandler::saisieActuelle(const Pointage& value) {
    // A discipline code, when there is one, decides which column the code is matched against, as
    // only one of the two identifies the sub-item.
    const bool isDiscipline = !value.CodeDiscipline.isEmpty();
    Stmt.clearParameters();
    Stmt.text = QStringLiteral("SELECT IndicateurReel, HeureDeb, HeureFin, DatePtg FROM ") + nameDB +
                QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi AND ") +
                (isDiscipline ? QStringLiteral("CodeDisc") : QStringLiteral("CodeElement")) +
                QStringLiteral(" = :code AND Jour = :jour AND DateDecharg IS NULL");
    // The key as the unloading reads its records back (getPointages).
    if (value.CodeCreneau > 0) {
        // The condition and its parameter are added together, so the text and the bound names stay
        // in step. Without a positive slot number the search covers every slot of the sub-item.
        Stmt.text += QStringLiteral(" AND CodeCreneau = :codeCreneau");
        Stmt.setParameter(QStringLiteral(":codeCreneau"), value.CodeCreneau);
    }
    Stmt.setParameter(QStringLiteral(":codePers"), value.NumeroIndividu);
    Stmt.setParameter(QStringLiteral(":codeActi"), value.CodeActivite);
    Stmt.setParameter(QStringLiteral(":code"), isDiscipline ? value.CodeDiscipline : value.CodeElement);
    Stmt.setParameter(QStringLiteral(":jour"), dayValue(value.DateComplete().toLocalTime().date()));
    // Because the text asks for DateDecharg IS NULL, a record unloaded since then gives no row and
    // ends here, just like a deleted one or a failed statement.
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return std::nullopt;
    return saisieOf(Stmt.getResult().data.first());
}
