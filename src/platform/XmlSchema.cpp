/*
 * Builds lookup tables from XML schema declarations and answers questions about them. addSchema()
 * walks the top-level declarations of one schema, and the read functions descend into nested
 * groups and anonymous types. finish() then puts the elements of base types into the types that
 * extend them and gives a type to elements declared by reference, which needs all the schemas to
 * be in. Lookups of elements and complex types return pointers into the tables, null for an
 * unknown name, good only while the tables stay unchanged.
 */
#include "platform/XmlSchema.h"

#include "platform/XmlElements.h"

namespace {
bool isXsd(const XmlElement& e, const char* local) {
    const XmlName n = XmlElements::nameOf(e);
    return n.ns == XmlSchema::kXsd && n.local == QLatin1String(local);
}

// Gives -1 for "unbounded", and the fallback when the attribute is absent or not an integer.
int occurs(const XmlElement& e, const char* attribute, int fallback) {
    if (!e.hasAttribute(QLatin1String(attribute)))
        return fallback;
    const QString v = e.attribute(QLatin1String(attribute)).trimmed();
    if (v == QLatin1String("unbounded"))
        return -1;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : fallback;
}

XmlName builtin(const char* local) {
    return {XmlSchema::kXsd, QLatin1String(local)};
}
} // namespace

// A "#" cannot occur in an XML name, so the made-up name never meets a declared one. The counter
// keeps two types of the same owner apart: owner "Order.item" gives "#Order.item.1" if it is the
// first.
XmlName XmlSchema::anonymousName(const QString& tns, const QString& owner) {
    return {tns, QStringLiteral("#%1.%2").arg(owner).arg(++m_anonymous)};
}

void XmlSchema::addSchema(const XmlElement& schema) {
    const QString tns = schema.attribute(QStringLiteral("targetNamespace"));
    const bool qualified =
        schema.attribute(QStringLiteral("elementFormDefault")) == QLatin1String("qualified");
    for (XmlElement e = schema.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString name = e.attribute(QStringLiteral("name"));
        if (isXsd(e, "complexType") && !name.isEmpty()) {
            readComplexType(e, {tns, name}, tns, qualified);
        } else if (isXsd(e, "simpleType") && !name.isEmpty()) {
            // Stores one step of the derivation only; builtinOf() follows the chain.
            m_simple.insert({tns, name}, readSimpleType(e));
        } else if (isXsd(e, "element") && !name.isEmpty()) {
            Particle p = readElement(e, tns, qualified, name, true);
            m_elements.insert(p.element, p);
        }
    }
}

// Gives the type a restriction is based on, going into an inline simpleType when no base is named.
// A list or a union has no restriction child and ends as "string".
XmlName XmlSchema::readSimpleType(const XmlElement& e) {
    for (XmlElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (isXsd(c, "restriction")) {
            if (c.hasAttribute(QStringLiteral("base")))
                return XmlElements::resolve(c, c.attribute(QStringLiteral("base")));
            const XmlElement inner = c.firstChildElement();
            if (!inner.isNull() && isXsd(inner, "simpleType"))
                return readSimpleType(inner);
        }
    }
    return builtin("string");
}

XmlSchema::Particle XmlSchema::readElement(const XmlElement& e, const QString& tns, bool qualified,
                                           const QString& owner, bool global) {
    Particle p;
    // Occurrence limits belong to the place where an element is used, so a global declaration
    // keeps 1 and 1.
    p.minOccurs = global ? 1 : occurs(e, "minOccurs", 1);
    p.maxOccurs = global ? 1 : occurs(e, "maxOccurs", 1);
    p.nillable = e.attribute(QStringLiteral("nillable")) == QLatin1String("true");
    // The referred element may not have been read yet. The type stays empty, which is the mark
    // finish() looks for.
    if (e.hasAttribute(QStringLiteral("ref"))) {
        p.element = XmlElements::resolve(e, e.attribute(QStringLiteral("ref")));
        return p;
    }
    const QString name = e.attribute(QStringLiteral("name"));
    const QString form = e.attribute(QStringLiteral("form"));
    // A global element is always in the target namespace. A local one follows its own form
    // attribute, or the default of the schema when it has none.
    const bool isQualified = global || (form.isEmpty() ? qualified : form == QLatin1String("qualified"));
    p.element = {isQualified ? tns : QString(), name};
    if (e.hasAttribute(QStringLiteral("type"))) {
        p.type = XmlElements::resolve(e, e.attribute(QStringLiteral("type")));
        return p;
    }
    for (XmlElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (isXsd(c, "complexType")) {
            // The inline type is stored in m_complex under a made-up name, so users look it up
            // like a named type.
            p.type = anonymousName(tns, owner + QLatin1Char('.') + name);
            readComplexType(c, p.type, tns, qualified);
            return p;
        }
        if (isXsd(c, "simpleType")) {
            p.type = readSimpleType(c);
            return p;
        }
    }
    p.type = builtin("anyType");
    return p;
}

