/*
 * Carries a presence change and the codes of its cell to the listeners of its dispatcher alone,
 * since both flags given to CellEvent are false.
 */
#include "events/ptgChangeEvent.h"

ptgChangeEvent::ptgChangeEvent(const QString& type, bool indice, const QString& codeActi,
                               const QString& codeEle, int codeCreneau, bool isEnabled)
    : CellEvent(type, false, false, codeActi, codeEle, codeCreneau, isEnabled), m_indice(indice) {}

std::unique_ptr<Event> ptgChangeEvent::clone() const {
    return std::make_unique<ptgChangeEvent>(type(), m_indice, CodeActi(), CodeEle(), CodeCreneau(),
                                            isEnabled);
}

QString ptgChangeEvent::toString() const {
    // The four texts fill %1 to %4 in one pass, which leaves %5 for the number.
    return QStringLiteral(
               "[ptgChangeEvent type=\"%1\" indice=%2 CodeActi=\"%3\" CodeEle=\"%4\" CodeCreneau=%5]")
        .arg(type(), m_indice ? QStringLiteral("true") : QStringLiteral("false"), CodeActi(), CodeEle())
        .arg(CodeCreneau());
}
