#pragma once

#include "model/model.h"
#include "utils/dateutils/DateUtils.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class Event;
class ptgChangeEvent;

// The attendance of one child for one sub-item (element, or discipline in a
// slot) of one activity on one day: one row of MB_POINTAGE. In memory a record
// is a presence record (ptgPresence) or an hours record (ptgHoraire), chosen by
// the kind of its sub-item. Records are shared (rows, people and screens hold
// them), so they are always held by std::shared_ptr.
class ptg : public model, public std::enable_shared_from_this<ptg> {
public:
    static inline const QString PRESENT = QStringLiteral("P");
    static inline const QString ABSENT = QStringLiteral("A");
    // Margin in minutes when presence is worked out from the hours.
    static constexpr int DELTA_PAVUN = 15;

    // Messages of the hour rules ("ptgHoraireErreur"). The two that end with
    // a colon are followed by the hour they compare with, as "HH:mm".
    static inline const QString MSG_DEBUT_APRES_FIN =
        QStringLiteral("Veuillez sélectionner une heure de début inférieure à l'heure de fin : ");
    static inline const QString MSG_ANNULER_DEBUT =
        QStringLiteral("Vous ne pouvez pas annuler l'heure début avant l'heure de fin.");
    static inline const QString MSG_FIN_SANS_DEBUT =
        QStringLiteral("Veuillez positionner l'heure de début avant l'heure de fin");
    static inline const QString MSG_FIN_AVANT_DEBUT =
        QStringLiteral("Veuillez sélectionner une heure de fin supérieure à l'heure de début : ");
    // 00:00 has the hour number 0, which the table, the unloading and the
    // server's planned hours all read as no hour: it is refused before it is
    // taken rather than lost at the next reading.
    static inline const QString MSG_MINUIT =
        QStringLiteral("L'heure 00:00 ne peut pas être enregistrée : veuillez sélectionner une autre heure.");
    // Shown when an entry could not be saved.
    static inline const QString MSG_NON_ENREGISTRE =
        QStringLiteral("Le pointage n'a pas pu être enregistré.");

    ptg();
    // A copy keeps the codes, the day, the values, the load and unload
    // stamps, the indicators, the hours and the slot bounds, but neither the
    // entry stamp nor the finished mark: readers and the unloading rely on it.
    ptg(const ptg& source);
    ptg& operator=(const ptg&) = delete;
    ~ptg() override;

    const QString& CodePers() const { return m_CodePers; }
    void setCodePers(const QString& value) { m_CodePers = value; }
    const QString& CodeElement() const { return m_CodeElement; }
    void setCodeElement(const QString& value) { m_CodeElement = value; }
    // Empty for the record of an element.
    const QString& CodeDiscipline() const { return m_CodeDiscipline; }
    void setCodeDiscipline(const QString& value) { m_CodeDiscipline = value; }
    // Slot of a discipline; 0 for an element.
    int CodeCreneau() const { return m_CodeCreneau; }
    void setCodeCreneau(int value) { m_CodeCreneau = value; }
    const QString& CodeActi() const { return m_CodeActi; }
    void setCodeActi(const QString& value) { m_CodeActi = value; }
    const QString& NumeroDossier() const { return m_NumeroDossier; }
    void setNumeroDossier(const QString& value) { m_NumeroDossier = value; }
    // Sent by the server with the record and written back by every save.
    const QString& Valeur() const { return m_Valeur; }
    void setValeur(const QString& value) { m_Valeur = value; }

