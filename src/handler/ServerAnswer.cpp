/*
 * Numbers go through text() first; list items are the named child's own child elements, found in
 * two steps.
 */
#include "handler/ServerAnswer.h"

#include "platform/WholeNumber.h"
#include "platform/XmlElements.h"

int ServerAnswer::integer(const XmlElement& parent, const QString& name) {
    return wholeNumber(text(parent, name));
}

QList<XmlElement> ServerAnswer::items(const XmlElement& parent, const QString& listName) {
    return XmlElements::children(XmlElements::child(parent, listName));
}
