/*
 * Answers questions about a parsed document held in flat arrays, where nodes, texts and names
 * refer to each other by position and -1 stands for none. While the document is built, intern()
 * gives each distinct string an id and buildIndex() sorts a node's children by name id. Afterwards
 * a handle's child lookups go through findChild() to childNamed(), which remembers for a name its
 * id and the index position found last. These remembered answers sit in a mutable cache inside the
 * tree, so even const reads change shared state and one tree must not be read from several threads
 * at once.
 */
#include "platform/XmlTree.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <iterator>

XmlElement XmlTree::root() const {
    if (m_nodes.empty())
        return {};
    return XmlElement(shared_from_this(), 0);
}

// Ids are positions in m_strings. Position 0 holds the empty name from the start, so the first
// real string gets 1, and callers can treat an id above 0 as a string that exists.
int XmlTree::intern(QStringView s) {
    if (s.isEmpty())
        return 0;
    const auto it = m_ids.constFind(s);
    if (it != m_ids.constEnd())
        return it.value();
    const int id = static_cast<int>(m_strings.size());
    m_strings.push_back(s.toString());
    // The key has to view the stored copy: the characters behind s may belong to a temporary of
    // the caller and be gone after this call.
    m_ids.insert(QStringView(m_strings.back()), id);
    return id;
}

int XmlTree::find(QStringView s) const {
    if (s.isEmpty())
        return 0;
    return m_ids.value(s, -1);
}

// A hit needs the same address and length, so no characters are compared; an equal text stored
// elsewhere is a miss and takes an entry of its own. A name not found is remembered too, with id
// -1, which holds only as long as nothing is interned after the first lookup.
XmlTree::Looked& XmlTree::lookedUp(const QString& s) const {
    Looked* set = m_looked + setOf(s);
    for (Looked* looked = set; looked < set + 2; ++looked)
        if (looked->name.constData() == s.constData() && looked->name.size() == s.size())
            return *looked;
    // The older of the two goes.
    set[1] = std::move(set[0]);
    set[0] = {s, find(s)};
    return set[0];
}

int XmlTree::findName(const QString& s) const {
    return s.isEmpty() ? 0 : lookedUp(s).id;
}

int XmlTree::entryOf(int node, int name) const {
    const Node& n = m_nodes[static_cast<size_t>(node)];
    // A binary search over the node's entries, sorted by name id.
    size_t low = size_t(n.index), high = size_t(n.index) + size_t(n.indexCount);
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (m_index[middle].name < name)
            low = middle + 1;
        else
            high = middle;
    }
    return low < size_t(n.index) + size_t(n.indexCount) && m_index[low].name == name ? int(low) - n.index
                                                                                     : -1;
}

int XmlTree::childOf(int node, int name) const {
    const int entry = entryOf(node, name);
    return entry < 0 ? -1 : m_index[size_t(m_nodes[static_cast<size_t>(node)].index + entry)].child;
}

inline int XmlTree::childNamed(int node, const QString& name) const {
    // The usual case, in a few steps: the name a record's reader asked last
    // in its set, no element's name or asked last of a node of that shape.
    // (A set never holds the empty name: one not filled answers -1 for it,
    // which is right, as no element bears it.)
    const Looked* set = m_looked + setOf(name);
    for (const Looked* looked = set; looked < set + 2; ++looked) {
        if (looked->name.constData() != name.constData() || looked->name.size() != name.size())
            continue;
        if (looked->id < 0)
            return -1;
        const Node& n = m_nodes[static_cast<size_t>(node)];
        // Equal shapes mean the same child names at the same index positions, so the remembered
        // entry fits this node without a search; only the child it points to differs. An entry of
        // -1 is an answer too: nodes of this shape lack the field.
        if (n.shape >= 0 && n.shape == looked->shape)
            return looked->entry < 0 ? -1 : m_index[size_t(n.index + looked->entry)].child;
        break;
    }
    return lookUpChild(node, name);
}

int XmlTree::lookUpChild(int node, const QString& name) const {
    if (name.isEmpty())
        return childOf(node, 0);
    Looked& looked = lookedUp(name);
    if (looked.id < 0)
        return -1;
    const Node& n = m_nodes[static_cast<size_t>(node)];
    // A node of more than 32 children has an index layout of its own, so it is searched each time
    // and the position kept for the last shape is left alone.
    if (n.shape < 0)
        return childOf(node, looked.id);
    if (looked.shape != n.shape) {
        looked.shape = n.shape;
        looked.entry = entryOf(node, looked.id);
    }
    return looked.entry < 0 ? -1 : m_index[size_t(n.index + looked.entry)].child;
}

