/*
 * Feeds the bytes of a document to Expat and turns its calls into the flat arrays of an XmlTree.
 * addData() takes the chunks in order and finish() ends the input and hands over the tree, or null
 * after a failure; parse() does both for a text already whole. Start and end calls keep a stack of
 * open elements, while character data gathers in one buffer until endText() attaches it to the
 * innermost open element. The first failure empties that stack and stops the parser, so handlers
 * called afterwards find nothing open.
 */
#include "platform/XmlTreeBuilder.h"

#include <QHashFunctions>
#include <QStringDecoder>
#include <cstring>
#include <expat.h>

namespace {
// Between the namespace, the local name and the prefix of a name: a byte no
// XML document can hold.
constexpr char kSeparator = '\x01';

bool isBlank(QByteArrayView text) {
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
            return false;
    return true;
}

uint hashOf(QByteArrayView bytes) {
    return uint(qHash(bytes));
}

// Errors of a text that stopped too early: the document is then incomplete
// rather than wrong.
bool endedEarly(XML_Error error) {
    return error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_UNCLOSED_TOKEN ||
           error == XML_ERROR_PARTIAL_CHAR || error == XML_ERROR_UNCLOSED_CDATA_SECTION;
}
} // namespace

// Expat's calls, on the builder given as user data.
struct XmlTreeBuilder::Handlers {
    static XmlTreeBuilder& of(void* data) { return *static_cast<XmlTreeBuilder*>(data); }

    static void start(void* data, const XML_Char* name, const XML_Char** attributes) {
        of(data).startElement(name, attributes);
    }
    static void end(void* data, const XML_Char*) { of(data).endElement(); }
    static void characters(void* data, const XML_Char* s, int length) { of(data).characters(s, length); }
    static void startSection(void* data) { of(data).startSection(); }
    // A comment, an instruction or a section's end closes the text before it.
    static void endSection(void* data) { of(data).endText(); }
    static void comment(void* data, const XML_Char*) { of(data).endText(); }
    static void instruction(void* data, const XML_Char*, const XML_Char*) { of(data).endText(); }

    static void declaration(void* data, const XML_Char* prefix, const XML_Char* uri) {
        XmlTreeBuilder& b = of(data);
        XmlTree& t = *b.m_tree;
        // Expat reports declarations before the start tag that carries them, when its node does
        // not exist yet, so they wait in the builder until startElement() takes them. A null
        // prefix is the default namespace and a null uri is xmlns=""; both become id 0.
        b.m_declarations.push_back(
            {prefix ? t.intern(QString::fromUtf8(prefix)) : 0, uri ? t.intern(QString::fromUtf8(uri)) : 0});
    }

    // Refused as soon as it begins, so no entity or default attribute that a document declares for
    // itself enters the tree.
    static void doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        of(data).fail(Failure::Syntax, QStringLiteral("déclaration de type de document refusée"));
    }

    // Encodings beyond the four Expat reads itself (UTF-8, UTF-16, ISO-8859-1,
    // US-ASCII): those of one byte a character, through Qt's decoders.
    static int encoding(void*, const XML_Char* name, XML_Encoding* info) {
        if (!QStringDecoder(name).isValid())
            return XML_STATUS_ERROR;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            // A fresh decoder for each byte: one that had taken in the first part of a longer
            // character would misread the next byte. In windows-1252, for example, byte 0x80 maps
            // to U+20AC.
            QStringDecoder decoder(name);
            const QString c = decoder.decode(QByteArrayView(&byte, 1));
            if (c.size() != 1)
                return XML_STATUS_ERROR; // part of a character of several bytes
            info->map[b] = c.at(0) == QChar::ReplacementCharacter ? -1 : c.at(0).unicode();
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }
};

XmlTreeBuilder::XmlTreeBuilder() : XmlTreeBuilder(Limits()) {}

