#pragma once

#include "model/ptg.h"

// The record of a sub-item of kind "O": an arrival and a departure hour.
class ptgHoraire : public ptg {
public:
    ptgHoraire();
    // See ptg(const ptg&); ptgAuto is not copied.
    explicit ptgHoraire(const ptg& source);
    ptgHoraire(const ptgHoraire& source) : ptgHoraire(static_cast<const ptg&>(source)) {}
    ~ptgHoraire() override;

    // Which hours the sub-item enters ("", "F" or "O"), as the asynchronous
    // reader delivers it; empty for a record of the synchronous reader.
    const QString& ptgAuto() const { return m_ptgAuto; }
    void setPtgAuto(const QString& value) { m_ptgAuto = value; }

    // Sent: unload stamp now, the expected value takes the entered one and
    // the planned hours take the entered ones, which stay.
    void dechargerPointage() override;

    bool isSelected() const { return IndicateurReel() == PRESENT; }

    // The hours kind sets the entered indicator from the hours, runs the base
    // rules, stamps and saves a second time and tells "ptgHoraireChange"
    // again; a refused hour is replaced by the nearest one the base rules
    // take (the departure less one minute, the arrival plus one minute),
    // which is saved before the message is raised.
    void setHeureDebut(const QDateTime& value) override;
    void setHeureFin(const QDateTime& value) override;

private:
    QString m_ptgAuto;
};
