#pragma once

#include "platform/XmlName.h"
#include "platform/XmlSchema.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// A WSDL 1.1 service description as the SOAP client reads it: the endpoint
// of its first SOAP 1.1 port, the target namespace, each operation with its
// soapAction, style and input and output elements, and the schemas.
class WsdlDescription {
public:
    static inline const QString kWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
    static inline const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

    struct Operation {
        QString name;
        QString soapAction;
        QString style; // "document" or "rpc"
        QString inputUse;
        QString outputUse;
        XmlName inputElement; // document style: the element of the input message's part
        XmlName outputElement;
        bool isDocumentLiteral() const {
            return style == QLatin1String("document") && inputUse != QLatin1String("encoded") &&
                   outputUse != QLatin1String("encoded") && !inputElement.isEmpty();
        }
    };

    // False, with the reason, when the text is not a WSDL 1.1 description
    // holding a SOAP 1.1 port with an address.
    bool parse(const QByteArray& text, QString* error = nullptr);

    QString targetNamespace() const { return m_targetNamespace; }
    QUrl endpoint() const { return m_endpoint; }
    QString serviceName() const { return m_service; }
    const QList<Operation>& operations() const { return m_operations; }
    const Operation* operation(const QString& name) const;
    const XmlSchema& schema() const { return m_schema; }

private:
    QString m_targetNamespace;
    QString m_service;
    QUrl m_endpoint;
    QList<Operation> m_operations;
    XmlSchema m_schema;
};
