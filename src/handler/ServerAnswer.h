#pragma once

#include "platform/XmlTree.h"

#include <QList>
#include <QString>

// Reading the fields of a record of a server answer, for the stores that
// write them. Fields are child elements found by their local name, whatever
// namespace prefix the server put on them (XmlElements). A missing field
// reads as the empty text, never as an error.
class ServerAnswer {
public:
    ServerAnswer() = delete;

    // The text of that child; the empty text (never a null text, which would
    // be bound as NULL) when it is absent or empty.
    static QString text(const XmlElement& parent, const QString& name) {
        QString value = parent.fieldText(name);
        if (value.isNull())
            value = QStringLiteral("");
        return value;
    }
    // The child's text read as a whole number (wholeNumber); 0 when it is absent, empty or not a number.
    static int integer(const XmlElement& parent, const QString& name);
    // The items of a list field: the child elements of the child of that name, in document order.
    static QList<XmlElement> items(const XmlElement& parent, const QString& listName);
};