// Has to run once the last child is linked, which is why the builder calls it at the end tag: the
// entries copy the child list as it stands. A leaf keeps indexCount 0, so lookups in it find
// nothing.
void XmlTree::buildIndex(int node) {
    // One entry per distinct child name, the first child of that name,
    // sorted by name id: a field is then a binary search away.
    Node& n = m_nodes[static_cast<size_t>(node)];
    if (n.childCount == 0)
        return;
    if (n.childCount <= 32) {
        // A record's few fields. The records of a list repeat the same
        // fields in the same order: the order found for the last node of
        // that name serves again while its children bear the same names.
        IndexEntry entries[32];
        size_t count = 0;
        for (int c = n.firstChild; c >= 0; c = m_nodes[static_cast<size_t>(c)].next)
            entries[count++] = {m_nodes[static_cast<size_t>(c)].name, c};
        // Names share slots by their id modulo 64: ids 5 and 69 replace each other's order. That
        // costs a new sort but gives no wrong answer, as the name and the whole list of child
        // names are compared.
        KnownOrder& known = m_known[static_cast<size_t>(n.name) % std::size(m_known)];
        bool same = known.name == n.name && known.names.size() == count;
        for (size_t i = 0; same && i < count; ++i)
            same = known.names[i] == entries[i].name;
        if (!same) {
            known.name = n.name;
            // A new number for each layout worked out: nodes indexed earlier keep the old one, and
            // positions remembered under it in m_looked stay right for them.
            known.shape = m_shapes++;
            known.names.resize(count);
            known.order.resize(count);
            for (size_t i = 0; i < count; ++i) {
                known.names[i] = entries[i].name;
                known.order[i] = int(i);
            }
            // Sorted by name, the first of a name first, then one of each name.
            const auto nameAt = [&](int position) { return entries[position].name; };
            // Swaps only on a strictly smaller id, so children of the same name stay in document
            // order and the unique step keeps the first. Child name ids 7, 4, 7 start as positions
            // 0, 1, 2, are sorted to 1, 0, 2 and end as 1, 0.
            for (size_t i = 1; i < count; ++i)
                for (size_t at = i; at > 0 && nameAt(known.order[at]) < nameAt(known.order[at - 1]); --at)
                    std::swap(known.order[at], known.order[at - 1]);
            known.order.erase(std::unique(known.order.begin(), known.order.end(),
                                          [&](int a, int b) { return nameAt(a) == nameAt(b); }),
                              known.order.end());
        }
        n.index = static_cast<int>(m_index.size());
        n.indexCount = static_cast<int>(known.order.size());
        n.shape = known.shape;
        for (const int position : known.order)
            m_index.push_back(entries[position]);
        return;
    }
    // The way for a node of many children. The sort has to be stable so that the first child of a
    // name comes first and survives the unique step. The shape stays -1, so no remembered position
    // is applied to this node.
    m_sorting.clear();
    for (int c = n.firstChild; c >= 0; c = m_nodes[static_cast<size_t>(c)].next)
        m_sorting.push_back({m_nodes[static_cast<size_t>(c)].name, c});
    const auto byName = [](const IndexEntry& a, const IndexEntry& b) { return a.name < b.name; };
    std::stable_sort(m_sorting.begin(), m_sorting.end(), byName);
    const auto last = std::unique(m_sorting.begin(), m_sorting.end(),
                                  [](const IndexEntry& a, const IndexEntry& b) { return a.name == b.name; });
    n.index = static_cast<int>(m_index.size());
    n.indexCount = static_cast<int>(last - m_sorting.begin());
    for (auto it = m_sorting.begin(); it != last; ++it)
        m_index.push_back(*it);
}

namespace {
const QString& emptyName() {
    static const QString empty;
    return empty;
}
} // namespace

QString XmlElement::localName() const {
    return m_tree ? m_tree->string(m_tree->m_nodes[static_cast<size_t>(m_index)].name) : emptyName();
}

QString XmlElement::namespaceURI() const {
    return m_tree ? m_tree->string(m_tree->m_nodes[static_cast<size_t>(m_index)].ns) : emptyName();
}

QString XmlElement::prefix() const {
    return m_tree ? m_tree->string(m_tree->m_nodes[static_cast<size_t>(m_index)].prefix) : emptyName();
}

