#pragma once

#include "platform/WsdlDescription.h"
#include "platform/XmlTree.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// SOAP 1.1 envelopes of the client: the request of a document/literal
// wrapped operation, written as the description's schema orders and
// qualifies its elements, and the reading of an answer's body.
class SoapEnvelope {
public:
    static inline const QString kEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

    // The arguments fill the input wrapper's child elements: by position, or
    // by name. A value is a QVariantMap for a record (keys are the element
    // names), a QVariantList for a list (a wrapper element or repeated
    // elements, as the schema declares), or a simple value (QDateTime and
    // QDate travel in UTC, bool as true/false). Elements the schema does not
    // declare are left out; without a schema, map keys are written in order.
    static QByteArray request(const WsdlDescription& description, const WsdlDescription::Operation& operation,
                              const QVariantList& positional, const QVariantMap& named);

    // The text of a simple value for an xsd built-in type.
    static QString simpleText(const QVariant& value, const QString& xsdType);

    struct Fault {
        bool present = false;
        QString code, string, detail;
    };
    // The first element of the body of an envelope, or a null element.
    static XmlElement bodyContent(const XmlElement& root);
    static Fault fault(const XmlElement& root);
    static bool isEnvelope(const XmlElement& root);
};
