#pragma once

#include "events/CellEvent.h"

#include <QDateTime>

// An hour was entered on a cell ("ptgHoraireClick") or stored by a record
// ("ptgHoraireChange"). A null hour clears it; only its time of day counts.
// Bubbles, cancelable.
class HoraireChangeEvent : public CellEvent {
public:
    static constexpr int DEBUT = 0; // the arrival
    static constexpr int FIN = 1;   // the departure

    HoraireChangeEvent(const QString& type, const QDateTime& heure, int typeHeure, const QString& codeActi,
                       const QString& codeEle, int codeCreneau, bool isEnabled = false);

    const QDateTime& heure() const { return m_heure; }
    void setHeure(const QDateTime& value) { m_heure = value; }
    int typeHeure() const { return m_typeHeure; }
    void setTypeHeure(int value) { m_typeHeure = value; }

    std::unique_ptr<Event> clone() const override;
    QString toString() const override;

private:
    QDateTime m_heure;
    int m_typeHeure;
};
