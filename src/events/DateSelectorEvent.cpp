/*
 * Carries an undo or a removal of an hour, as a bubbling, cancelable event whose copy and log text
 * are built from its own fields and the cell codes held by CellEvent.
 */
#include "events/DateSelectorEvent.h"

DateSelectorEvent::DateSelectorEvent(const QString& type, int typeRetour, int typeHeure,
                                     const QString& codeActi, const QString& codeEle, int codeCreneau)
    : CellEvent(type, true, true, codeActi, codeEle, codeCreneau, false), m_typeRetour(typeRetour),
      m_typeHeure(typeHeure) {}

std::unique_ptr<Event> DateSelectorEvent::clone() const {
    auto copy = std::make_unique<DateSelectorEvent>(type(), m_typeRetour, m_typeHeure, CodeActi(), CodeEle(),
                                                    CodeCreneau());
    // The constructor has no isEnabled parameter and starts it at false, so a copy would lose a
    // true value without this line.
    copy->isEnabled = isEnabled;
    return copy;
}

QString DateSelectorEvent::toString() const {
    return QStringLiteral("[DateSelectorEvent type=\"%1\" typeRetour=%2 typeHeure=%3 CodeActi=\"%4\" "
                          "CodeEle=\"%5\" CodeCreneau=%6]")
        .arg(type())
        .arg(m_typeRetour)
        .arg(m_typeHeure)
        .arg(CodeActi(), CodeEle())
        .arg(CodeCreneau());
}