// Flattens nested groups into one list in document order. Anything inside a choice becomes
// optional, at any depth below it: a sequence of a and a choice of b and c gives a with its own
// minimum, then b and c with minimum 0.
void XmlSchema::readParticles(const XmlElement& group, QList<Particle>& out, const QString& tns,
                              bool qualified, const QString& owner, bool optional) {
    const bool isChoice = isXsd(group, "choice");
    const int groupMax = occurs(group, "maxOccurs", 1);
    for (XmlElement c = group.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (isXsd(c, "element")) {
            Particle p = readElement(c, tns, qualified, owner, false);
            if (optional || isChoice)
                p.minOccurs = 0;
            // A repeated group repeats its elements, and the flat list keeps no count for the
            // group: a maxOccurs of 5 on the sequence makes each direct element unbounded.
            if (groupMax != 1)
                p.maxOccurs = -1;
            out.append(p);
        } else if (isXsd(c, "sequence") || isXsd(c, "choice") || isXsd(c, "all")) {
            readParticles(c, out, tns, qualified, owner, optional || isChoice);
        }
    }
}

void XmlSchema::readComplexType(const XmlElement& e, const XmlName& name, const QString& tns,
                                bool qualified) {
    ComplexType type;
    type.name = name;
    for (XmlElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (isXsd(c, "sequence") || isXsd(c, "all") || isXsd(c, "choice")) {
            readParticles(c, type.particles, tns, qualified, name.local, false);
        } else if (isXsd(c, "simpleContent")) {
            // The type holds text and perhaps attributes, no child elements; the flag makes
            // isSimple() true for it.
            type.simpleContent = true;
        } else if (isXsd(c, "complexContent")) {
            for (XmlElement d = c.firstChildElement(); !d.isNull(); d = d.nextSiblingElement()) {
                if (!isXsd(d, "extension") && !isXsd(d, "restriction"))
                    continue;
                // Only noted here, since the base may be declared further on. A restriction is not
                // noted: it states its content in full, and adding the base would double the
                // elements.
                if (isXsd(d, "extension") && d.hasAttribute(QStringLiteral("base")))
                    m_extensions.append({name, XmlElements::resolve(d, d.attribute(QStringLiteral("base")))});
                for (XmlElement g = d.firstChildElement(); !g.isNull(); g = g.nextSiblingElement())
                    if (isXsd(g, "sequence") || isXsd(g, "all") || isXsd(g, "choice"))
                        readParticles(g, type.particles, tns, qualified, name.local, false);
            }
        }
    }
    m_complex.insert(name, type);
}

void XmlSchema::finish() {
    // A derived type holds its base's elements first; bases may be
    // extensions themselves, in any order of declaration.
    QList<Pending> pending = m_extensions;
    // Emptied so that a second finish() does not put the same base elements in front again.
    m_extensions.clear();
    // Each round settles the types whose base is no longer waiting. With C extending B and B
    // extending A, the first round completes B and the second C, which thus gets the elements of
    // A, B and C in that order. The limit ends the loop when types extend each other in a circle.
    for (int round = 0; round < 16 && !pending.isEmpty(); ++round) {
        QList<Pending> later;
        for (const Pending& p : pending) {
            bool baseDone = true;
            for (const Pending& q : pending)
                if (q.type == p.base)
                    baseDone = false;
            if (!baseDone) {
                later.append(p);
                continue;
            }
            auto derived = m_complex.find(p.type);
            const auto base = m_complex.constFind(p.base);
            // A derived type whose base is unknown keeps just its own elements.
            if (derived != m_complex.end() && base != m_complex.constEnd())
                derived->particles = base->particles + derived->particles;
        }
        pending = later;
    }
    // Elements given by reference take the type of the global element.
    for (auto it = m_complex.begin(); it != m_complex.end(); ++it)
        for (Particle& p : it->particles)
            if (p.type.isEmpty())
                if (const Particle* global = element(p.element))
                    p.type = global->type;
}

const XmlSchema::Particle* XmlSchema::element(const XmlName& globalElement) const {
    const auto it = m_elements.constFind(globalElement);
    return it == m_elements.constEnd() ? nullptr : &it.value();
}

const XmlSchema::ComplexType* XmlSchema::complexType(const XmlName& type) const {
    const auto it = m_complex.constFind(type);
    return it == m_complex.constEnd() ? nullptr : &it.value();
}

// Compares the local name alone, so qualified and unqualified children are both found; the first
// match wins.
const XmlSchema::Particle* XmlSchema::particle(const XmlName& type, const QString& localName) const {
    const ComplexType* t = complexType(type);
    if (!t)
        return nullptr;
    for (const Particle& p : t->particles)
        if (p.element.local == localName)
            return &p;
    return nullptr;
}

// Null unless the type has exactly one child element and that one can repeat.
const XmlSchema::Particle* XmlSchema::listItem(const XmlName& type) const {
    const ComplexType* t = complexType(type);
    if (!t || t->particles.size() != 1 || !t->particles.first().repeated())
        return nullptr;
    return &t->particles.first();
}

// anyType is the one built-in name left out, as it may hold elements.
bool XmlSchema::isSimple(const XmlName& type) const {
    if (type.ns == kXsd)
        return type.local != QLatin1String("anyType");
    return m_simple.contains(type) || (complexType(type) && complexType(type)->simpleContent);
}

// Follows the stored bases until a built-in type: a type "ShortCode" based on "Code", itself based
// on xs:int, gives xs:int. An unknown name, a complex type or a chain still unfinished after 16
// steps gives "string".
XmlName XmlSchema::builtinOf(const XmlName& type) const {
    XmlName t = type;
    for (int depth = 0; depth < 16 && t.ns != kXsd; ++depth) {
        const auto it = m_simple.constFind(t);
        if (it == m_simple.constEnd())
            return builtin("string");
        t = it.value();
    }
    return t.ns == kXsd ? t : builtin("string");
}
