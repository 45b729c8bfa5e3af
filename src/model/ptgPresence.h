#pragma once

#include "model/ptg.h"

// The record of a sub-item of kind "N": a check box, present or absent.
class ptgPresence : public ptg {
public:
    ptgPresence();
    // See ptg(const ptg&); the tick follows the copied entered indicator.
    explicit ptgPresence(const ptg& source);
    ptgPresence(const ptgPresence& source) : ptgPresence(static_cast<const ptg&>(source)) {}
    ~ptgPresence() override;

    // Storing the entered indicator ticks the record for "P" or "true" and
    // unticks it for anything else.
    void setIndicateurReel(const QString& value) override;
    // Sent: unload stamp now, the expected value takes the entered one, and in
    // entry mode "P" the entered value starts again from absent.
    void dechargerPointage() override;

    // The question of entry mode "C" when the tapped value is the expected one.
    static inline const QString QUESTION_ANNULATION =
        QStringLiteral("Souhaitez-vous annuler la valeur du pointage ?");

    // Ticks ("P") or unticks ("A") the record and raises "ptgChange" with the
    // new tick, every time. Neither stamps nor saves: its callers do.
    void setSelected(bool value);
    // Presence from the hours: present when the departure is past the start
    // of the slot plus DELTA_PAVUN minutes and the arrival before its end less
    // DELTA_PAVUN minutes; then setSelected. A slot without a start (or end)
    // bound puts no limit on that side.
    void calculerIndicateurPrescence();

    bool isSelected() const { return selected; }
    bool isPrevSelected() const { return IndicateurPrevu() == PRESENT; }

    // Whether the check box is ticked. Readers set it directly; the entry
    // rules go through the setters.
    bool selected = false;

protected:
    // A tap in entry mode "C" on the expected value asks whether to cancel
    // (ptgPresenceQuestion) and changes nothing; any other tap stores the
    // value with an entry stamp and saves. A save that fails puts the record
    // back as it was, raises "ptgChange" with the old tick and
    // "ptgHoraireErreur" with MSG_NON_ENREGISTRE.
    void onTap(ptgChangeEvent& event) override;
    void presenceFromHours() override { calculerIndicateurPrescence(); }
    EntryState entryState() const override;
    void restore(const EntryState& state) override;
};