QString XmlElement::text() const {
    if (!m_tree)
        return {};
    const auto& nodes = m_tree->m_nodes;
    const XmlTree::Node& self = nodes[static_cast<size_t>(m_index)];
    if (self.childCount == 0)
        return self.text < 0 ? QString() : m_tree->m_texts[static_cast<size_t>(self.text)];
    // Text of the whole subtree, in document order, without recursion. The
    // text of an element with children is kept as one piece before them
    // (answers do not mix text and elements).
    QString out;
    int n = m_index;
    while (n >= 0) {
        const XmlTree::Node& node = nodes[static_cast<size_t>(n)];
        if (node.text >= 0)
            out += m_tree->m_texts[static_cast<size_t>(node.text)];
        if (node.firstChild >= 0) {
            n = node.firstChild;
            continue;
        }
        // Climbs until a node has a next sibling. Reaching the starting element ends the walk
        // before its own siblings, which are not part of the subtree.
        while (n >= 0 && n != m_index && nodes[static_cast<size_t>(n)].next < 0)
            n = nodes[static_cast<size_t>(n)].parent;
        if (n < 0 || n == m_index)
            break;
        n = nodes[static_cast<size_t>(n)].next;
    }
    return out;
}

int XmlElement::findAttribute(const QString& qualifiedName) const {
    if (!m_tree)
        return -1;
    const XmlTree::Node& node = m_tree->m_nodes[static_cast<size_t>(m_index)];
    const int id = m_tree->find(qualifiedName);
    if (id <= 0)
        return -1;
    for (int i = node.attributes; i < node.attributes + node.attributeCount; ++i)
        if (m_tree->m_attributes[static_cast<size_t>(i)].qualifiedName == id)
            return i;
    return -1;
}

QString XmlElement::attribute(const QString& qualifiedName, const QString& fallback) const {
    const int i = findAttribute(qualifiedName);
    return i < 0 ? fallback : m_tree->m_attributes[static_cast<size_t>(i)].value;
}

bool XmlElement::hasAttribute(const QString& qualifiedName) const {
    return findAttribute(qualifiedName) >= 0;
}

QString XmlElement::attributeNS(const QString& ns, const QString& localName) const {
    if (!m_tree)
        return {};
    const XmlTree::Node& node = m_tree->m_nodes[static_cast<size_t>(m_index)];
    const int nsId = m_tree->find(ns);
    const int localId = m_tree->find(localName);
    // An empty ns has id 0 and is allowed: it matches attributes without a prefix, which are in no
    // namespace. The local name must not be empty.
    if (nsId < 0 || localId <= 0)
        return {};
    for (int i = 0; i < node.attributeCount; ++i) {
        const XmlTree::Attribute& a = m_tree->m_attributes[static_cast<size_t>(node.attributes + i)];
        if (a.ns == nsId && a.local == localId)
            return a.value;
    }
    return {};
}

QString XmlElement::namespaceOf(const QString& prefix) const {
    if (prefix == QLatin1String("xml"))
        return QStringLiteral("http://www.w3.org/XML/1998/namespace");
    if (!m_tree)
        return {};
    const int id = m_tree->find(prefix);
    if (id < 0)
        return {};
    // Goes from the element outwards, so the nearest declaration wins. An xmlns="" is stored with
    // namespace id 0 and answers the empty name at once, hiding a default namespace declared
    // further out.
    for (int n = m_index; n >= 0; n = m_tree->m_nodes[static_cast<size_t>(n)].parent) {
        const XmlTree::Node& node = m_tree->m_nodes[static_cast<size_t>(n)];
        for (int i = 0; i < node.declarationCount; ++i) {
            const XmlTree::Declaration& d =
                m_tree->m_declarations[static_cast<size_t>(node.declarations + i)];
            if (d.prefix == id)
                return m_tree->string(d.ns);
        }
    }
    return {};
}

XmlElement XmlElement::parentElement() const {
    if (!m_tree)
        return {};
    const int parent = m_tree->m_nodes[static_cast<size_t>(m_index)].parent;
    return parent < 0 ? XmlElement() : XmlElement(m_tree, parent);
}

XmlElement XmlElement::firstChildElement() const {
    if (!m_tree)
        return {};
    const int child = m_tree->m_nodes[static_cast<size_t>(m_index)].firstChild;
    return child < 0 ? XmlElement() : XmlElement(m_tree, child);
}

XmlElement XmlElement::nextSiblingElement() const {
    if (!m_tree)
        return {};
    const int next = m_tree->m_nodes[static_cast<size_t>(m_index)].next;
    return next < 0 ? XmlElement() : XmlElement(m_tree, next);
}

int XmlElement::childCount() const {
    return m_tree ? m_tree->m_nodes[static_cast<size_t>(m_index)].childCount : 0;
}

inline int XmlElement::findChild(const QString& localName) const {
    return m_tree ? m_tree->childNamed(m_index, localName) : -1;
}

