#pragma once

#include "platform/XmlName.h"

#include "platform/XmlTree.h"
#include <QHash>
#include <QList>

// What the SOAP layer needs of the XML schemas of a service description:
// the global elements, the complex types with their child elements in order
// (extensions flattened, anonymous types named), and the simple types.
class XmlSchema {
public:
    static inline const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

    struct Particle {
        XmlName element; // the name on the wire: no namespace when unqualified
        XmlName type;
        int minOccurs = 1;
        int maxOccurs = 1; // -1: unbounded
        bool nillable = false;
        bool repeated() const { return maxOccurs != 1; }
    };
    struct ComplexType {
        XmlName name;
        QList<Particle> particles;
        bool simpleContent = false;
    };

    // Reads one xs:schema element of a document parsed without namespace
    // processing (the prefixes of QName values are resolved from its xmlns
    // attributes). Call finish() once every schema is in.
    void addSchema(const XmlElement& schema);
    void finish();

    const Particle* element(const XmlName& globalElement) const;
    const ComplexType* complexType(const XmlName& type) const;
    // The child element of a complex type with that local name.
    const Particle* particle(const XmlName& type, const QString& localName) const;
    // A list type holds one repeated child element, one per item.
    const Particle* listItem(const XmlName& type) const;
    bool isSimple(const XmlName& type) const;
    // The built-in type a simple type derives from ("string" for lists and unions).
    XmlName builtinOf(const XmlName& type) const;

private:
    struct Pending {
        XmlName type;
        XmlName base;
    };
    void readComplexType(const XmlElement& e, const XmlName& name, const QString& tns, bool qualified);
    void readParticles(const XmlElement& group, QList<Particle>& out, const QString& tns, bool qualified,
                       const QString& owner, bool optional);
    Particle readElement(const XmlElement& e, const QString& tns, bool qualified, const QString& owner,
                         bool global);
    XmlName readSimpleType(const XmlElement& e);
    XmlName anonymousName(const QString& tns, const QString& owner);

    QHash<XmlName, ComplexType> m_complex;
    QHash<XmlName, XmlName> m_simple;
    QHash<XmlName, Particle> m_elements;
    QList<Pending> m_extensions;
    int m_anonymous = 0;
};
