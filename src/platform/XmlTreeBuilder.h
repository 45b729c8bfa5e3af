#pragma once

#include "platform/XmlTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

struct XML_ParserStruct;

// Reads a document from outside (a server answer, a service description)
// with Expat as it arrives, into an XmlTree, within limits: a nesting depth,
// a size and a deadline. Reading stops at the first limit passed. A document
// type declaration is refused before anything in it is read (a SOAP message
// may not hold one), so no entity is ever declared, expanded or fetched.
class XmlTreeBuilder {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr qint64 kMaxAnswerBytes = 64LL * 1024 * 1024;
    static constexpr qint64 kMaxDescriptionBytes = 4LL * 1024 * 1024;
    // The tree of a document costs more than its text: so that its memory
    // follows the size limit, a document holds at most one element per
    // that many bytes of the limit (no answer of the service comes near:
    // its shortest fields take twice that).
    static constexpr qint64 kBytesPerElement = 16;

    struct Limits {
        int maxDepth = kMaxDepth;
        qint64 maxBytes = kMaxAnswerBytes;
    };
    enum class Failure { None, Syntax, Depth, Size, Time, Empty };

    XmlTreeBuilder();
    explicit XmlTreeBuilder(Limits limits);
    ~XmlTreeBuilder();
    XmlTreeBuilder(const XmlTreeBuilder&) = delete;
    XmlTreeBuilder& operator=(const XmlTreeBuilder&) = delete;
    // Reading past that moment fails with Failure::Time.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }

    // Reads what the chunk completes; false once the document has failed.
    bool addData(QByteArrayView chunk);
    // The input is over: the tree when the document is whole, else null.
    std::shared_ptr<const XmlTree> finish();

    Failure failure() const { return m_failure; }
    bool failed() const { return m_failure != Failure::None; }
    // The figure that was passed for a limit, in French; Expat's words, with
    // the line and column, for a fault of the text.
    QString errorString() const { return m_error; }
    // Every byte given so far, read or not.
    qint64 bytesRead() const { return m_bytes; }

    // The whole text at once.
    static std::shared_ptr<const XmlTree> parse(QByteArrayView text, Limits limits, QString* error = nullptr,
                                                Failure* failure = nullptr);

private:
    struct Handlers;
    // A qualified name as Expat gives it ("namespace\1local\1prefix"), with
    // its ids in the tree, looked up by its bytes once per document.
    struct Name {
        QByteArray bytes;
        uint hash = 0;
        int ns = 0;
        int local = 0;
        int prefix = 0;
        int qualified = 0; // "prefix:local" as written
        // The names that came after this one last time: as its first child
        // and as its next sibling (records repeat the same fields in the
        // same order, and a guess costs one comparison).
        int first = -1;
        int next = -1;
    };
    // A short text, its bytes in words padded with zeros: found again by a
    // few word compares.
    static constexpr int kShortText = 48;
    static constexpr int kShortWords = kShortText / 8;
    struct Recent {
        quint64 words[kShortWords] = {};
        int size = -1;
        int id = -1;
    };

    void feed(QByteArrayView bytes, bool final);
    void fail(Failure failure, const QString& why);
    void failOnText(bool atEnd);
    // Counts a call of Expat's; false once past the deadline (looked at
    // once every few thousand calls).
    bool progress() { return ++m_events % 4096 != 0 || inTime(); }
    bool inTime();
    int name(const char* expanded);
    // The id of that text in the tree: a short one read lately is shared.
    int textId(QByteArrayView bytes);
    int addText(QByteArrayView bytes);

    void startElement(const char* name, const char** attributes);
    void endElement();
    void characters(const char* s, int length);
    void startSection();
    void endText();

    Limits m_limits;
    QDeadlineTimer m_deadline = QDeadlineTimer::Forever;
    XML_ParserStruct* m_parser = nullptr;
    std::shared_ptr<XmlTree> m_tree;
    std::vector<int> m_open; // the elements being read, outermost first
    // Their names, and the name of the last child of each.
    struct OpenName {
        int name;
        int lastChild;
    };
    std::vector<OpenName> m_openNames;
    std::vector<XmlTree::Declaration> m_declarations; // of the element about to start
    std::vector<Name> m_names;
    std::vector<int> m_table; // open addressing into m_names, -1: free
    // Short texts read lately, by their bytes: the fields of a page repeat
    // the same codes and labels record after record, which then share one
    // text of the tree.
    std::vector<Recent> m_recent;
    // The text being read, up to the next mark (an element, a comment, an
    // instruction, a section's edge): kept when it is not all white space,
    // or when it is a section or holds a reference.
    std::string m_text; // keeps its room from one text to the next
    bool m_inText = false;
    bool m_keepText = false;
    int m_events = 0;
    // Expat reads a mark again from its start whenever more of it comes:
    // while its calls bring nothing, what comes next waits until it is as
    // long as what Expat holds, so that a huge mark costs a few readings
    // rather than one a chunk.
    qint64 m_stalled = 0;
    QByteArray m_waiting;
    qint64 m_bytes = 0;
    bool m_finished = false;
    Failure m_failure = Failure::None;
    QString m_error;
};