inline QString XmlElement::textAt(int index) const {
    const XmlTree::Node& node = m_tree->m_nodes[static_cast<size_t>(index)];
    // A field is a leaf: its text without building a handle.
    if (node.childCount == 0)
        return node.text < 0 ? QString() : m_tree->m_texts[static_cast<size_t>(node.text)];
    return XmlElement(m_tree, index).text();
}

XmlElement XmlElement::child(const QString& localName) const {
    const int child = findChild(localName);
    return child < 0 ? XmlElement() : XmlElement(m_tree, child);
}

QString XmlElement::childText(const QString& localName) const {
    const int child = findChild(localName);
    return child < 0 ? QString() : textAt(child);
}

QString XmlElement::fieldText(const QString& localName) const {
    const int child = findChild(localName);
    if (child < 0)
        return {};
    QString value = textAt(child);
    // A child present without text gives an empty string that is not null, a missing child a null
    // one. The two compare equal in Qt, so callers tell them apart with isNull().
    if (value.isNull())
        value = QStringLiteral("");
    return value;
}

QList<XmlElement> XmlElement::children(const QString& localName) const {
    QList<XmlElement> out;
    if (!m_tree)
        return out;
    const int id = localName.isEmpty() ? 0 : m_tree->findName(localName);
    if (id < 0)
        return out;
    const XmlTree::Node& node = m_tree->m_nodes[static_cast<size_t>(m_index)];
    out.reserve(node.childCount);
    for (int c = node.firstChild; c >= 0; c = m_tree->m_nodes[static_cast<size_t>(c)].next)
        if (id == 0 || m_tree->m_nodes[static_cast<size_t>(c)].name == id)
            out.append(XmlElement(m_tree, c));
    return out;
}

XmlElement XmlElement::descendant(const QString& localName) const {
    if (!m_tree)
        return {};
    const int id = m_tree->find(localName);
    if (id <= 0)
        return {};
    // Nodes are stored in document order and a subtree is contiguous: the
    // descendants are the nodes after this one up to its next sibling (or
    // an ancestor's).
    const auto& nodes = m_tree->m_nodes;
    // Takes the next sibling of the nearest node, from this one upwards, that has one. In a(b(c),
    // d), stored as 0 to 3, b ends at 3 and only c is tested; for d no sibling is found, so its
    // range runs to the end of the array and is empty.
    int end = -1;
    for (int n = m_index; n >= 0 && end < 0; n = nodes[static_cast<size_t>(n)].parent)
        end = nodes[static_cast<size_t>(n)].next;
    const int last = end < 0 ? static_cast<int>(nodes.size()) : end;
    for (int n = m_index + 1; n < last; ++n)
        if (nodes[static_cast<size_t>(n)].name == id)
            return XmlElement(m_tree, n);
    return {};
}

QString XmlElement::innerXml() const {
    QString out;
    if (!m_tree)
        return out;
    QXmlStreamWriter w(&out);
    const auto& nodes = m_tree->m_nodes;
    auto qualified = [&](const XmlTree::Node& node) {
        const QString& p = m_tree->string(node.prefix);
        return p.isEmpty() ? m_tree->string(node.name) : p + QLatin1Char(':') + m_tree->string(node.name);
    };
    const XmlTree::Node& self = nodes[static_cast<size_t>(m_index)];
    if (self.text >= 0)
        w.writeCharacters(m_tree->m_texts[static_cast<size_t>(self.text)]);
    int n = self.firstChild;
    while (n >= 0) {
        const XmlTree::Node& node = nodes[static_cast<size_t>(n)];
        w.writeStartElement(qualified(node));
        for (int i = 0; i < node.attributeCount; ++i) {
            const XmlTree::Attribute& a = m_tree->m_attributes[static_cast<size_t>(node.attributes + i)];
            w.writeAttribute(m_tree->string(a.qualifiedName), a.value);
        }
        if (node.text >= 0)
            w.writeCharacters(m_tree->m_texts[static_cast<size_t>(node.text)]);
        if (node.firstChild >= 0) {
            n = node.firstChild;
            continue;
        }
        w.writeEndElement();
        // A start tag stays open while its children are written, and each step up closes the
        // element reached. The starting element is left out, as its own tags are not part of its
        // content.
        while (n >= 0 && n != m_index && nodes[static_cast<size_t>(n)].next < 0) {
            n = nodes[static_cast<size_t>(n)].parent;
            if (n != m_index)
                w.writeEndElement();
        }
        if (n < 0 || n == m_index)
            break;
        n = nodes[static_cast<size_t>(n)].next;
    }
    return out;
}
