/*
 * Builds an XmlTree from the chunks of an XML document, with two readers over the same bytes. A
 * hand-written plain reader comes first; at the first thing it does not take, what it built is
 * dropped and QXmlStreamReader starts again from the first byte of the kept text. Both readers add
 * nodes through addElement and close them through endElement, which share the stack of open
 * elements, m_open. Chunks go in through addData, then finish gives the tree, or null after a
 * failure. Only the first failure is kept, and it empties the stack, so the callers stop as soon
 * as one is set.
 */
#include "platform/XmlTreeBuilder.h"

#include <QRegularExpression>
#include <array>
#include <cstring>

namespace {
// What stands in for a document type declaration: an external subset that
// is never fetched, so that references to its entities read as no text.
const QByteArray kNeutralDoctype = QByteArrayLiteral("<!DOCTYPE d SYSTEM \"none\">");

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end (one past '>') of the document type declaration starting at
// `from`, or -1 when it is not all there yet. Quotes, the internal subset's
// brackets and its comments may hold a '>'.
qsizetype doctypeEnd(const QByteArray& text, qsizetype from) {
    // With `<!DOCTYPE d [<!ENTITY e "a>b">]>`, the first '>' is passed over because a quote is
    // open, the second because brackets is 1, and the third ends the declaration.
    char quote = 0;
    int brackets = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (brackets > 0 && c == '<' && text.mid(i, 4) == "<!--") {
            // A comment is jumped whole: an apostrophe in its words would otherwise open a quote
            // and hide the real end.
            const qsizetype end = text.indexOf("-->", i + 4);
            if (end < 0)
                return -1;
            // This leaves i on the '>' of "-->", and the loop's own ++i steps past it.
            i = end + 2;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            // Held at 0 for a stray ']': below that, the test for the closing '>' would not match
            // any more.
            brackets = std::max(0, brackets - 1);
        } else if (c == '>' && brackets == 0) {
            return i + 1;
        }
    }
    return -1;
}
} // namespace