    // The four dates take a date (QDateTime or QDate), a day text
    // "yyyy-MM-dd" or a stamp text "yyyy-MM-dd kk:mm:ss", or nothing (an
    // invalid QVariant, as a NULL column reads), which clears the field. Any
    // other value, the empty text and a text that is no date included, leaves
    // the field as it was. The getters give a null QDateTime for no date.
    const QDateTime& Jour() const { return m_Jour; }
    void setJour(const QVariant& value) { DateUtils::assignDate(m_Jour, value); }
    const QDateTime& DateCharg() const { return m_DateCharg; }
    void setDateCharg(const QVariant& value) { DateUtils::assignDate(m_DateCharg, value); }
    // Entry stamp: none while the record is not entered.
    const QDateTime& DatePtg() const { return m_DatePtg; }
    void setDatePtg(const QVariant& value) { DateUtils::assignDate(m_DatePtg, value); }
    // Unload stamp: none while the record is still to send.
    const QDateTime& DateDecharg() const { return m_DateDecharg; }
    void setDateDecharg(const QVariant& value) { DateUtils::assignDate(m_DateDecharg, value); }

    bool Termine() const { return m_Termine; }
    void setTermine(bool value) { m_Termine = value; }

    // "P" or "A".
    const QString& IndicateurPrevu() const { return m_IndicateurPrevu; }
    void setIndicateurPrevu(const QString& value) { m_IndicateurPrevu = value; }
    const QString& IndicateurReel() const { return m_IndicateurReel; }
    virtual void setIndicateurReel(const QString& value);

    // The unloading transition, applied to each record of an answered batch
    // before the unloading saves it. It saves nothing itself.
    virtual void dechargerPointage();

    // Entered arrival and departure; a null date means no hour. Readers and
    // copies set _heureDebut and _heureFin directly, past the hour rules.
    // The setters apply the hour rules: an accepted hour is stored, stamped
    // and saved and answered by "ptgHoraireChange"; a refused one is answered
    // by "ptgHoraireErreur" (an empty message asks the grid to reopen the
    // time selector). Only the time of day of an hour counts; 00:00 is
    // refused with MSG_MINUIT. Each setter is an HourEntry of its own.
    const QDateTime& heureDebut() const { return _heureDebut; }
    virtual void setHeureDebut(const QDateTime& value);
    const QDateTime& heureFin() const { return _heureFin; }
    virtual void setHeureFin(const QDateTime& value);
    QDateTime _heureDebut;
    QDateTime _heureFin;

    // Planned hours and slot bounds, as hour numbers (hours x 100 + minutes,
    // 0 for no time). Only the first range takes part in the rules; the
    // others are carried and saved.
    int Heudeb() const { return m_Heudeb; }
    void setHeudeb(int value) { m_Heudeb = value; }
    int Heufin() const { return m_Heufin; }
    void setHeufin(int value) { m_Heufin = value; }
    int Heudeb2() const { return m_Heudeb2; }
    void setHeudeb2(int value) { m_Heudeb2 = value; }
    int Heufin2() const { return m_Heufin2; }
    void setHeufin2(int value) { m_Heufin2 = value; }
    int Heudeb3() const { return m_Heudeb3; }
    void setHeudeb3(int value) { m_Heudeb3 = value; }
    int Heufin3() const { return m_Heufin3; }
    void setHeufin3(int value) { m_Heufin3 = value; }
    int Lsheudeb() const { return m_Lsheudeb; }
    void setLsheudeb(int value) { m_Lsheudeb = value; }
    int Lsheufin() const { return m_Lsheufin; }
    void setLsheufin(int value) { m_Lsheufin = value; }
    int Lsheudeb2() const { return m_Lsheudeb2; }
    void setLsheudeb2(int value) { m_Lsheudeb2 = value; }
    int Lsheufin2() const { return m_Lsheufin2; }
    void setLsheufin2(int value) { m_Lsheufin2 = value; }
    int Lsheudeb3() const { return m_Lsheudeb3; }
    void setLsheudeb3(int value) { m_Lsheudeb3 = value; }
    int Lsheufin3() const { return m_Lsheufin3; }
    void setLsheufin3(int value) { m_Lsheufin3 = value; }

    // The discipline code when there is one, else the element code: the
    // CodeEle of every event the record raises.
    QString getSubCode() const;

