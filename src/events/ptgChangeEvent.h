#pragma once

#include "events/CellEvent.h"

// A presence changed: a check box was turned over ("ptgButtonClick") or a
// record was ticked or unticked ("ptgChange"). It neither bubbles nor can be
// cancelled.
class ptgChangeEvent : public CellEvent {
public:
    static inline const QString ENABLE_CHANGED = QStringLiteral("ptgChange");

    ptgChangeEvent(const QString& type, bool indice, const QString& codeActi, const QString& codeEle,
                   int codeCreneau, bool isEnabled = false);

    bool indice() const { return m_indice; }
    void setIndice(bool value) { m_indice = value; }

    std::unique_ptr<Event> clone() const override;
    QString toString() const override;

private:
    bool m_indice;
};
