#include "handler/ServerAnswer.h"

QString ServerAnswer::localName(const QDomNode& node) {
    const QString local = node.localName();
    if (!local.isEmpty())
        return local;
    // Parsed without namespace processing: the name keeps its prefix.
    const QString name = node.nodeName();
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QDomElement ServerAnswer::child(const QDomElement& parent, const QString& name) {
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (localName(e) == name)
            return e;
    return QDomElement();
}

QString ServerAnswer::text(const QDomElement& parent, const QString& name) {
    const QString value = child(parent, name).text();
    return value.isNull() ? QStringLiteral("") : value;
}

int ServerAnswer::integer(const QDomElement& parent, const QString& name) {
    bool ok = false;
    const int value = text(parent, name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

QList<QDomElement> ServerAnswer::items(const QDomElement& parent, const QString& listName) {
    QList<QDomElement> list;
    for (QDomElement e = child(parent, listName).firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        list.append(e);
    return list;
}
