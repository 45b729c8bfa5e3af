#include "platform/XmlTreeBuilder.h"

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
            const qsizetype end = text.indexOf("-->", i + 4);
            if (end < 0)
                return -1;
            i = end + 2;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            brackets = std::max(0, brackets - 1);
        } else if (c == '>' && brackets == 0) {
            return i + 1;
        }
    }
    return -1;
}
} // namespace

XmlTreeBuilder::XmlTreeBuilder() : XmlTreeBuilder(Limits()) {}

XmlTreeBuilder::XmlTreeBuilder(Limits limits) : m_limits(limits), m_tree(std::make_shared<XmlTree>()) {
    m_reader.setNamespaceProcessing(true);
}

void XmlTreeBuilder::fail(Failure failure, const QString& why) {
    if (m_failure != Failure::None)
        return;
    m_failure = failure;
    m_error = why;
    m_open.clear();
    m_prolog.clear();
}

bool XmlTreeBuilder::addData(const QByteArray& chunk) {
    if (failed() || m_done)
        return !failed();
    m_bytes += chunk.size();
    if (m_bytes > m_limits.maxBytes) {
        fail(Failure::Size,
             QStringLiteral("document de plus de %1 octets (limite %2)").arg(m_bytes).arg(m_limits.maxBytes));
        return false;
    }
    if (m_inProlog) {
        m_prolog += chunk;
        if (!filterProlog())
            return true;
        m_inProlog = false;
        const QByteArray held = std::move(m_prolog);
        m_prolog.clear();
        feed(held);
    } else {
        feed(chunk);
    }
    return !failed();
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
    while (!failed() && !m_reader.atEnd()) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (++tokens % 4096 == 0 && m_deadline.hasExpired()) {
            fail(Failure::Time, QStringLiteral("lecture du document au-delà du délai"));
            return;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            if (!m_open.empty() && (m_reader.isCDATA() || !m_reader.isWhitespace())) {
                XmlTree::Node& node = m_tree->m_nodes[static_cast<size_t>(m_open.back())];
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

void XmlTreeBuilder::startElement() {
    if (static_cast<int>(m_open.size()) >= m_limits.maxDepth) {
        fail(Failure::Depth, QStringLiteral("éléments imbriqués sur plus de %1 niveaux (limite %2)")
                                 .arg(m_open.size() + 1)
                                 .arg(m_limits.maxDepth));
        return;
    }
    XmlTree& t = *m_tree;
    if (qint64(t.m_nodes.size()) >= m_limits.maxBytes / kBytesPerElement) {
        fail(Failure::Size, QStringLiteral("document de plus de %1 éléments (limite %2 pour %3 octets)")
                                .arg(t.m_nodes.size() + 1)
                                .arg(m_limits.maxBytes / kBytesPerElement)
                                .arg(m_limits.maxBytes));
        return;
    }
    const int index = static_cast<int>(t.m_nodes.size());
    XmlTree::Node node;
    node.name = t.intern(m_reader.name());
    const QStringView ns = m_reader.namespaceUri();
    if (m_lastNamespace <= 0 || t.string(m_lastNamespace) != ns)
        m_lastNamespace = t.intern(ns);
    node.ns = m_lastNamespace;
    node.prefix = t.intern(m_reader.prefix());
    node.parent = m_open.empty() ? -1 : m_open.back();
    const QXmlStreamAttributes attributes = m_reader.attributes();
    node.attributes = static_cast<int>(t.m_attributes.size());
    node.attributeCount = static_cast<int>(attributes.size());
    for (const QXmlStreamAttribute& a : attributes)
        t.m_attributes.push_back({t.intern(a.qualifiedName()), t.intern(a.namespaceUri()), t.intern(a.name()),
                                  a.value().toString()});
    const QXmlStreamNamespaceDeclarations declarations = m_reader.namespaceDeclarations();
    node.declarations = static_cast<int>(t.m_declarations.size());
    node.declarationCount = static_cast<int>(declarations.size());
    for (const QXmlStreamNamespaceDeclaration& d : declarations)
        t.m_declarations.push_back({t.intern(d.prefix()), t.intern(d.namespaceUri())});
    if (node.parent >= 0) {
        XmlTree::Node& parent = t.m_nodes[static_cast<size_t>(node.parent)];
        if (parent.lastChild >= 0)
            t.m_nodes[static_cast<size_t>(parent.lastChild)].next = index;
        else
            parent.firstChild = index;
        parent.lastChild = index;
        ++parent.childCount;
    }
    t.m_nodes.push_back(node);
    m_open.push_back(index);
}

void XmlTreeBuilder::endElement() {
    if (m_open.empty())
        return;
    m_tree->buildIndex(m_open.back());
    m_open.pop_back();
}

std::shared_ptr<const XmlTree> XmlTreeBuilder::finish() {
    if (failed())
        return nullptr;
    if (m_inProlog) {
        m_inProlog = false;
        const QByteArray held = std::move(m_prolog);
        m_prolog.clear();
        feed(held);
    }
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
    builder.addData(text);
    std::shared_ptr<const XmlTree> tree = builder.finish();
    if (error)
        *error = builder.errorString();
    if (failure)
        *failure = builder.failure();
    return tree;
}
