#pragma once

#include "platform/Event.h"

#include <QtGlobal>

// Progress of a long piece of work: "progress", an amount done out of a total
// (0 when the total is not known). Bubbles and can be cancelled, as the
// platform's own progress events do.
class ProgressEvent : public Event {
public:
    static inline const QString PROGRESS = QStringLiteral("progress");

    ProgressEvent(qint64 bytesLoaded, qint64 bytesTotal, const QString& type = PROGRESS)
        : Event(type, true, true), m_bytesLoaded(bytesLoaded), m_bytesTotal(bytesTotal) {}

    qint64 bytesLoaded() const { return m_bytesLoaded; }
    qint64 bytesTotal() const { return m_bytesTotal; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<ProgressEvent>(*this); }
    QString toString() const override {
        return QStringLiteral("[ProgressEvent type=\"%1\" bytesLoaded=%2 bytesTotal=%3]")
            .arg(type())
            .arg(m_bytesLoaded)
            .arg(m_bytesTotal);
    }

private:
    qint64 m_bytesLoaded;
    qint64 m_bytesTotal;
};