    // The one handler the grid's controls call for a record: a tap on a check
    // box (ptgChangeEvent) runs the tap rule of a presence record; an hour
    // (HoraireChangeEvent) goes to the setter of the hour its typeHeure names.
    // Any other event or typeHeure does nothing.
    void onClick(Event& event);

    // This record as its owners share it; null for a record that no
    // std::shared_ptr holds.
    std::shared_ptr<ptg> sharedSelf() { return weak_from_this().lock(); }

protected:
    // What an entry changes, as it stood before the entry.
    struct EntryState {
        QDateTime heureDebut;
        QDateTime heureFin;
        QString indicateurReel;
        QDateTime datePtg;
        QDateTime dateDecharg;
        bool selected = false;
    };
    virtual EntryState entryState() const;
    // Puts the record back as the state says; a presence record tells its
    // tick again by "ptgChange".
    virtual void restore(const EntryState& state);

    // An hour as the rules compare it: its hour number (830 for 8:30).
    static int n(const QDateTime& hour);
    // An hour at 00:00, which reads back as no hour.
    static bool isMidnight(const QDateTime& hour);
    // Refuses 00:00 with MSG_MINUIT; true when it did.
    bool refuseMidnight(const QDateTime& hour, int typeHeure);
    // The tap rule; only presence records have one.
    virtual void onTap(ptgChangeEvent& event);
    // The PtgAuto of the record's sub-item on its day, read afresh from the
    // local tables: "F" lets the arrival be cleared while a departure is set.
    QString subItemPtgAuto() const;
    // Whether the arrival rule takes the arrival h, given the sub-item's PtgAuto.
    bool arrivalAccepted(const QDateTime& h, const QString& ptgAuto) const;
    // Saves the record alone, in a transaction of its own. A failure marks
    // the open entry, whose later saves are skipped.
    bool savePointage();
    // Presence from hours, run when an hour is accepted while the other one
    // is set; only presence records have it.
    virtual void presenceFromHours() {}
    // No change is told once a save of the open entry failed: the entry
    // tells the stored hour as it closes.
    void raiseHoraireChange(const QDateTime& heure, int typeHeure);
    void raiseHoraireErreur(const QString& message, int typeHeure);

public:
    // The changes made to a record while an entry is open are kept or put
    // back together: when one of its saves fails, the outermost entry, as it
    // closes, gives the record back the state it had when it opened, raises
    // "ptgHoraireChange" with the hour of typeHeure it holds again (so the
    // row shows the stored hours) and "ptgHoraireErreur" with
    // MSG_NON_ENREGISTRE. Entries nest; the record is kept alive meanwhile.
    class HourEntry {
    public:
        HourEntry(ptg& record, int typeHeure);
        ~HourEntry();
        HourEntry(const HourEntry&) = delete;
        HourEntry& operator=(const HourEntry&) = delete;

    private:
        std::shared_ptr<ptg> m_keep;
        ptg& m_record;
        int m_typeHeure;
        // The state to go back to; only the outermost entry keeps one.
        std::optional<EntryState> m_before;
    };

private:
    int m_entryDepth = 0;
    bool m_entryFailed = false;

    QString m_CodePers;
    QString m_CodeElement;
    QString m_CodeDiscipline;
    int m_CodeCreneau = 0;
    QString m_CodeActi;
    QString m_NumeroDossier;
    QDateTime m_Jour;
    QString m_Valeur;
    QDateTime m_DateCharg;
    QDateTime m_DatePtg;
    QDateTime m_DateDecharg;
    bool m_Termine = false;
    QString m_IndicateurPrevu;
    QString m_IndicateurReel;
    int m_Heudeb = 0;
    int m_Heufin = 0;
    int m_Heudeb2 = 0;
    int m_Heufin2 = 0;
    int m_Heudeb3 = 0;
    int m_Heufin3 = 0;
    int m_Lsheudeb = 0;
    int m_Lsheufin = 0;
    int m_Lsheudeb2 = 0;
    int m_Lsheufin2 = 0;
    int m_Lsheudeb3 = 0;
    int m_Lsheufin3 = 0;
};
