/*
 * Keeps the tick of a check box and the entered indicator in step, whether the change comes from a
 * tap, from the hours or from the unloading. A tap either raises a question or stores, stamps and
 * saves the value, with a snapshot taken first to go back to. Presence worked out from the hours
 * goes through setSelected, which tells the screens but leaves saving to its caller.
 */
#include "model/ptgPresence.h"

#include "events/ErreurEvent.h"
#include "events/QuestionEvent.h"
#include "events/ptgChangeEvent.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "platform/Clock.h"
#include "utils/dateutils/DateUtils.h"

ptgPresence::ptgPresence() = default;

ptgPresence::ptgPresence(const ptg& source) : ptg(source) {
    // While the base constructor runs, a virtual call cannot reach this class's override, so the
    // indicator is set again here to bring the tick in line with it.
    setIndicateurReel(source.IndicateurReel());
}

ptgPresence::~ptgPresence() = default;

void ptgPresence::setIndicateurReel(const QString& value) {
    ptg::setIndicateurReel(value);
    selected = value == PRESENT || value == QLatin1String("true");
}

void ptgPresence::dechargerPointage() {
    setDateDecharg(Clock::now());
    // Has to come before the reset below, or the expected value would take "A" instead of what was
    // entered.
    setIndicateurPrevu(IndicateurReel());
    parametreHandler parametres;
    if (parametres.getParametre(QStringLiteral("PA_TYPPTG")).value_or(QString()) == QLatin1String("P"))
        setIndicateurReel(ABSENT);
}

void ptgPresence::onTap(ptgChangeEvent& event) {
    parametreHandler parametres;
    const QString mode = parametres.getParametre(QStringLiteral("PA_TYPPTG")).value_or(QString());
    // The check box has turned itself over already: the state its event
    // carries is the value asked for.
    const bool ticked = event.indice();
    const QString value = ticked ? PRESENT : ABSENT;

    // In mode "C" with "P" expected, a tap that ticks the box asks the question, while one that
    // unticks it goes on to be saved as "A".
    if (mode == QLatin1String("C") && value == IndicateurPrevu()) {
        QuestionEvent question(QStringLiteral("ptgPresenceQuestion"), QUESTION_ANNULATION, CodeActi(),
                               getSubCode(), CodeCreneau(), sharedSelf(),
                               dynamic_cast<QObject*>(event.target()), ticked, true);
        dispatchEvent(question);
        return;
    }

    const EntryState before = entryState();
    selected = ticked;
    setIndicateurReel(value);
    setDatePtg(Clock::now());
    setDateDecharg(QVariant());
    if (pointageHandler().setPointage(*this))
        return;

    // Not saved: the record, and through "ptgChange" its check box, show the
    // stored state again, and the user is told.
    restore(before);
    raiseHoraireErreur(MSG_NON_ENREGISTRE, ErreurEvent::AUCUNE_HEURE);
}

ptg::EntryState ptgPresence::entryState() const {
    EntryState state = ptg::entryState();
    state.selected = selected;
    return state;
}

void ptgPresence::restore(const EntryState& state) {
    ptg::restore(state);
    selected = state.selected;
    ptgChangeEvent back(ptgChangeEvent::ENABLE_CHANGED, selected, CodeActi(), getSubCode(), CodeCreneau(),
                        true);
    dispatchEvent(back);
}

void ptgPresence::setSelected(bool value) {
    setIndicateurReel(value ? PRESENT : ABSENT);
    selected = value;
    ptgChangeEvent change(ptgChangeEvent::ENABLE_CHANGED, value, CodeActi(), getSubCode(), CodeCreneau(),
                          true);
    dispatchEvent(change);
}

namespace {
// An hour number moved by some minutes on the clock, wrapping around midnight.
int shiftedHourNumber(int hourNumber, int minutes) {
    const int dayMinutes = 24 * 60;
    int total = (hourNumber / 100) * 60 + hourNumber % 100 + minutes;
    // The remainder of a negative number is negative in C++, hence the added day: 5 (00:05) less
    // 15 minutes gives -10, then 1430, returned as 2350.
    total = ((total % dayMinutes) + dayMinutes) % dayMinutes;
    return (total / 60) * 100 + total % 60;
}
} // namespace

void ptgPresence::calculerIndicateurPrescence() {
    // No bound (0) leaves that side open: any set departure, any arrival.
    const int lower = Lsheudeb() == 0 ? 0 : shiftedHourNumber(Lsheudeb(), DELTA_PAVUN);
    const int upper = Lsheufin() == 0 ? 2400 : shiftedHourNumber(Lsheufin(), -DELTA_PAVUN);
    const int fin = DateUtils::getHeureToInt(heureFin());
    const int debut = DateUtils::getHeureToInt(heureDebut());
    // For a slot from 900 to 1630 the limits are 915 and 1615, both excluded: arrival 1000 with
    // departure 1100 is present, but a departure at 915 is absent.
    setSelected(fin > lower && debut < upper);
}
