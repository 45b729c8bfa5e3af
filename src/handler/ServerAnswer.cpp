#include "handler/ServerAnswer.h"

#include "platform/WholeNumber.h"
#include "platform/XmlElements.h"

QString ServerAnswer::text(const QDomElement& parent, const QString& name) {
    const QString value = XmlElements::childText(parent, name);
    return value.isNull() ? QStringLiteral("") : value;
}

int ServerAnswer::integer(const QDomElement& parent, const QString& name) {
    return wholeNumber(text(parent, name));
}

QList<QDomElement> ServerAnswer::items(const QDomElement& parent, const QString& listName) {
    return XmlElements::children(XmlElements::child(parent, listName));
}
