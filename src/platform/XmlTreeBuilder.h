#pragma once

#include "platform/XmlTree.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QXmlStreamReader>
#include <memory>

// Reads a document from outside (a server answer, a service description)
// as it arrives, into an XmlTree, within limits: a nesting depth, a size and
// a deadline. Reading stops at the first limit passed. No entity of a
// document type declaration is expanded or fetched: its references read as
// no text.
//
// The service's answers are plain UTF-8 documents: elements, attributes,
// namespaces, texts with the five named entities and character references,
// comments and CDATA sections. Those are read straight from their bytes.
// Anything else (another encoding, a document type declaration, a name
// beyond ASCII, a character out of place, any fault of the text) sends the
// document from its first byte to Qt's stream reader, which builds the same
// tree and tells the fault in its own words.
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
    // Reading past that moment fails with Failure::Time.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }

    // Reads what the chunk completes; false once the document has failed.
    bool addData(const QByteArray& chunk);
    // The input is over: the tree when the document is whole, else null.
    std::shared_ptr<const XmlTree> finish();

    Failure failure() const { return m_failure; }
    bool failed() const { return m_failure != Failure::None; }
    // In French, with the figure that was passed for a limit.
    QString errorString() const { return m_error; }
    qint64 bytesRead() const { return m_bytes; }
    // Every byte given so far, read or not (the whole answer, for its log
    // line), until released.
    const QByteArray& text() const { return m_text; }
    void releaseText() {
        m_text = QByteArray();
        m_textReleased = true;
    }

    // Off: every document goes to Qt's stream reader (to compare both
    // readings). Set before the first data.
    void setPlainReading(bool on) { m_plain = on; }
    // Whether the document was read from its bytes to the end.
    bool readPlainly() const { return m_plain; }

    // The whole text at once.
    static std::shared_ptr<const XmlTree> parse(const QByteArray& text, Limits limits,
                                                QString* error = nullptr, Failure* failure = nullptr);

private:
    struct Plain;

    void feed(const QByteArray& bytes);
    void feedStreamReader(const QByteArray& bytes);
    bool filterProlog();
    void readTokens();
    void startElement();
    void endElement();
    void fail(Failure failure, const QString& why);
    // A new element below the open ones; -1 once a limit is passed.
    int addElement(int name, int ns, int prefix);
    bool pastDeadline(int& tokens);

    // The reading from bytes; false when the document needs Qt's reader.
    bool readPlain();
    bool readPlainText(qsizetype from, qsizetype to, bool cdata);
    bool readPlainTag(qsizetype from, qsizetype to);
    bool readPlainEndTag(qsizetype from, qsizetype to);
    bool readPlainInstruction(qsizetype from, qsizetype to);
    bool plainEpilogue(qsizetype from) const;
    void switchToStreamReader();

    Limits m_limits;
    QDeadlineTimer m_deadline = QDeadlineTimer::Forever;
    QXmlStreamReader m_reader;
    std::shared_ptr<XmlTree> m_tree;
    std::vector<int> m_open; // the elements being read, outermost first
    // The namespace of the last element: most elements of an answer share it,
    // and it is then interned without a lookup.
    int m_lastNamespace = 0;
    QByteArray m_prolog; // held until the root starts, to drop a document type's declarations
    bool m_inProlog = true;
    bool m_done = false;
    qint64 m_bytes = 0;
    QByteArray m_text;
    bool m_textReleased = false;
    bool m_plain = true;
    std::unique_ptr<Plain> m_plainState;
    Failure m_failure = Failure::None;
    QString m_error;
};
