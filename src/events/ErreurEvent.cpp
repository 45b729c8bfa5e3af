/*
 * Carries the refusal of an hour up from a cell, as a bubbling, cancelable event that can be
 * copied whole and printed.
 */
#include "events/ErreurEvent.h"

ErreurEvent::ErreurEvent(const QString& type, const QString& msgErreur, int typeHeure,
                         const QString& codeActi, const QString& codeEle, int codeCreneau, bool isEnabled)
    : CellEvent(type, true, true, codeActi, codeEle, codeCreneau, isEnabled), m_msgErreur(msgErreur),
      m_typeHeure(typeHeure) {}

std::unique_ptr<Event> ErreurEvent::clone() const {
    // isEnabled must be passed on, as the parameter defaults to false. An empty message stays
    // empty in the copy, so it keeps its special meaning.
    return std::make_unique<ErreurEvent>(type(), m_msgErreur, m_typeHeure, CodeActi(), CodeEle(),
                                         CodeCreneau(), isEnabled);
}

QString ErreurEvent::toString() const {
    return QStringLiteral(
               "[ErreurEvent type=\"%1\" msgErreur=\"%2\" typeHeure=%3 CodeActi=\"%4\" CodeEle=\"%5\" "
               "CodeCreneau=%6]")
        .arg(type(), m_msgErreur)
        .arg(m_typeHeure)
        .arg(CodeActi(), CodeEle())
        .arg(CodeCreneau());
}
