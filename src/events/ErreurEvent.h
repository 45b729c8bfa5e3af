#pragma once

#include "events/CellEvent.h"

// An hour was refused ("ptgHoraireErreur"). The message is shown to the user;
// an empty message asks the grid row to open the time selector instead.
// Bubbles, cancelable.
class ErreurEvent : public CellEvent {
public:
    // typeHeure of a message that concerns neither hour (an entry that could not be saved).
    static constexpr int AUCUNE_HEURE = -1;

    ErreurEvent(const QString& type, const QString& msgErreur, int typeHeure, const QString& codeActi,
                const QString& codeEle, int codeCreneau, bool isEnabled = false);

    const QString& msgErreur() const { return m_msgErreur; }
    void setMsgErreur(const QString& value) { m_msgErreur = value; }
    int typeHeure() const { return m_typeHeure; }
    void setTypeHeure(int value) { m_typeHeure = value; }

    std::unique_ptr<Event> clone() const override;
    QString toString() const override;

private:
    QString m_msgErreur;
    int m_typeHeure;
};
