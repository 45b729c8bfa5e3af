/*
 * Carries an hour and the side it belongs to, with the codes of its cell, as a bubbling,
 * cancelable event that can be copied and printed.
 */
#include "events/HoraireChangeEvent.h"

HoraireChangeEvent::HoraireChangeEvent(const QString& type, const QDateTime& heure, int typeHeure,
                                       const QString& codeActi, const QString& codeEle, int codeCreneau,
                                       bool isEnabled)
    : CellEvent(type, true, true, codeActi, codeEle, codeCreneau, isEnabled), m_heure(heure),
      m_typeHeure(typeHeure) {}

std::unique_ptr<Event> HoraireChangeEvent::clone() const {
    return std::make_unique<HoraireChangeEvent>(type(), m_heure, m_typeHeure, CodeActi(), CodeEle(),
                                                CodeCreneau(), isEnabled);
}

QString HoraireChangeEvent::toString() const {
    // The date is printed too, though it does not count. A null hour gives heure="". Each arg call
    // fills the lowest markers left, so the calls must keep the order of %1 to %6.
    return QStringLiteral("[HoraireChangeEvent type=\"%1\" heure=\"%2\" typeHeure=%3 CodeActi=\"%4\" "
                          "CodeEle=\"%5\" CodeCreneau=%6]")
        .arg(type(), m_heure.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .arg(m_typeHeure)
        .arg(CodeActi(), CodeEle())
        .arg(CodeCreneau());
}
