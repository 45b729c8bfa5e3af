#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

// Reading the fields of a record of a server answer. Fields are child elements
// found by their local name, whatever namespace prefix the server put on them,
// in a document read with or without namespace processing. A missing field
// reads as the empty text, never as an error.
class ServerAnswer {
public:
    ServerAnswer() = delete;

    static QString localName(const QDomNode& node);
    // The first child element of that name, or a null element.
    static QDomElement child(const QDomElement& parent, const QString& name);
    // The text of that child; the empty text (never a null text) when it is absent or empty.
    static QString text(const QDomElement& parent, const QString& name);
    // The child's text read as a whole number; 0 when it is absent, empty or not a number.
    static int integer(const QDomElement& parent, const QString& name);
    // The items of a list field: the child elements of the child of that name, in document order.
    static QList<QDomElement> items(const QDomElement& parent, const QString& listName);
};
