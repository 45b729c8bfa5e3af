#pragma once

#include "events/CellEvent.h"

// The time selector's undo or remove of a cell's hour ("DateSelectorRetour");
// the grid row applies it to its records. Bubbles, cancelable.
class DateSelectorEvent : public CellEvent {
public:
    static inline const QString RETOUR = QStringLiteral("DateSelectorRetour");
    static constexpr int UNDO = 0;
    static constexpr int REMOVE = 1;

    DateSelectorEvent(const QString& type, int typeRetour, int typeHeure, const QString& codeActi,
                      const QString& codeEle, int codeCreneau);

    int typeRetour() const { return m_typeRetour; }
    void setTypeRetour(int value) { m_typeRetour = value; }
    int typeHeure() const { return m_typeHeure; }
    void setTypeHeure(int value) { m_typeHeure = value; }

    std::unique_ptr<Event> clone() const override;
    QString toString() const override;

private:
    int m_typeRetour;
    int m_typeHeure;
};
