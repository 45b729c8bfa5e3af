#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class XmlTree;

// One element of a document read by XmlTreeBuilder: a small handle (the
// tree and an index) that stays valid as long as any handle of its tree
// lives. Names are local names with their namespace, whatever prefix the
// writer chose; the prefix is kept for QName values ("tns:Type").
class XmlElement {
public:
    XmlElement() = default;

    bool isNull() const { return !m_tree; }
    QString localName() const;
    QString namespaceURI() const;
    QString prefix() const;

    // The text of the element and of every element below it, in document
    // order (a leaf field's value). A null text for an element without text.
    QString text() const;
    // The attribute of that qualified name as written (e.g. "name",
    // "xsi:type"), or the fallback.
    QString attribute(const QString& qualifiedName, const QString& fallback = QString()) const;
    bool hasAttribute(const QString& qualifiedName) const;
    QString attributeNS(const QString& ns, const QString& localName) const;
    // The namespace bound to a prefix in scope here ("" for the default).
    QString namespaceOf(const QString& prefix) const;

    XmlElement parentElement() const;
    XmlElement firstChildElement() const;
    XmlElement nextSiblingElement() const;
    int childCount() const;

    // The first child of that local name, through the element's field index
    // (no walk over its siblings); a null element when there is none.
    XmlElement child(const QString& localName) const;
    // The text of that child (as child(localName).text()), a null text when
    // there is none.
    QString childText(const QString& localName) const;
    // The same, but the empty text for a child present without text: the
    // answers' rule in one lookup (a record asks for many fields it lacks).
    QString fieldText(const QString& localName) const;
    // The children of that local name, or all of them when it is empty.
    QList<XmlElement> children(const QString& localName = QString()) const;
    // The first element of that local name below this one (itself
    // excluded), in document order; a walk without recursion.
    XmlElement descendant(const QString& localName) const;

    // The content of the element (its children and text) written as XML.
    QString innerXml() const;

    friend bool operator==(const XmlElement& a, const XmlElement& b) {
        return a.m_tree == b.m_tree && a.m_index == b.m_index;
    }

private:
    friend class XmlTree;
    friend class XmlTreeBuilder;
    XmlElement(std::shared_ptr<const XmlTree> tree, int index) : m_tree(std::move(tree)), m_index(index) {}
    // The position of that attribute in the tree, or -1.
    int findAttribute(const QString& qualifiedName) const;
    // The position of the first child of that local name, or -1.
    int findChild(const QString& localName) const;
    // The text of the element at that position (null when it has none).
    QString textAt(int index) const;

    std::shared_ptr<const XmlTree> m_tree;
    int m_index = -1;
};

// An array that grows by blocks which never move: a large document's tree
// is then never copied while it is read, nor left with room it does not use.
template <typename T> class BlockArray {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](size_t i) { return m_blocks[i >> kShift][i & kMask]; }
    const T& operator[](size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
    T& back() { return (*this)[m_size - 1]; }
    void push_back(T value) { emplace_back() = std::move(value); }
    // The next element, as made by its default constructor.
    T& emplace_back() {
        if ((m_size >> kShift) == m_blocks.size())
            addBlock();
        return (*this)[m_size++];
    }

private:
    // Apart, so that adding an element stays a few steps where it is done.
    void addBlock() { m_blocks.push_back(std::make_unique<T[]>(kBlock)); }
    static constexpr int kShift = 12;
    static constexpr size_t kBlock = size_t(1) << kShift;
    static constexpr size_t kMask = kBlock - 1;
    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
};

// The elements of one document, in flat arrays: no node per object, names
// stored once. Built only by XmlTreeBuilder.
class XmlTree : public std::enable_shared_from_this<XmlTree> {
public:
    XmlTree() = default;
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    XmlElement root() const;
    int elementCount() const { return static_cast<int>(m_nodes.size()); }

private:
    friend class XmlElement;
    friend class XmlTreeBuilder;
    friend class TestXmlTree; // compares two readings of a document whole

    struct Node {
        int name = 0;   // local name id
        int ns = 0;     // namespace id
        int prefix = 0; // prefix id
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int next = -1;
        int childCount = 0;
        int attributes = 0; // first attribute
        int attributeCount = 0;
        int declarations = 0; // first namespace declaration
        int declarationCount = 0;
        int index = 0; // first entry of the field index
        int indexCount = 0;
        int text = -1; // text id, -1: none
        // The layout of its field index, the same for every node of that
        // shape (KnownOrder); -1: its own.
        int shape = -1;
    };
    struct Attribute {
        int qualifiedName;
        int ns;
        int local;
        QString value;
    };
    struct Declaration {
        int prefix;
        int ns;
    };
    struct IndexEntry {
        int name;
        int child;
    };

    int intern(QStringView s);
    int find(QStringView s) const;
    // The same for the names the readers ask for again and again (the fields
    // of each record), remembered by their characters' address.
    int findName(const QString& s) const;
    // The child of that name id through the field index, or -1.
    int childOf(int node, int name) const;
    // The position of that name id's entry among the node's, or -1.
    int entryOf(int node, int name) const;
    // The first child of that name, or -1: a record's field is found where
    // it was in the last record of the same shape.
    int childNamed(int node, const QString& name) const;
    // The same, when the name is not the one its set answers for the node.
    int lookUpChild(int node, const QString& name) const;
    const QString& string(int id) const { return m_strings[static_cast<size_t>(id)]; }
    void buildIndex(int node);

    BlockArray<Node> m_nodes;
    std::vector<Attribute> m_attributes;
    std::vector<Declaration> m_declarations;
    BlockArray<IndexEntry> m_index;
    BlockArray<QString> m_texts;       // one for the elements that hold the same text
    std::vector<IndexEntry> m_sorting; // a node's entries while they are sorted
    // The order of the index entries last found for a node of a name (a
    // few names, by their id): the names of its children in document order,
    // and the positions among them of the entries, in the index's order.
    struct KnownOrder {
        int name = -1;
        int shape = -1;
        std::vector<int> names;
        std::vector<int> order;
    };
    KnownOrder m_known[64];
    int m_shapes = 0;
    std::vector<QString> m_strings{QString()}; // id 0: the empty name
    // Views into m_strings: a QString keeps its characters where they are
    // when the vector moves it.
    QHash<QStringView, int> m_ids;
    // Names looked up lately, by the address of their characters. Each entry
    // holds its name, so no other text can take that address while it is
    // there. Trees are read on the thread that built them.
    // Each also keeps where its name was found in a node of the shape last
    // asked (the entry, or -1: none of that name).
    struct Looked {
        QString name;
        int id = -1;
        int shape = -1;
        int entry = -1;
    };
    // In sets of two: the two dozen fields a record is read by rarely share
    // a set with two others.
    mutable Looked m_looked[512];
    static size_t setOf(const QString& s) {
        const auto address = quint64(reinterpret_cast<quintptr>(s.constData()));
        return size_t((address * 0x9E3779B97F4A7C15ULL) >> 56) * 2;
    }
    Looked& lookedUp(const QString& s) const;
};
