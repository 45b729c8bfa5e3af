/*
 * Resolves a QName value at an element: "tns:Type" splits at the colon, "Type" takes the default
 * namespace.
 */
#include "platform/XmlElements.h"

XmlName XmlElements::resolve(const XmlElement& context, const QString& qname) {
    const QString value = qname.trimmed();
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {namespaceOf(context, QString()), value};
    return {namespaceOf(context, value.left(colon)), value.mid(colon + 1)};
}
