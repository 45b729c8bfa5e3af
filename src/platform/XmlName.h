#pragma once

#include <QHashFunctions>
#include <QString>

// A namespace-qualified XML name, as the service description names its
// elements and types.
struct XmlName {
    QString ns;
    QString local;

    bool isEmpty() const { return local.isEmpty(); }
    QString toString() const {
        return ns.isEmpty() ? local : QLatin1Char('{') + ns + QLatin1Char('}') + local;
    }
    friend bool operator==(const XmlName& a, const XmlName& b) { return a.ns == b.ns && a.local == b.local; }
    friend bool operator!=(const XmlName& a, const XmlName& b) { return !(a == b); }
    friend size_t qHash(const XmlName& n, size_t seed = 0) { return qHashMulti(seed, n.ns, n.local); }
};
