#include "handler/ServerAnswer.h"

#include "platform/XmlElements.h"

QString ServerAnswer::text(const XmlElement& parent, const QString& name) {
    const QString value = XmlElements::childText(parent, name);
    return value.isNull() ? QStringLiteral("") : value;
}

int ServerAnswer::integer(const XmlElement& parent, const QString& name) {
    bool ok = false;
    const int value = text(parent, name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

QList<XmlElement> ServerAnswer::items(const XmlElement& parent, const QString& listName) {
    return XmlElements::children(XmlElements::child(parent, listName));
}