// Byte classes of the plain reading.
namespace {
// Each class is one bit, so a run of bytes can be judged at once: the OR of their classes tells
// what occurs in the run, the AND what they all share. readPlainText uses both.
enum : quint8 {
    kSpace = 1,      // ' ', tab, line feed, carriage return
    kNameStart = 2,  // an ASCII letter or '_'
    kNameChar = 4,   // a letter, a digit, '_', '-', '.'
    kTextMark = 8,   // what a text cannot hold as it is: '&', '>', a carriage return, a control
    kValueMark = 16, // the same in an attribute value, with '<' and the white spaces other than ' '
    kHigh = 32,      // a byte beyond ASCII
};

// A byte can have several classes: 'A' gets 2 + 4 = 6, a carriage return 1 + 8 + 16 = 25, a byte
// from 0x80 up 16 + 32 = 48.
constexpr std::array<quint8, 256> byteClasses() {
    std::array<quint8, 256> c{};
    for (int b = 0; b < 256; ++b) {
        quint8 k = 0;
        const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (b == ' ' || b == '\t' || b == '\n' || b == '\r')
            k |= kSpace;
        if (letter || b == '_')
            k |= kNameStart | kNameChar;
        if ((b >= '0' && b <= '9') || b == '-' || b == '.')
            k |= kNameChar;
        if (b == '&' || b == '>' || b == '\r' || (b < 0x20 && b != '\t' && b != '\n'))
            k |= kTextMark;
        // '>' is not marked here, as it may stand in a value, while the bytes beyond ASCII are: a
        // value that passes is therefore plain ASCII and needs no decoding.
        if (b == '&' || b == '<' || b < 0x20 || b >= 0x80)
            k |= kValueMark;
        if (b >= 0x80)
            k |= kHigh;
        c[static_cast<size_t>(b)] = k;
    }
    return c;
}
constexpr std::array<quint8, 256> kClasses = byteClasses();

// The cast matters where char is signed: the byte 0xE9 would otherwise become a negative index.
inline quint8 classOf(char c) {
    return kClasses[static_cast<quint8>(c)];
}

// A character that XML 1.0 allows in a document.
bool isXmlChar(char32_t c) {
    // The gaps between the ranges leave out the other control characters, the surrogates D800 to
    // DFFF, and FFFE and FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the bytes are well-formed UTF-8 of characters XML allows
// (controls aside, which the callers look at).
bool isXmlUtf8(const char* p, qsizetype n) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = u[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t c;
        // The lead bytes 0xC0 and 0xC1 are refused, since they could only write an ASCII character
        // in an overlong form.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut by the end of the range is refused like a wrong byte, so callers must
            // pass whole sequences.
            if (i + k >= n || (u[i + k] & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits. For E2 82 AC, c goes from 0x2 to 0x82, then to
            // 0x20AC.
            c = (c << 6) | (u[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and what XML refuses.
        if ((extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) || !isXmlChar(c))
            return false;
        i += extra + 1;
    }
    return true;
}

// The reverse of the decoding above: 0xE9 gives C3 A9. It checks nothing, so the caller must have
// passed the code through isXmlChar.
void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Latin-1 and UTF-8 agree below 0x80, so a text known to be ASCII can take the simpler conversion.
// With a wrong flag, each byte of a longer sequence would become a character of its own.
QString fromBytes(const char* p, qsizetype n, bool ascii) {
    return ascii ? QString::fromLatin1(p, n) : QString::fromUtf8(p, n);
}
} // namespace

// What the plain reading keeps between chunks. A qualified name is looked up
// by its bytes once per document and then stands for its prefix, local name
// and whole text in the tree's names.
struct XmlTreeBuilder::Plain {
    struct Name {
        QByteArray bytes;
        uint hash = 0;
        int prefix = 0;     // id of the prefix, 0: none
        int local = 0;      // id of the local name
        int qualified = 0;  // id of the whole name
        bool xmlns = false; // "xmlns" or "xmlns:..."
        // False makes readPlainTag refuse the tag, and so sends the document to Qt's reader.
        bool valid = true;
    };
    // Both are ids in the tree's names. Bindings are stacked as elements open, so the innermost
    // one is last.
    struct Binding {
        int prefix;
        int ns;
    };
    // The value is an offset into m_text and a size: nothing is copied until the whole tag has
    // been checked.
    struct Attribute {
        int name; // entry of `names`
        qsizetype value;
        qsizetype size;
    };

    // It moves only once a token has been read whole. A token cut by the end of a chunk is taken
    // up again from its first byte when more text is there.
    qsizetype pos = 0;    // first byte not read
    // Without it, a long token that comes in many chunks would be searched from its start each
    // time.
    qsizetype scan = 0;   // how far the end of the token at `pos` was looked for
    char quote = 0;       // the quote open at `scan` in a tag
    bool started = false; // past the XML declaration's place
    bool rootSeen = false;
    // Kept between chunks, so that the count for pastDeadline goes on from one chunk to the next.
    int tokens = 0;
    std::vector<Name> names;
    std::vector<int> table; // open addressing into `names`, -1: free
    std::vector<Binding> bindings;
    std::vector<int> openNames;     // entry of `names` of each open element
    // Pushed and popped together with openNames, one entry for each open element.
    std::vector<size_t> openScopes; // size of `bindings` before each open element's own
    std::vector<Attribute> attributes;
    QByteArray decoded;
    // Short texts read lately, by their bytes: the fields of a page repeat
    // the same codes and labels record after record, which then share one
    // string.
    struct Recent {
        QByteArray bytes;
        QString text;
    };
    // 1024 slots, made at the first short text. Each slot holds one text, and a new one that falls
    // on the same slot takes its place.
    std::vector<Recent> recent;

    QString shortText(const char* p, qsizetype n, bool ascii) {
        // Long texts are not kept here: they seldom repeat, and comparing and holding them would
        // cost more.
        if (n == 0 || n > 48)
            return ascii ? QString::fromLatin1(p, n) : QString::fromUtf8(p, n);
        if (recent.empty())
            recent.resize(1024);
        Recent& r = recent[hashOf(p, n) & 1023];
        // The hash only picks the slot, so the bytes decide. The ascii flag needs no test, as the
        // caller derives it from these same bytes.
        if (r.bytes.size() != n || std::memcmp(r.bytes.constData(), p, size_t(n)) != 0) {
            r.bytes = QByteArray(p, n);
            r.text = ascii ? QString::fromLatin1(p, n) : QString::fromUtf8(p, n);
        }
        return r.text;
    }

    // The unsigned product wraps by the rules of the language. Equal bytes give equal hashes; the
    // reverse is not assumed, and both callers compare the bytes too.
    static uint hashOf(const char* p, qsizetype n) {
        uint h = 2166136261u;
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
        return h;
    }

    // The entry of that qualified name (checked ASCII name characters).
    int entry(XmlTree& tree, const char* p, qsizetype n) {
        // The result is an index and not a reference, because a later new name can move the
        // vector. The ids kept in an entry belong to the given tree, so the entries cannot outlive
        // it.
        const uint h = hashOf(p, n);
        if (table.empty())
            table.assign(256, -1);
        size_t mask = table.size() - 1;
        size_t i = h & mask;
        // Linear probing: it stops at the name or at a free slot. There is always a free one,
        // since the table is doubled below as soon as it is more than half full.
        for (; table[i] >= 0; i = (i + 1) & mask) {
            const Name& e = names[static_cast<size_t>(table[i])];
            if (e.hash == h && e.bytes.size() == n && std::memcmp(e.bytes.constData(), p, size_t(n)) == 0)
                return table[i];
        }
        Name e;
        e.bytes = QByteArray(p, n);
        e.hash = h;
        const qsizetype colon = e.bytes.indexOf(':');
        // Without a prefix, the local name and the whole name are the same text and share one id.
        if (colon < 0) {
            e.local = tree.intern(QString::fromLatin1(p, n));
            e.qualified = e.local;
            e.xmlns = e.bytes == "xmlns";
        } else {
            const QByteArray prefix = e.bytes.left(colon);
            const QByteArray local = e.bytes.mid(colon + 1);
            // "tns:Type" splits into "tns" and "Type". Names such as "a:", "a:1b" and "a:b:c" are
            // not valid.
            e.valid = !local.isEmpty() && !local.contains(':') && (classOf(local.at(0)) & kNameStart);
            e.prefix = tree.intern(QString::fromLatin1(prefix));
            e.local = tree.intern(QString::fromLatin1(local));
            e.qualified = tree.intern(QString::fromLatin1(p, n));
            e.xmlns = prefix == "xmlns";
            // The prefix "xml" and names of the reserved "xml..." kind go to Qt's reader.
            if (prefix.toLower().startsWith("xml") && !e.xmlns)
                e.valid = false;
        }
        const int index = static_cast<int>(names.size());
        names.push_back(std::move(e));
        table[i] = index;
        // With 256 slots, the 129th name gives 258 > 256 and the table grows to 512. The size
        // stays a power of two, which the mask relies on.
        if (names.size() * 2 > table.size()) {
            table.assign(table.size() * 2, -1);
            mask = table.size() - 1;
            // The stored hashes are enough to place the names again, and as they are all different
            // no bytes are compared.
            for (size_t k = 0; k < names.size(); ++k) {
                size_t j = names[k].hash & mask;
                while (table[j] >= 0)
                    j = (j + 1) & mask;
                table[j] = static_cast<int>(k);
            }
        }
        return index;
    }

    // The namespace bound to a prefix, 0 for none; -1 for an undeclared prefix.
    int namespaceOf(int prefix) const {
        // From the last binding back, so that an inner declaration hides an outer one of the same
        // prefix.
        for (auto it = bindings.rbegin(); it != bindings.rend(); ++it)
            if (it->prefix == prefix)
                return it->ns;
        // Names without a prefix are fine where no default namespace is declared; any other prefix
        // must have been declared.
        return prefix == 0 ? 0 : -1;
    }
};

XmlTreeBuilder::XmlTreeBuilder() : XmlTreeBuilder(Limits()) {}

XmlTreeBuilder::XmlTreeBuilder(Limits limits)
    : m_limits(limits), m_tree(std::make_shared<XmlTree>()), m_plainState(std::make_unique<Plain>()) {
    m_reader.setNamespaceProcessing(true);
}

// Defined here because the unique_ptr needs the whole definition of Plain to delete it.
XmlTreeBuilder::~XmlTreeBuilder() = default;

// The first failure wins: one that follows from it does not replace its message. The stack is
// emptied, so a caller must not use m_open.back() after this without a test.
void XmlTreeBuilder::fail(Failure failure, const QString& why) {
    if (m_failure != Failure::None)
        return;
    m_failure = failure;
    m_error = why;
    m_open.clear();
    m_prolog.clear();
}

bool XmlTreeBuilder::addData(const QByteArray& chunk) {
    if (m_failure == Failure::Size)
        return false;
    m_bytes += chunk.size();
    // Kept before any reading, because the plain reader works on m_text itself and a change of
    // reader feeds the whole of it again, this chunk included.
    if (!m_textReleased)
        m_text += chunk;
    // Once the document is read or has failed, further chunks are no longer read.
    if (failed() || m_done)
        return !failed();
    // A document of exactly maxBytes is still accepted, and the test comes before the chunk is
    // read.
    if (m_bytes > m_limits.maxBytes) {
        fail(Failure::Size,
             QStringLiteral("document de plus de %1 octets (limite %2)").arg(m_bytes).arg(m_limits.maxBytes));
        releaseText();
        return false;
    }
    // A false from readPlain is not an error, only a document left to the other reader. Real
    // failures come out of failed() below.
    if (m_plain) {
        if (!readPlain())
            switchToStreamReader();
    } else {
        feedStreamReader(chunk);
    }
    return !failed();
}

void XmlTreeBuilder::feedStreamReader(const QByteArray& chunk) {
    if (m_inProlog) {
        m_prolog += chunk;
        // False means that the prolog is not complete yet: the bytes stay in m_prolog, and the
        // filter runs again from the start when more come.
        if (!filterProlog())
            return;
        m_inProlog = false;
        const QByteArray held = std::move(m_prolog);
        m_prolog.clear();
        feed(held);
    } else {
        feed(chunk);
    }
}

void XmlTreeBuilder::switchToStreamReader() {
    // From the first byte, into a new tree: what was read so far is dropped.
    m_plain = false;
    *m_plainState = Plain();
    // The names and bindings of the plain reader hold ids of the old tree, so its state and the
    // tree are replaced together; m_lastNamespace is reset for the same reason.
    m_tree = std::make_shared<XmlTree>();
    m_open.clear();
    m_lastNamespace = 0;
    // It can be true here: the plain reader sets it when the root closes, and may still refuse
    // what follows the root.
    m_done = false;
    feedStreamReader(m_text);
}

bool XmlTreeBuilder::filterProlog() {
    // Before the root element: the XML declaration, processing
    // instructions, comments and at most one document type declaration,
    // which is replaced. True once the root starts (or the text is not an
    // XML prolog the reader would accept: it then says so).
    qsizetype i = 0;
    if (m_prolog.startsWith("\xEF\xBB\xBF"))
        i = 3;
    for (;;) {
        while (i < m_prolog.size() && isSpace(m_prolog.at(i)))
            ++i;
        // Nine bytes is the length of "<!DOCTYPE", the longest mark tested below. A shorter rest
        // waits for more text, or for finish, which feeds it as it is.
        if (i + 9 > m_prolog.size())
            return false;
        if (m_prolog.at(i) != '<')
            return true;
        const char next = m_prolog.at(i + 1);
        if (next == '?') {
            const qsizetype end = m_prolog.indexOf("?>", i + 2);
            if (end < 0)
                return false;
            i = end + 2;
        } else if (m_prolog.mid(i, 4) == "<!--") {
            const qsizetype end = m_prolog.indexOf("-->", i + 4);
            if (end < 0)
                return false;
            i = end + 3;
        } else if (m_prolog.mid(i, 9) == "<!DOCTYPE") {
            const qsizetype end = doctypeEnd(m_prolog, i + 9);
            if (end < 0)
                return false;
            // If the filter has to run again with more text, it meets this neutral declaration and
            // replaces it with itself, so a second pass changes nothing.
            m_prolog.replace(i, end - i, kNeutralDoctype);
            i += kNeutralDoctype.size();
        } else {
            return true;
        }
    }
}

void XmlTreeBuilder::feed(const QByteArray& bytes) {
    m_reader.addData(bytes);
    readTokens();
}

void XmlTreeBuilder::readTokens() {
    int tokens = 0;
    // atEnd is also true when the reader has merely used up the bytes it was given; it goes on
    // after the next addData.
    while (!failed() && !m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (pastDeadline(tokens))
            return;
        switch (token) {
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            // White space between elements is dropped unless it comes from a CDATA section.
            // readPlainText keeps the same rule, so both readers give the same texts.
            if (!m_open.empty() && (m_reader.isCDATA() || !m_reader.isWhitespace())) {
                XmlTree::Node& node = m_tree->m_nodes[static_cast<size_t>(m_open.back())];
                // One run of characters can come in several tokens, for instance around a CDATA
                // section. The first makes the element's text and the others are added to it.
                if (node.text < 0) {
                    node.text = static_cast<int>(m_tree->m_texts.size());
                    m_tree->m_texts.push_back(m_reader.text().toString());
                } else {
                    m_tree->m_texts[static_cast<size_t>(node.text)] += m_reader.text();
                }
            }
            break;
        case QXmlStreamReader::DTD:
            // Only a text the prolog filter could not read (another
            // encoding) still declares entities here: refused.
            if (!m_reader.entityDeclarations().isEmpty())
                fail(Failure::Syntax, QStringLiteral("déclaration d'entités refusée"));
            break;
        case QXmlStreamReader::EndDocument:
            m_done = true;
            break;
        case QXmlStreamReader::Invalid:
            // A premature end only says that this chunk is used up. If nothing more comes, finish
            // finds m_done still false and reports it.
            if (m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                fail(Failure::Syntax, QStringLiteral("ligne %1, colonne %2 : %3")
                                          .arg(m_reader.lineNumber())
                                          .arg(m_reader.columnNumber())
                                          .arg(m_reader.errorString()));
            return;
        default: // entity references (never expanded), comments, instructions
            break;
        }
    }
}

// The clock is read only at each 4096th token, to keep the check cheap. The count belongs to the
// caller and is passed by reference.
bool XmlTreeBuilder::pastDeadline(int& tokens) {
    if (++tokens % 4096 != 0 || !m_deadline.hasExpired())
        return false;
    fail(Failure::Time, QStringLiteral("lecture du document au-delà du délai"));
    return true;
}

// Takes ids of the current tree and returns the new node's index, or -1 once a limit has failed.
// The node starts with counts of 0: the caller must add its attributes and declarations before the
// next element, as they have to lie together from the positions noted here.
int XmlTreeBuilder::addElement(int name, int ns, int prefix) {
    // The root is level 1: with a maxDepth of 3, an element inside three open ones is refused.
    if (static_cast<int>(m_open.size()) >= m_limits.maxDepth) {
        fail(Failure::Depth, QStringLiteral("éléments imbriqués sur plus de %1 niveaux (limite %2)")
                                 .arg(m_open.size() + 1)
                                 .arg(m_limits.maxDepth));
        return -1;
    }
    XmlTree& t = *m_tree;
    // The number of elements is bounded too, since many tiny elements take far more room as nodes
    // than as text. If maxBytes were 1000 and kBytesPerElement 40, the 26th element would fail.
    if (qint64(t.m_nodes.size()) >= m_limits.maxBytes / kBytesPerElement) {
        fail(Failure::Size, QStringLiteral("document de plus de %1 éléments (limite %2 pour %3 octets)")
                                .arg(t.m_nodes.size() + 1)
                                .arg(m_limits.maxBytes / kBytesPerElement)
                                .arg(m_limits.maxBytes));
        return -1;
    }
    const int index = static_cast<int>(t.m_nodes.size());
    XmlTree::Node node;
    node.name = name;
    node.ns = ns;
    node.prefix = prefix;
    node.parent = m_open.empty() ? -1 : m_open.back();
    node.attributes = static_cast<int>(t.m_attributes.size());
    node.declarations = static_cast<int>(t.m_declarations.size());
    if (node.parent >= 0) {
        // This reference must not be used after the push_back below, which can move the nodes.
        XmlTree::Node& parent = t.m_nodes[static_cast<size_t>(node.parent)];
        // lastChild lets a child be linked without a walk over its siblings: the former last one
        // points to the new node, or the parent's firstChild does if there was none.
        if (parent.lastChild >= 0)
            t.m_nodes[static_cast<size_t>(parent.lastChild)].next = index;
        else
            parent.firstChild = index;
        parent.lastChild = index;
        ++parent.childCount;
    }
    t.m_nodes.push_back(node);
    m_open.push_back(index);
    return index;
}

void XmlTreeBuilder::startElement() {
    XmlTree& t = *m_tree;
    const QStringView ns = m_reader.namespaceUri();
    // Neighbouring elements mostly share their namespace, so comparing with the last one saves a
    // lookup. An id of 0 or less is looked up again each time.
    if (m_lastNamespace <= 0 || t.string(m_lastNamespace) != ns)
        m_lastNamespace = t.intern(ns);
    const int index = addElement(t.intern(m_reader.name()), m_lastNamespace, t.intern(m_reader.prefix()));
    if (index < 0)
        return;
    const QXmlStreamAttributes attributes = m_reader.attributes();
    for (const QXmlStreamAttribute& a : attributes)
        t.m_attributes.push_back({t.intern(a.qualifiedName()), t.intern(a.namespaceUri()), t.intern(a.name()),
                                  a.value().toString()});
    const QXmlStreamNamespaceDeclarations declarations = m_reader.namespaceDeclarations();
    for (const QXmlStreamNamespaceDeclaration& d : declarations)
        t.m_declarations.push_back({t.intern(d.prefix()), t.intern(d.namespaceUri())});
    // The counts are set only now, when the entries they cover are in place.
    XmlTree::Node& node = t.m_nodes[static_cast<size_t>(index)];
    node.attributeCount = static_cast<int>(attributes.size());
    node.declarationCount = static_cast<int>(declarations.size());
}

void XmlTreeBuilder::endElement() {
    // The stack is also empty after a failure, which cleared it.
    if (m_open.empty())
        return;
    // The field index is built at the end tag, when all the children of the element are known.
    m_tree->buildIndex(m_open.back());
    m_open.pop_back();
}

std::shared_ptr<const XmlTree> XmlTreeBuilder::finish() {
    if (failed())
        return nullptr;
    // An unfinished document: Qt's reader tells what is wrong with it.
    if (m_plain && !m_done)
        switchToStreamReader();
    // Still set if Qt's reader took over and the filter kept waiting, for a text too short or an
    // unclosed comment. The held bytes are fed now, so that the reader can judge them.
    if (m_inProlog) {
        m_inProlog = false;
        const QByteArray held = std::move(m_prolog);
        m_prolog.clear();
        feed(held);
    }
    // No error, yet the end was not reached. Without a single element the document counts as
    // empty, even if it held a comment; otherwise it was cut short.
    if (!failed() && !m_done) {
        if (m_tree->m_nodes.empty())
            fail(Failure::Empty, QStringLiteral("document vide"));
        else
            fail(Failure::Syntax, QStringLiteral("document incomplet (ligne %1, colonne %2)")
                                      .arg(m_reader.lineNumber())
                                      .arg(m_reader.columnNumber()));
    }
    if (failed())
        return nullptr;
    return m_tree;
}

std::shared_ptr<const XmlTree> XmlTreeBuilder::parse(const QByteArray& text, Limits limits, QString* error,
                                                     Failure* failure) {
    XmlTreeBuilder builder(limits);
    // The result can be left aside, as finish gives null after any failure.
    builder.addData(text);
    std::shared_ptr<const XmlTree> tree = builder.finish();
    // Both outputs may be null, and they are written on success as well.
    if (error)
        *error = builder.errorString();
    if (failure)
        *failure = builder.failure();
    return tree;
}

// Returns false to leave the document to Qt's reader. True means that the text so far is read,
// that the token at `pos` needs more bytes, or that a limit failed, which the caller sees through
// failed(). Each turn of the loop takes one token: text, a comment, a CDATA section, an
// instruction or a tag.
bool XmlTreeBuilder::readPlain() {
    Plain& st = *m_plainState;
    const char* const s = m_text.constData();
    const qsizetype size = m_text.size();
    if (!st.started) {
        // A byte order mark, then the XML declaration if there is one.
        qsizetype at = 0;
        // The first bytes may still become a byte order mark, so nothing is decided yet. An empty
        // text waits here too.
        if (size < 3 && QByteArrayLiteral("\xEF\xBB\xBF").startsWith(m_text))
            return true;
        if (m_text.startsWith("\xEF\xBB\xBF"))
            at = 3;
        if (size - at < 6 && QByteArrayLiteral("<?xml ").startsWith(m_text.mid(at)))
            return true;
        st.started = true;
        st.pos = st.scan = at;
    }
    while (st.pos < size && !m_done) {
        if (pastDeadline(st.tokens))
            return true;
        const qsizetype from = st.pos;
        if (s[from] != '<') {
            // Text is read only once the next '<' is there, so neither a reference nor a UTF-8
            // sequence is cut in two by the end of a chunk.
            const void* lt = std::memchr(s + st.scan, '<', size_t(size - st.scan));
            if (!lt) {
                st.scan = size;
                return true;
            }
            const qsizetype to = static_cast<const char*>(lt) - s;
            if (!readPlainText(from, to, false))
                return false;
            st.pos = st.scan = to;
            continue;
        }
        if (size - from < 2)
            return true;
        const char next = s[from + 1];
        if (next == '!') {
            if (size - from < 4)
                return true;
            if (s[from + 2] == '-' && s[from + 3] == '-') {
                // Two bytes back from `scan`, because the last chunk may have ended in the middle
                // of "-->". Not before from + 4, so that the dashes of "<!-->" do not count as its
                // end too.
                const qsizetype end = m_text.indexOf("-->", std::max(from + 4, st.scan - 2));
                if (end < 0) {
                    st.scan = size;
                    return true;
                }
                // "--" is not allowed in a comment, nor a '-' before its end.
                const QByteArrayView body(s + from + 4, end - from - 4);
                if (body.contains("--") || body.endsWith('-') || !isXmlUtf8(body.data(), body.size()))
                    return false;
                // isXmlUtf8 lets every ASCII byte through, so control characters are looked for
                // here.
                for (const char c : body)
                    if (static_cast<unsigned char>(c) < 0x20 && !(classOf(c) & kSpace))
                        return false;
                st.pos = st.scan = end + 3;
                continue;
            }
            // Too short to tell: wait while it can still become "<![CDATA[", and give up at once
            // if not, as with "<!DO".
            if (size - from < 9)
                return QByteArrayLiteral("<![CDATA[").startsWith(QByteArrayView(s + from, size - from));
            if (std::memcmp(s + from, "<![CDATA[", 9) != 0 || m_open.empty())
                return false; // a document type declaration, or a section out of place
            const qsizetype end = m_text.indexOf("]]>", std::max(from + 9, st.scan - 2));
            if (end < 0) {
                st.scan = size;
                return true;
            }
            if (!readPlainText(from + 9, end, true))
                return false;
            st.pos = st.scan = end + 3;
            continue;
        }
        if (next == '?') {
            // One byte back is enough here, for a '?' that ended the last chunk.
            const qsizetype end = m_text.indexOf("?>", std::max(from + 2, st.scan - 1));
            if (end < 0) {
                st.scan = size;
                return true;
            }
            if (!readPlainInstruction(from, end + 2))
                return false;
            st.pos = st.scan = end + 2;
            continue;
        }
        // A tag: its '>' out of the quotes of its attribute values.
        qsizetype i = std::max(st.scan, from + 1);
        // A chunk may have ended inside a value; the quote open at that point is taken up again,
        // so that a '>' in the value does not end the tag.
        char quote = st.quote;
        if (!quote) {
            // Most tags hold no quote before their '>'.
            const void* gt = std::memchr(s + i, '>', size_t(size - i));
            const qsizetype end = gt ? static_cast<const char*>(gt) - s : size;
            // Without a quote before the first '>' (or before the end of the text), i jumps
            // straight there and the loop below has nothing to do. Otherwise the loop goes byte by
            // byte.
            if (!std::memchr(s + i, '"', size_t(end - i)) && !std::memchr(s + i, '\'', size_t(end - i)))
                i = end;
        }
        for (; i < size; ++i) {
            const char c = s[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // The tag is not complete: the place and the open quote are kept for the next chunk.
        if (i == size) {
            st.scan = size;
            st.quote = quote;
            return true;
        }
        st.quote = 0;
        if (!(next == '/' ? readPlainEndTag(from, i) : readPlainTag(from, i)))
            return false;
        // A limit was passed inside the tag. The failure is already recorded, so this must not
        // return false, which would start the other reader.
        if (failed())
            return true;
        st.pos = st.scan = i + 1;
        if (m_done)
            return plainEpilogue(i + 1);
    }
    return true;
}

bool XmlTreeBuilder::plainEpilogue(qsizetype from) const {
    // Once the root is closed, what came with it may only be white space,
    // comments and instructions (what comes later is not read).
    const char* s = m_text.constData();
    const qsizetype size = m_text.size();
    qsizetype i = from;
    for (;;) {
        while (i < size && (classOf(s[i]) & kSpace))
            ++i;
        if (i == size)
            return true;
        if (s[i] != '<')
            return false;
        const QByteArrayView rest(s + i, size - i);
        // A mark cut by the end of the text, such as "<!-", gets the benefit of the doubt.
        if (rest.size() < 4 &&
            (QByteArrayView("<!--").startsWith(rest) || QByteArrayView("<?").startsWith(rest)))
            return true;
        const bool comment = rest.startsWith("<!--");
        if (!comment && !rest.startsWith("<?"))
            return false;
        // The end is looked for past the opening mark, so "<!-->" is not taken for a whole
        // comment.
        const qsizetype open = comment ? 4 : 2;
        const qsizetype at = rest.indexOf(QByteArrayView(comment ? "-->" : "?>"), open);
        if (at < 0)
            return true;
        const QByteArrayView body = rest.sliced(open, at - open);
        if (comment && (body.contains("--") || body.endsWith('-')))
            return false;
        i += at + (comment ? 3 : 2);
    }
}

bool XmlTreeBuilder::readPlainInstruction(qsizetype from, qsizetype to) {
    // `from` at "<?", `to` past "?>".
    const char* s = m_text.constData();
    qsizetype i = from + 2;
    // to - 2 is the place of the closing "?>"; an instruction without a target is refused.
    if (i >= to - 2 || !(classOf(s[i]) & kNameStart))
        return false;
    while (i < to - 2 && ((classOf(s[i]) & kNameChar) || s[i] == ':'))
        ++i;
    // In lower case, so that other spellings of the reserved name are caught by the tests below.
    const QByteArray target = QByteArray(s + from + 2, i - from - 2).toLower();
    if (i < to - 2 && !(classOf(s[i]) & kSpace))
        return false;
    const QByteArrayView rest(s + i, to - 2 - i);
    if (target == "xml") {
        // Only as the document's first thing, UTF-8 by name or by default.
        const qsizetype first = m_text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (from != first || QByteArray(s + from + 2, 3) != "xml")
            return false;
        // Compiled once. Groups 1, 3 and 6 hold the opening quotes, which \1, \3 and \6 require
        // again at the end of each value; group 4 is the name of the encoding.
        static const QRegularExpression declaration(QStringLiteral(
            R"(^\s+version\s*=\s*(["'])1\.0\1(\s+encoding\s*=\s*(["'])([A-Za-z][A-Za-z0-9._-]*)\3)?)"
            R"((\s+standalone\s*=\s*(["'])(yes|no)\6)?\s*$)"));
        const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(rest.data(), rest.size()));
        // With encoding="ISO-8859-1" this gives false and Qt's reader decodes the document. The
        // plain reader takes the bytes as UTF-8 only.
        return m.hasMatch() && (m.captured(4).isEmpty() ||
                                m.captured(4).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0);
    }
    // The target of "<?xml-stylesheet ...?>" starts with "xml", so such a document goes to Qt's
    // reader.
    if (target.startsWith("xml") || !isXmlUtf8(rest.data(), rest.size()))
        return false;
    for (const char c : rest)
        if (static_cast<unsigned char>(c) < 0x20 && !(classOf(c) & kSpace))
            return false;
    return true;
}

bool XmlTreeBuilder::readPlainText(qsizetype from, qsizetype to, bool cdata) {
    // Character data between two marks, or a CDATA section's content.
    Plain& st = *m_plainState;
    const char* s = m_text.constData();
    // One pass gathers both. For "a b" the classes are 6, 1 and 6: marks becomes 7 and spaces 0,
    // so the text is not blank. An empty range keeps the first value of spaces and counts as
    // blank.
    quint8 marks = 0;
    quint8 spaces = kSpace;
    for (qsizetype i = from; i < to; ++i) {
        const quint8 k = classOf(s[i]);
        marks |= k;
        spaces &= k;
    }
    const bool blank = (spaces & kSpace) != 0;
    if (m_open.empty()) {
        // Before the root: white space only.
        return blank && !cdata && !st.rootSeen;
    }
    // Indentation between elements makes no text, but a CDATA section of white space does.
    if (blank && !cdata)
        return true;
    QString text;
    // No mark and no high byte: the bytes are the text. A '<' in a CDATA section has no class and
    // passes here as well.
    if (!(marks & (kTextMark | kHigh))) {
        text = st.shortText(s + from, to - from, true);
    } else if (!(marks & kTextMark)) {
        // Only characters beyond ASCII: the bytes as they are, once checked.
        if (!isXmlUtf8(s + from, to - from))
            return false;
        text = st.shortText(s + from, to - from, false);
    } else {
        // References, line ends, characters beyond ASCII: checked and decoded.
        QByteArray& out = st.decoded;
        out.clear();
        // Follows what goes into `out`: one character beyond ASCII, written as such or by
        // reference, makes the conversion at the end use UTF-8.
        bool ascii = true;
        for (qsizetype i = from; i < to;) {
            const char c = s[i];
            if (!(classOf(c) & (kTextMark | kHigh))) {
                qsizetype j = i + 1;
                while (j < to && !(classOf(s[j]) & (kTextMark | kHigh)))
                    ++j;
                out.append(s + i, j - i);
                i = j;
            } else if (c == '\r') {
                out += '\n';
                // XML turns both "\r\n" and a lone "\r" into one "\n", so the pair is passed over
                // together.
                i += (i + 1 < to && s[i + 1] == '\n') ? 2 : 1;
            } else if (c == '>') {
                // "]]>" may not stand in text outside a CDATA section. Inside one it cannot occur,
                // as the section ends at the first.
                if (!cdata && i - from >= 2 && s[i - 1] == ']' && s[i - 2] == ']')
                    return false;
                out += c;
                ++i;
            } else if (c == '&' && !cdata) {
                const qsizetype semi = QByteArrayView(s + i, to - i).indexOf(';');
                // Refuses both a '&' without a ';' (-1) and the empty reference "&;" (1).
                if (semi < 2)
                    return false;
                const QByteArrayView ref(s + i + 1, semi - 1);
                if (ref == "lt")
                    out += '<';
                else if (ref == "gt")
                    out += '>';
                else if (ref == "amp")
                    out += '&';
                else if (ref == "quot")
                    out += '"';
                else if (ref == "apos")
                    out += '\'';
                else if (ref.startsWith('#')) {
                    const bool hex = ref.size() > 1 && ref.at(1) == 'x';
                    const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
                    // Eight digits at most keep the value within 32 bits: the largest are 99999999
                    // and 0xFFFFFFFF. Without this bound, a long number could wrap round to an
                    // allowed character.
                    if (digits.isEmpty() || digits.size() > 8)
                        return false;
                    char32_t code = 0;
                    for (const char d : digits) {
                        int v;
                        if (d >= '0' && d <= '9')
                            v = d - '0';
                        else if (hex && d >= 'a' && d <= 'f')
                            v = d - 'a' + 10;
                        else if (hex && d >= 'A' && d <= 'F')
                            v = d - 'A' + 10;
                        else
                            return false;
                        // For "&#x20AC;" the code goes through 0x2, 0x20 and 0x20A to 0x20AC.
                        code = code * (hex ? 16 : 10) + char32_t(v);
                    }
                    // A white space by reference: left to Qt's reader, which
                    // decides whether the text is blank.
                    if (!isXmlChar(code) || code == 0x20 || code == 0x9 || code == 0xA || code == 0xD)
                        return false;
                    if (code >= 0x80)
                        ascii = false;
                    appendUtf8(out, code);
                } else {
                    return false; // an entity no declaration names
                }
                i += semi + 1;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                // Every byte of a longer UTF-8 sequence is 0x80 or more, so a run of such bytes
                // holds whole sequences and can be checked by itself.
                qsizetype j = i + 1;
                while (j < to && static_cast<unsigned char>(s[j]) >= 0x80)
                    ++j;
                if (!isXmlUtf8(s + i, j - i))
                    return false;
                out.append(s + i, j - i);
                ascii = false;
                i = j;
            } else if (c == '&') { // in a CDATA section
                out += c;
                ++i;
            } else {
                return false; // a control character
            }
        }
        text = fromBytes(out.constData(), out.size(), ascii);
    }
    XmlTree::Node& node = m_tree->m_nodes[static_cast<size_t>(m_open.back())];
    if (node.text < 0) {
        node.text = static_cast<int>(m_tree->m_texts.size());
        m_tree->m_texts.push_back(std::move(text));
    } else {
        // The string may be shared with `recent` or other elements. QString copies on write, so
        // adding to it here leaves those as they were.
        m_tree->m_texts[static_cast<size_t>(node.text)] += text;
    }
    return true;
}

bool XmlTreeBuilder::readPlainTag(qsizetype from, qsizetype to) {
    // `from` at '<', `to` at the closing '>'.
    Plain& st = *m_plainState;
    XmlTree& t = *m_tree;
    const char* s = m_text.constData();
    // Moves i past the name and returns its entry, or -1 if there is no name or it is one this
    // reader does not take.
    auto readName = [&](qsizetype& i) -> int {
        const qsizetype start = i;
        if (i >= to || !(classOf(s[i]) & kNameStart))
            return -1;
        while (i < to && ((classOf(s[i]) & kNameChar) || s[i] == ':'))
            ++i;
        const int entry = st.entry(t, s + start, i - start);
        return st.names[static_cast<size_t>(entry)].valid ? entry : -1;
    };
    if (st.rootSeen && m_open.empty())
        return false; // a second root
    qsizetype i = from + 1;
    const int element = readName(i);
    if (element < 0)
        return false;
    st.attributes.clear();
    bool empty = false;
    for (;;) {
        // Tells whether any space was passed: in `a="1"b="2"`, i is still at `before` when the
        // second name starts, and the tag is refused.
        const qsizetype before = i;
        while (i < to && (classOf(s[i]) & kSpace))
            ++i;
        if (i == to)
            break;
        if (s[i] == '/') {
            // A '/' is only allowed right before the '>'.
            if (i + 1 != to)
                return false;
            empty = true;
            break;
        }
        if (i == before)
            return false; // no space before an attribute
        const int name = readName(i);
        if (name < 0)
            return false;
        while (i < to && (classOf(s[i]) & kSpace))
            ++i;
        if (i >= to || s[i] != '=')
            return false;
        ++i;
        while (i < to && (classOf(s[i]) & kSpace))
            ++i;
        if (i >= to || (s[i] != '"' && s[i] != '\''))
            return false;
        const char quote = s[i++];
        const qsizetype value = i;
        while (i < to && s[i] != quote) {
            // References, white spaces to normalise, characters beyond
            // ASCII: left to Qt's reader.
            if (classOf(s[i]) & kValueMark)
                return false;
            ++i;
        }
        if (i >= to)
            return false;
        // The checks below compare attributes two by two: an element with
        // more than an answer ever holds is left to Qt's reader.
        if (st.attributes.size() == 256)
            return false;
        st.attributes.push_back({name, value, i - value});
        ++i;
    }
    // Namespace declarations first: they are in scope for the element's own
    // name and attributes.
    const size_t scope = st.bindings.size();
    int declarations = 0;
    for (const Plain::Attribute& a : st.attributes) {
        const Plain::Name& n = st.names[static_cast<size_t>(a.name)];
        if (!n.xmlns)
            continue;
        // The prefix being declared: 0 for "xmlns", the id of "tns" for "xmlns:tns".
        const int prefix = n.prefix == 0 ? 0 : n.local;
        // xmlns="" is allowed and takes the default namespace away, but a prefix cannot be bound
        // to an empty name. Declared prefixes that start with "xml" are left to Qt's reader.
        if (n.prefix != 0 &&
            (a.size == 0 || st.names[static_cast<size_t>(a.name)].bytes.startsWith("xmlns:xml")))
            return false;
        // Only this element's own bindings are compared: declaring a prefix again further in is
        // allowed, declaring it twice in one tag is not.
        for (size_t b = scope; b < st.bindings.size(); ++b)
            if (st.bindings[b].prefix == prefix)
                return false;
        const QLatin1StringView uri(s + a.value, a.size);
        if (uri == QLatin1String("http://www.w3.org/XML/1998/namespace") ||
            uri == QLatin1String("http://www.w3.org/2000/xmlns/"))
            return false;
        st.bindings.push_back({prefix, t.intern(QString(uri))});
        ++declarations;
    }
    // The reference holds to the end of the method, since no name is added to `names` after this
    // point.
    const Plain::Name& en = st.names[static_cast<size_t>(element)];
    // Looked up after the declarations, so that `<t:a xmlns:t="u">` finds its own prefix.
    const int ns = st.namespaceOf(en.prefix);
    if (ns < 0 || en.xmlns)
        return false;
    const int index = addElement(en.local, ns, en.prefix);
    if (index < 0)
        return true; // a limit: the failure is told
    for (size_t a = 0; a < st.attributes.size(); ++a) {
        const Plain::Name& n = st.names[static_cast<size_t>(st.attributes[a].name)];
        if (n.xmlns)
            continue;
        // An attribute without a prefix has no namespace; the default one does not apply to it.
        const int attributeNs = n.prefix == 0 ? 0 : st.namespaceOf(n.prefix);
        if (attributeNs < 0)
            return false;
        // The same name twice, or the same local name in one namespace.
        for (size_t b = 0; b < a; ++b) {
            const Plain::Name& other = st.names[static_cast<size_t>(st.attributes[b].name)];
            if (st.attributes[b].name == st.attributes[a].name)
                return false;
            // With a and b bound to the same namespace, a:x and b:x are the same attribute.
            // Comparing ids is enough, as each name is stored once in the tree.
            if (!other.xmlns && other.local == n.local && n.prefix != 0 && other.prefix != 0 &&
                st.namespaceOf(other.prefix) == attributeNs)
                return false;
        }
        t.m_attributes.push_back({n.qualified, attributeNs, n.local,
                                  QString::fromLatin1(s + st.attributes[a].value, st.attributes[a].size)});
    }
    for (size_t b = scope; b < st.bindings.size(); ++b)
        t.m_declarations.push_back({st.bindings[b].prefix, st.bindings[b].ns});
    XmlTree::Node& node = t.m_nodes[static_cast<size_t>(index)];
    // Counted from the position noted by addElement, because the xmlns attributes were left out on
    // the way.
    node.attributeCount = static_cast<int>(t.m_attributes.size()) - node.attributes;
    node.declarationCount = declarations;
    st.rootSeen = true;
    st.openNames.push_back(element);
    st.openScopes.push_back(scope);
    // An element written "<a/>" goes through the same closing steps as any other, only without a
    // name to compare.
    if (empty)
        return readPlainEndTag(-1, -1);
    return true;
}

bool XmlTreeBuilder::readPlainEndTag(qsizetype from, qsizetype to) {
    // `from` at "</", `to` at '>'; -1 for the end of an empty element.
    Plain& st = *m_plainState;
    if (st.openNames.empty())
        return false;
    if (from >= 0) {
        const char* s = m_text.constData();
        qsizetype end = to;
        // Spaces are allowed before the '>' as in "</a >", but not after "</", where they make the
        // comparison below fail.
        while (end > from + 2 && (classOf(s[end - 1]) & kSpace))
            --end;
        const QByteArray& open = st.names[static_cast<size_t>(st.openNames.back())].bytes;
        // Compared as written, prefix included: another prefix for the same namespace does not
        // close the element.
        if (QByteArrayView(s + from + 2, end - from - 2) != open)
            return false;
    }
    // Drops the bindings this element declared, so that the outer ones they hid are found again.
    st.bindings.resize(st.openScopes.back());
    st.openScopes.pop_back();
    st.openNames.pop_back();
    endElement();
    // The root is closed: readPlain then checks what follows it and stops.
    if (m_open.empty())
        m_done = true;
    return true;
}