XmlTreeBuilder::XmlTreeBuilder(Limits limits)
    : m_limits(limits), m_parser(XML_ParserCreateNS(nullptr, kSeparator)),
      m_tree(std::make_shared<XmlTree>()) {
    // The parser keeps this address for its calls, so the builder has to stay where it was made.
    XML_SetUserData(m_parser, this);
    // Without the triplet form the prefix is lost, and name() could not build the qualified names
    // that attribute() looks for.
    XML_SetReturnNSTriplet(m_parser, XML_TRUE);
    XML_SetElementHandler(m_parser, &Handlers::start, &Handlers::end);
    XML_SetCharacterDataHandler(m_parser, &Handlers::characters);
    XML_SetCdataSectionHandler(m_parser, &Handlers::startSection, &Handlers::endSection);
    XML_SetCommentHandler(m_parser, &Handlers::comment);
    XML_SetProcessingInstructionHandler(m_parser, &Handlers::instruction);
    XML_SetStartNamespaceDeclHandler(m_parser, &Handlers::declaration);
    XML_SetStartDoctypeDeclHandler(m_parser, &Handlers::doctype);
    XML_SetUnknownEncodingHandler(m_parser, &Handlers::encoding, nullptr);
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlTreeBuilder::~XmlTreeBuilder() {
    XML_ParserFree(m_parser);
}

// The first failure is the one reported. Emptying m_open matters because Expat may still make a
// call or two after XML_StopParser(), and endElement() and endText() then have no element to
// change. The error Expat returns for the stop is not reported: feed() tests failed() first.
void XmlTreeBuilder::fail(Failure failure, const QString& why) {
    if (m_failure != Failure::None)
        return;
    m_failure = failure;
    m_error = why;
    m_open.clear();
    m_openNames.clear();
    m_waiting.clear();
    // Nothing more is read, not even what the current chunk still holds.
    XML_StopParser(m_parser, XML_FALSE);
}

void XmlTreeBuilder::failOnText(bool atEnd) {
    const XML_Error error = XML_GetErrorCode(m_parser);
    const auto line = XML_GetCurrentLineNumber(m_parser);
    const auto column = XML_GetCurrentColumnNumber(m_parser);
    // Only an error at the end of the input can mean a text cut short. With no node stored the
    // document counts as empty, even if it held a prolog or the beginning of a tag.
    if (atEnd && endedEarly(error)) {
        if (m_tree->m_nodes.empty())
            fail(Failure::Empty, QStringLiteral("document vide"));
        else
            fail(Failure::Syntax,
                 QStringLiteral("document incomplet (ligne %1, colonne %2)").arg(line).arg(column));
        return;
    }
    fail(Failure::Syntax, QStringLiteral("ligne %1, colonne %2 : %3")
                              .arg(line)
                              .arg(column)
                              .arg(QString::fromUtf8(XML_ErrorString(error))));
}

bool XmlTreeBuilder::inTime() {
    if (!m_deadline.hasExpired())
        return true;
    fail(Failure::Time, QStringLiteral("lecture du document au-delà du délai"));
    return false;
}

bool XmlTreeBuilder::addData(QByteArrayView chunk) {
    m_bytes += chunk.size();
    if (failed() || m_finished)
        return !failed();
    if (m_bytes > m_limits.maxBytes) {
        fail(Failure::Size,
             QStringLiteral("document de plus de %1 octets (limite %2)").arg(m_bytes).arg(m_limits.maxBytes));
        return false;
    }
    if (m_deadline.hasExpired()) {
        fail(Failure::Time, QStringLiteral("lecture du document au-delà du délai"));
        return false;
    }
    // Expat may scan an unfinished token again from its start on each call, so after a feed that
    // left m_events unchanged, chunks gather until they equal what was fed in vain. With chunks of
    // 1000 bytes inside one long token, the feeds are 1000, 1000, 2000, 4000: the scanning grows
    // with the token's size, not with its square.
    if (m_stalled > 0) {
        m_waiting += chunk;
        if (m_waiting.size() < m_stalled)
            return true;
        // Moved to a local first: a failure during feed() clears m_waiting while Expat is still
        // reading these bytes.
        const QByteArray waiting = std::move(m_waiting);
        m_waiting = QByteArray();
        feed(waiting, false);
    } else {
        feed(chunk, false);
    }
    return !failed();
}

void XmlTreeBuilder::feed(QByteArrayView bytes, bool final) {
    const int eventsBefore = m_events;
    const qsizetype size = bytes.size();
    // Expat takes an int: a chunk beyond that goes in parts.
    constexpr qsizetype kPart = 1 << 30;
    // Runs once even for no bytes, since finish() may have nothing left but must still tell Expat
    // that the input is over. The end mark goes with the last part alone: 2.5 GiB would be sent as
    // 1, 1 and 0.5.
    do {
        const QByteArrayView part = bytes.first(std::min(bytes.size(), kPart));
        bytes = bytes.sliced(part.size());
        const bool last = final && bytes.isEmpty();
        if (XML_Parse(m_parser, part.data(), int(part.size()), last) == XML_STATUS_ERROR) {
            if (!failed())
                failOnText(last);
            return;
        }
    } while (!bytes.isEmpty());
    m_stalled = m_events == eventsBefore ? m_stalled + size : 0;
}

std::shared_ptr<const XmlTree> XmlTreeBuilder::finish() {
    // Bytes still held back go in with the end mark. A second call feeds nothing and gives the
    // same answer as the first.
    if (!m_finished && !failed()) {
        m_finished = true;
        const QByteArray waiting = std::move(m_waiting);
        m_waiting = QByteArray();
        feed(waiting, true);
    }
    m_finished = true;
    if (failed())
        return nullptr;
    return m_tree;
}

std::shared_ptr<const XmlTree> XmlTreeBuilder::parse(QByteArrayView text, Limits limits, QString* error,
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

int XmlTreeBuilder::name(const char* expanded) {
    const QByteArrayView bytes(expanded, qsizetype(std::strlen(expanded)));
    const uint h = hashOf(bytes);
    if (m_table.empty())
        m_table.assign(256, -1);
    // Table sizes are powers of two, so the mask replaces a modulo and the probe wraps round. The
    // loop ends because the table is kept at most half full and so has free slots.
    size_t mask = m_table.size() - 1;
    size_t i = h & mask;
    for (; m_table[i] >= 0; i = (i + 1) & mask) {
        const Name& e = m_names[static_cast<size_t>(m_table[i])];
        if (e.hash == h && e.bytes == bytes)
            return m_table[i];
    }
    XmlTree& t = *m_tree;
    Name e;
    e.bytes = bytes.toByteArray();
    e.hash = h;
    // "local", "namespace\1local" or "namespace\1local\1prefix".
    const QList<QByteArray> parts = e.bytes.split(kSeparator);
    // A single part means no namespace. For urn:a, Item and p, the local name is Item and the
    // qualified one p:Item; under a default namespace there are two parts and the qualified name
    // is the local one.
    const QByteArray& local = parts.size() == 1 ? parts.at(0) : parts.at(1);
    e.local = t.intern(QString::fromUtf8(local));
    if (parts.size() > 1)
        e.ns = t.intern(QString::fromUtf8(parts.at(0)));
    if (parts.size() > 2) {
        e.prefix = t.intern(QString::fromUtf8(parts.at(2)));
        e.qualified = t.intern(QString::fromUtf8(parts.at(2) + ':' + local));
    } else {
        e.qualified = e.local;
    }
    const int index = static_cast<int>(m_names.size());
    m_names.push_back(std::move(e));
    m_table[i] = index;
    // The 129th name doubles the 256 slots to 512. Each entry is placed again from its stored
    // hash, and the indices handed out stay valid because m_names keeps its order.
    if (m_names.size() * 2 > m_table.size()) {
        m_table.assign(m_table.size() * 2, -1);
        mask = m_table.size() - 1;
        for (size_t k = 0; k < m_names.size(); ++k) {
            size_t j = m_names[k].hash & mask;
            while (m_table[j] >= 0)
                j = (j + 1) & mask;
            m_table[j] = static_cast<int>(k);
        }
    }
    return index;
}

// Apart: most texts are found again, in few steps.
Q_NEVER_INLINE int XmlTreeBuilder::addText(QByteArrayView bytes) {
    XmlTree& t = *m_tree;
    // Never null: an empty section is an empty text, not none.
    t.m_texts.push_back(bytes.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(bytes));
    return static_cast<int>(t.m_texts.size() - 1);
}

int XmlTreeBuilder::textId(QByteArrayView bytes) {
    if (bytes.size() > kShortText)
        return addText(bytes);
    if (m_recent.empty())
        m_recent.resize(1024);
    // Zeroed because the last word may be filled in part: 10 bytes take 2 words, and the 6 bytes
    // left over must match for equal texts. kShortText must not exceed the room in these words.
    quint64 words[kShortWords] = {};
    std::memcpy(words, bytes.data(), size_t(bytes.size()));
    const int count = int((bytes.size() + 7) / 8);
    // A multiplicative hash of the words is enough to spread short texts over
    // the slots: two texts in one slot only cost a text that is not shared.
    quint64 h = quint64(bytes.size());
    for (int i = 0; i < count; ++i)
        h = (h ^ words[i]) * 0x9E3779B97F4A7C15ULL;
    Recent& r = m_recent[size_t(h >> 54)];
    if (r.size == bytes.size()) { // never for a slot not filled yet
        int i = 0;
        while (i < count && r.words[i] == words[i])
            ++i;
        if (i == count)
            return r.id;
    }
    std::memcpy(r.words, words, sizeof words);
    r.size = int(bytes.size());
    r.id = addText(bytes);
    return r.id;
}

void XmlTreeBuilder::startElement(const char* expanded, const char** attributes) {
    // Text gathered so far belongs to the parent, so it is attached while the parent is still on
    // top of the stack. endElement() does the same before its pop.
    endText();
    if (!progress())
        return;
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
    int entry = -1;
    if (!m_openNames.empty()) {
        // Records tend to repeat their fields in order, so the name is guessed from what last came
        // first under this parent's name, or last followed the previous sibling's name. After one
        // Record with Id and Name, the fields of the next take two string comparisons and no
        // hashing. A wrong guess fails the comparison and is replaced below.
        const OpenName& parent = m_openNames.back();
        const int guess = parent.lastChild < 0 ? m_names[size_t(parent.name)].first
                                               : m_names[size_t(parent.lastChild)].next;
        if (guess >= 0 && std::strcmp(expanded, m_names[size_t(guess)].bytes.constData()) == 0)
            entry = guess;
    }
    if (entry < 0) {
        entry = name(expanded);
        if (!m_openNames.empty()) {
            const OpenName& parent = m_openNames.back();
            (parent.lastChild < 0 ? m_names[size_t(parent.name)].first
                                  : m_names[size_t(parent.lastChild)].next) = entry;
        }
    }
    if (!m_openNames.empty())
        m_openNames.back().lastChild = entry;
    m_openNames.push_back({entry, -1});
    const Name& n = m_names[size_t(entry)];
    const int index = static_cast<int>(t.m_nodes.size());
    // Made where it stays: the arrays' blocks never move.
    XmlTree::Node& node = t.m_nodes.emplace_back();
    // Copied before the attributes are read: name() may add to m_names there, and n must not be
    // used after that.
    node.name = n.local;
    node.ns = n.ns;
    node.prefix = n.prefix;
    node.parent = m_open.empty() ? -1 : m_open.back();
    node.attributes = static_cast<int>(t.m_attributes.size());
    node.declarations = static_cast<int>(t.m_declarations.size());
    for (const char** a = attributes; *a; a += 2) {
        const Name& attribute = m_names[size_t(name(a[0]))];
        t.m_attributes.push_back(
            {attribute.qualified, attribute.ns, attribute.local, QString::fromUtf8(a[1])});
    }
    if (!m_declarations.empty()) {
        t.m_declarations.insert(t.m_declarations.end(), m_declarations.begin(), m_declarations.end());
        node.declarationCount = static_cast<int>(m_declarations.size());
        m_declarations.clear();
    }
    node.attributeCount = static_cast<int>(t.m_attributes.size()) - node.attributes;
    if (node.parent >= 0) {
        XmlTree::Node& parent = t.m_nodes[static_cast<size_t>(node.parent)];
        if (parent.lastChild >= 0)
            t.m_nodes[static_cast<size_t>(parent.lastChild)].next = index;
        else
            parent.firstChild = index;
        parent.lastChild = index;
        ++parent.childCount;
    }
    m_open.push_back(index);
}

void XmlTreeBuilder::endElement() {
    endText();
    progress();
    if (m_open.empty())
        return;
    // A field has no index to build.
    if (m_tree->m_nodes[static_cast<size_t>(m_open.back())].childCount > 0)
        m_tree->buildIndex(m_open.back());
    m_open.pop_back();
    m_openNames.pop_back();
}

void XmlTreeBuilder::characters(const char* s, int length) {
    if (!progress())
        return;
    const QByteArrayView data(s, length);
    // A text is kept once a piece of it is not all white space: each piece
    // is looked at once.
    if (!m_keepText && !isBlank(data)) {
        m_keepText = true;
    } else if (!m_keepText) {
        // White space by a character reference is text: the reference is in
        // the input where the data starts.
        int offset = 0, size = 0;
        const char* input = XML_GetInputContext(m_parser, &offset, &size);
        // The second form is an ampersand in big-endian UTF-16, where a zero byte comes first; in
        // little-endian the first test meets it.
        if (input && offset < size &&
            (input[offset] == '&' || (input[offset] == 0 && offset + 1 < size && input[offset + 1] == '&')))
            m_keepText = true;
    }
    // Blank pieces are gathered too, since a later piece may show that they began a real text: a
    // line break followed by abc is kept with its line break.
    m_text.append(s, size_t(length));
    m_inText = true;
}

void XmlTreeBuilder::startSection() {
    endText();
    // Set before any character arrives, so that an empty or blank section still gives the element
    // a text.
    m_inText = true;
    m_keepText = true;
}

void XmlTreeBuilder::endText() {
    if (!m_inText)
        return;
    m_inText = false;
    const QByteArrayView text(m_text.data(), qsizetype(m_text.size()));
    const bool keep = m_keepText;
    m_keepText = false;
    if (!keep || m_open.empty()) {
        m_text.clear();
        return;
    }
    // The view points into m_text, so the buffer can be cleared only after this call.
    const int id = textId(text);
    m_text.clear();
    XmlTree& t = *m_tree;
    XmlTree::Node& node = t.m_nodes[static_cast<size_t>(m_open.back())];
    // An element gets a second text when a child, a comment or a CDATA section splits it: x, a
    // comment and y give one text xy. Adding to the stored string itself would alter each element
    // that shares its id.
    if (node.text < 0) {
        node.text = id;
    } else {
        // Texts are shared between elements: a longer one is a new text.
        t.m_texts.push_back(t.m_texts[static_cast<size_t>(node.text)] + t.m_texts[static_cast<size_t>(id)]);
        node.text = static_cast<int>(t.m_texts.size() - 1);
    }
}
