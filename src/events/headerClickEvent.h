#pragma once

#include "platform/Event.h"

#include <QPointer>
#include <QString>

class QPushButton;

// A column's select-all ("headerClick"): the screen marks every child shown
// present (allSelected) or absent in that column and relabels the button it
// carries. Neither bubbles nor can be cancelled.
class headerClickEvent : public Event {
public:
    static inline const QString ENABLE_CHANGED = QStringLiteral("headerClick");

    headerClickEvent(const QString& type, int indice, const QString& activite, const QString& element,
                     int creneau, bool allSelected, QPushButton* obj, bool isEnabled)
        : Event(type, false, false), indice(indice), _activite(activite), _element(element),
          _creneau(creneau), allSelected(allSelected), obj(obj), isEnabled(isEnabled) {}

    int indice;
    QString _activite;
    QString _element;
    int _creneau;
    bool allSelected;
    // The select-all button tapped; null once it is gone.
    QPointer<QPushButton> obj;
    bool isEnabled;

    std::unique_ptr<Event> clone() const override { return std::make_unique<headerClickEvent>(*this); }
};
