#pragma once

#include "platform/Event.h"

#include <QString>

// An event about one cell of the grid: the activity, the element or
// discipline code and the slot (0 for an element) that it concerns.
class CellEvent : public Event {
public:
    CellEvent(const QString& type, bool bubbles, bool cancelable, const QString& codeActi,
              const QString& codeEle, int codeCreneau, bool enabled)
        : Event(type, bubbles, cancelable), isEnabled(enabled), m_CodeActi(codeActi), m_CodeEle(codeEle),
          m_CodeCreneau(codeCreneau) {}

    const QString& CodeActi() const { return m_CodeActi; }
    void setCodeActi(const QString& value) { m_CodeActi = value; }
    const QString& CodeEle() const { return m_CodeEle; }
    void setCodeEle(const QString& value) { m_CodeEle = value; }
    int CodeCreneau() const { return m_CodeCreneau; }
    void setCodeCreneau(int value) { m_CodeCreneau = value; }

    // Carried along for the raisers, which pass true; nothing reads it.
    bool isEnabled = false;

private:
    QString m_CodeActi;
    QString m_CodeEle;
    int m_CodeCreneau = 0;
};
