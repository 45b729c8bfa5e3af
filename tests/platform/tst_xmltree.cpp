/*
 * Checks the XML tree builder and the element handles that read its trees. Text goes in whole or
 * in chunks through addData(), finish() gives the tree or null, and after a null the failure kind
 * and message tell why. The tests cover look-up by local name, the limits on depth, size, number
 * of elements and time, and document type entities. A long table of documents is then read twice,
 * once with the builder's own byte reading allowed and once with Qt's reader alone, and the two
 * trees are compared through a full text dump.
 */
#include "TestSupport.h"

#include "platform/XmlTreeBuilder.h"

// The reading of documents from outside into the light tree: names whatever
// prefix, texts, the field index, and the limits of depth and size, which
// stop the reading wherever they are passed.
namespace {
using Failure = XmlTreeBuilder::Failure;

// With depth 2 this gives <e><e>x</e></e>: the inner text sits in the deepest element, and depth
// counts the root.
QByteArray nested(int depth, const QByteArray& inner = "x") {
    return QByteArray("<e>").repeated(depth) + inner + QByteArray("</e>").repeated(depth);
}

// Reads a whole text in one go under the default limits. The tree is null on failure; failure and
// error are filled for callers that pass them.
std::shared_ptr<const XmlTree> parse(const QByteArray& text, Failure* failure = nullptr,
                                     QString* error = nullptr) {
    return XmlTreeBuilder::parse(text, {}, error, failure);
}

// Documents read both ways: from their bytes when they are plain, and by
// Qt's stream reader. Either both fail, or both give the same tree.
struct Reading {
    std::shared_ptr<const XmlTree> tree;
    Failure failure = Failure::None;
    QString error;
    // True when the byte reading went through to the end without handing over to Qt's reader.
    bool plain = false;
};

// Feeds the text in pieces of chunk bytes, the last one shorter if need be. What addData() returns
// is ignored, since finish() and failure() still tell the outcome. An empty text adds nothing at
// all.
Reading read(const QByteArray& text, int chunk, bool plain) {
    XmlTreeBuilder builder;
    builder.setPlainReading(plain);
    for (qsizetype at = 0; at < text.size(); at += chunk)
        builder.addData(text.mid(at, chunk));
    Reading r;
    r.tree = builder.finish();
    r.failure = builder.failure();
    r.error = builder.errorString();
    r.plain = builder.readPlainly();
    return r;
}

const char* const kSoap =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body "
    "xmlns=\"Tovak:Kalvoro:ServicesKalvoro\"><MobilePersonneResponse><MobilePersonneResult><ListePersonnes>"
    "<mbPersonne><CodePers>C0194</CodePers><Nom>NOM0</Nom><Prenom>Prénom 194</Prenom><Observation/>"
    "<LibelleEcole>École Jules Ferry</LibelleEcole></mbPersonne></ListePersonnes></MobilePersonneResult>"
    "</MobilePersonneResponse></soap:Body></soap:Envelope>";
} // namespace

class TestXmlTree : public QObject {
    Q_OBJECT

    // Everything a tree holds, in document order.
    static QStringList dump(const XmlTree& t) {
        QStringList out;
        // Names are written out as strings instead of their numbers, so two trees that number
        // their strings differently still dump alike. The brackets make an empty string visible.
        auto str = [&](int id) { return QLatin1Char('[') + t.string(id) + QLatin1Char(']'); };
        for (size_t i = 0; i < t.m_nodes.size(); ++i) {
            const XmlTree::Node& n = t.m_nodes[i];
            QString line = QString("%1 parent %2 next %3 children %4: %5 %6 %7")
                               .arg(i)
                               .arg(n.parent)
                               .arg(n.next)
                               .arg(n.childCount)
                               .arg(str(n.prefix), str(n.name), str(n.ns));
            // A node holds no attributes itself, only the start and length of its run in the
            // tree's common array; the declarations below work the same way.
            for (int a = n.attributes; a < n.attributes + n.attributeCount; ++a) {
                const XmlTree::Attribute& at = t.m_attributes[size_t(a)];
                line +=
                    QString(" @%1 %2 %3=%4").arg(str(at.qualifiedName), str(at.ns), str(at.local), at.value);
            }
            for (int d = n.declarations; d < n.declarations + n.declarationCount; ++d)
                line +=
                    QString(" xmlns%1=%2")
                        .arg(str(t.m_declarations[size_t(d)].prefix), str(t.m_declarations[size_t(d)].ns));
            // A negative index means the node has no text at all. A null string in the text array
            // is marked apart from an empty one, so the two readings must agree on that too.
            if (n.text >= 0) {
                const QString& text = t.m_texts[size_t(n.text)];
                line += QString(" text%1 [%2]").arg(text.isNull() ? " (null)" : "", text);
            }
            out << line;
        }
        return out;
    }

private slots:
    void readsElementsByLocalNameWhateverThePrefix() {
        const auto tree = parse("<?xml version=\"1.0\"?>"
                                "<s:Envelope xmlns:s=\"urn:env\" xmlns:t=\"urn:t\" xmlns:xsi=\"urn:xsi\">"
                                "<t:Rec a=\"1\" xsi:type=\"t:Kind\">  <t:Nom>Dupont &amp; fils</t:Nom>\n"
                                "<Vide/><t:Nom>second</t:Nom><t:Liste><t:i>1</t:i><t:i>2</t:i></t:Liste>"
                                "<![CDATA[ ]]></t:Rec></s:Envelope>");
        QVERIFY(tree);
        const XmlElement root = tree->root();
        QCOMPARE(root.localName(), QString("Envelope"));
        QCOMPARE(root.namespaceURI(), QString("urn:env"));
        const XmlElement rec = root.firstChildElement();
        QCOMPARE(rec.prefix(), QString("t"));
        QCOMPARE(rec.attribute("a"), QString("1"));
        QVERIFY(rec.hasAttribute("xsi:type"));
        QVERIFY(!rec.hasAttribute("b"));
        QCOMPARE(rec.attribute("b", "def"), QString("def"));
        // Looked up by namespace and local name, so the prefix the document chose does not matter.
        // The value keeps its own prefix, which namespaceOf() resolves from the declarations in
        // scope, here one made on the parent.
        QCOMPARE(rec.attributeNS("urn:xsi", "type"), QString("t:Kind"));
        QCOMPARE(rec.namespaceOf("t"), QString("urn:t"));
        QCOMPARE(rec.namespaceOf("absent"), QString());
        // The first of two fields of one name; an empty element has no text.
        QCOMPARE(rec.child("Nom").text(), QString("Dupont & fils"));
        QVERIFY(rec.child("Vide").text().isNull());
        QVERIFY(!rec.child("Vide").isNull());
        QVERIFY(rec.child("Absent").isNull());
        // Envelope is a name this document uses, but for the parent: child() looks at direct
        // children only.
        QVERIFY(rec.child("Envelope").isNull());
        QCOMPARE(rec.children("Nom").size(), 2);
        // Nom, Vide, Nom and Liste: the white space and the CDATA section between them do not
        // count as children.
        QCOMPARE(rec.children().size(), 4);
        QCOMPARE(rec.childCount(), 4);
        // The text of an element joins that of its descendants: "1" and "2" give "12".
        QCOMPARE(rec.child("Liste").text(), QString("12"));
        QCOMPARE(root.descendant("i").text(), QString("1"));
        // The search stays below the element it starts from, though Nom exists beside Liste.
        QVERIFY(rec.child("Liste").descendant("Nom").isNull());
        QCOMPARE(rec.child("Liste").firstChildElement().nextSiblingElement().text(), QString("2"));
        QCOMPARE(rec.child("Liste").parentElement(), rec);
        QVERIFY(root.parentElement().isNull());
        // A null element answers with another null element, so look-ups can be chained without a
        // test at each step.
        QCOMPARE(XmlElement().child("x"), XmlElement());
    }

    // A field is found by its name's text, whatever string holds it: the
    // same literal again, a copy, or names built and dropped one after the
    // other (which may take each other's place in memory).
    void fieldsFoundByTheirNamesText() {
        const auto tree = parse("<r><CodePers>C1</CodePers><Nom>Dupont</Nom><Vide/></r>");
        const XmlElement r = tree->root();
        // The same literals come round three times, a name that is found and one that is not, so a
        // repeated look-up must give the same answer as the first.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(r.childText(QStringLiteral("CodePers")), QString("C1"));
            QCOMPARE(r.childText(QStringLiteral("Absent")), QString());
        }
        for (const char* name : {"Nom", "CodePers", "Absent", "Nom", "Vide", "CodePers"}) {
            // Built afresh at each turn and dropped at its end, so the next name may well lie at
            // the same address with another content.
            const QString built = QString::fromLatin1(name);
            QCOMPARE(r.childText(built), r.child(built).text());
            QCOMPARE(r.child(built).isNull(), QByteArray(name) == "Absent");
        }
        QVERIFY(r.childText(QStringLiteral("Vide")).isNull());
        // CodePers exists on the parent but not under its first child: an answer found for one
        // element must not be given for another.
        QCOMPARE(r.firstChildElement().childText(QStringLiteral("CodePers")), QString());
        // Few or many children, a name given twice finds its first.
        for (const int count : {6, 40}) {
            QByteArray text = "<r>";
            // Numbers run downwards and names repeat every three. With 6 the children are f0=6,
            // f2=5, f1=4, f0=3, f2=2, f1=1.
            for (int i = count; i > 0; --i)
                text += "<f" + QByteArray::number(i % 3) + ">" + QByteArray::number(i) + "</f" +
                        QByteArray::number(i % 3) + ">";
            const XmlElement many = parse(text + "</r>")->root();
            // The first multiple of 3 met from the top: 6 for 6 children, 39 for 40.
            QCOMPARE(many.childText("f0"), QString::number(count - count % 3));
            // The first number leaving 1 when divided by 3: for 40 that is 40 itself, for 6 it is
            // 6 - 8 % 3 = 4.
            QCOMPARE(many.childText("f1"), QString::number(count % 3 == 1 ? count : count - (count + 2) % 3));
        }
    }

    // Handles keep their tree alive.
    void elementsOutliveTheirReader() {
        XmlElement kept;
        {
            const auto tree = parse("<a><b>v</b></a>");
            // The shared pointer to the tree ends with this block; only the element is left to
            // hold it.
            kept = tree->root().child("b");
        }
        QCOMPARE(kept.text(), QString("v"));
    }

    void depthLimit_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("read");
        QTest::newRow("64 levels") << 64 << true;
        QTest::newRow("65 levels") << 65 << false;
        QTest::newRow("100,000 levels") << 100000 << false;
    }
    void depthLimit() {
        QFETCH(int, depth);
        QFETCH(bool, read);
        Failure failure = Failure::None;
        QString error;
        const auto tree = parse(nested(depth), &failure, &error);
        QCOMPARE(bool(tree), read);
        if (read) {
            // The root is counted, so 64 levels make 64 elements, and its text is found through
            // all of them.
            QCOMPARE(tree->elementCount(), depth);
            QCOMPARE(tree->root().text(), QString("x"));
        } else {
            QCOMPARE(failure, Failure::Depth);
            // The message names 65 levels even for the document of 100,000: reading stops at the
            // first level too many and does not go on to count the rest.
            QVERIFY2(error.contains("65 niveaux") && error.contains("limite 64"), qPrintable(error));
        }
    }

    void sizeLimit_data() {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << 0 << true;
        QTest::newRow("one byte over") << 1 << false;
    }
    void sizeLimit() {
        QFETCH(int, extra);
        QFETCH(bool, read);
        const qint64 limit = 4096;
        const QByteArray head = "<a><b>", tail = "</b></a>";
        // The tags take 6 + 8 = 14 bytes, so 4082 letters fill the text to exactly 4096, and extra
        // adds the byte that passes the limit.
        const QByteArray text = head + QByteArray(limit - head.size() - tail.size() + extra, 'z') + tail;
        XmlTreeBuilder builder({XmlTreeBuilder::kMaxDepth, limit});
        builder.addData(text);
        const auto tree = builder.finish();
        QCOMPARE(bool(tree), read);
        if (!read) {
            QCOMPARE(builder.failure(), Failure::Size);
            QVERIFY2(builder.errorString().contains(QString::number(limit + 1)),
                     qPrintable(builder.errorString()));
        }
    }

    // Empty elements cost the tree more than their text: their number is
    // bounded with the size.
    void elementLimit_data() {
        QTest::addColumn<int>("elements");
        QTest::addColumn<bool>("read");
        QTest::newRow("one per 16 bytes") << 256 << true;
        QTest::newRow("one more") << 257 << false;
    }
    void elementLimit() {
        QFETCH(int, elements);
        QFETCH(bool, read);
        XmlTreeBuilder builder({XmlTreeBuilder::kMaxDepth, 4096});
        // The root counts as one, hence elements - 1 inside it. The limit of 4096 bytes allows
        // 4096 / 16 = 256 elements; 257 take only 1031 bytes of text, so it is their number that
        // fails and not the size.
        builder.addData("<r>" + QByteArray("<a/>").repeated(elements - 1) + "</r>");
        QCOMPARE(bool(builder.finish()), read);
        if (!read) {
            // Too many elements is reported as the same kind of failure as too many bytes; only
            // the message tells them apart.
            QCOMPARE(builder.failure(), Failure::Size);
            QVERIFY2(builder.errorString().contains("257 éléments"), qPrintable(builder.errorString()));
        }
    }

    // A document that never ends is stopped as soon as it passes the
    // limit, and nothing it sends after is read.
    void readingStopsWhereTheLimitIsPassed() {
        XmlTreeBuilder builder({XmlTreeBuilder::kMaxDepth, 100000});
        QVERIFY(builder.addData("<a>"));
        // 20 bytes an element, 20,000 a chunk. That is fewer than one element per 16 bytes, so the
        // byte limit is the one reached.
        const QByteArray chunk = QByteArray("<b>1234567890123</b>").repeated(1000);
        int chunks = 0;
        while (builder.addData(chunk))
            ++chunks;
        // After <a> and four chunks the total is 80,003 bytes. The fifth would make 100,003 and is
        // refused, so it is not counted, but it is the total the message gives.
        QCOMPARE(chunks, 4);
        QCOMPARE(builder.failure(), Failure::Size);
        QVERIFY2(builder.errorString().contains("100003 octets"), qPrintable(builder.errorString()));
        // The refusal lasts: later data is turned away as well, and finish() gives no tree from
        // what was read before.
        QVERIFY(!builder.addData(chunk));
        QVERIFY(!builder.finish());
    }

    void pastTheDeadline() {
        XmlTreeBuilder builder;
        // Already expired when the first byte comes in. The outcome must be a failure of its own
        // kind, not a tree cut short.
        builder.setDeadline(QDeadlineTimer(0));
        builder.addData("<a>" + QByteArray("<b/>").repeated(10000) + "</a>");
        QVERIFY(!builder.finish());
        QCOMPARE(builder.failure(), Failure::Time);
    }

    // Entities of a document type declaration are neither expanded nor
    // fetched: their references read as no text.
    void documentTypeEntities_data() {
        QTest::addColumn<QByteArray>("text");
        QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n <!ENTITY l0 \"lol\">\n";
        // Each entity is ten times the one before it, so l9 written out would be a billion times
        // "lol", some 3 GB from a few hundred bytes.
        for (int i = 1; i <= 9; ++i)
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" +
                      QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
        // A ] or > inside a comment or a quoted value does not close the declaration; the end is
        // the ]> after the entity q.
        laughs += "<!-- a ] > in a comment --><!ENTITY q '>]'>]>\n<a><b>&l9;&q;</b></a>";
        QTest::newRow("billion laughs") << laughs;
        QTest::newRow("file entity") << QByteArray("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                                   "<a><b>&x;</b></a>");
        QTest::newRow("external subset")
            << QByteArray("<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a><b>&x;</b></a>");
    }
    void documentTypeEntities() {
        QFETCH(QByteArray, text);
        // Whatever the chunks it arrives in.
        for (const int chunk : {1, 7, int(text.size())}) {
            XmlTreeBuilder builder;
            for (qsizetype at = 0; at < text.size(); at += chunk)
                builder.addData(text.mid(at, chunk));
            const auto tree = builder.finish();
            QVERIFY2(tree, qPrintable(builder.errorString()));
            // The document is still read, and only the references vanish: b is there with an empty
            // text.
            QCOMPARE(tree->root().child("b").text(), QString());
        }
    }

    void unreadableDocuments_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("failure");
        QTest::newRow("empty") << QByteArray() << int(Failure::Empty);
        QTest::newRow("cut") << QByteArray("<a><b>") << int(Failure::Syntax);
        // The body is never closed, so the end tag of html does not match.
        QTest::newRow("not XML") << QByteArray("<html><body>Erreur</html>") << int(Failure::Syntax);
        QTest::newRow("undeclared prefix") << QByteArray("<p:a/>") << int(Failure::Syntax);
    }
    void unreadableDocuments() {
        QFETCH(QByteArray, text);
        QFETCH(int, failure);
        Failure got = Failure::None;
        QVERIFY(!parse(text, &got));
        QCOMPARE(int(got), failure);
    }

    void plainAndStreamReadingsAgree_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("plain"); // read from its bytes to the end
        // The flag says only which reader is to finish the document. Whether it is accepted or
        // refused is not in the table: the two readings are held against each other.
        auto row = [](const char* name, const QByteArray& text, bool plain) {
            QTest::newRow(name) << text << plain;
        };
        row("answer", kSoap, true);
        row("answer with a byte order mark", "\xEF\xBB\xBF" + QByteArray(kSoap), true);
        row("prefixes, types and nil",
            "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\n"
            "<senv:Envelope xmlns:tns=\"urn:t\" xmlns:senv=\"urn:env\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <senv:Body>\n"
            "    <tns:R><tns:a xsi:type=\"tns:K\" b='1' c=\"x>y\">v</tns:a>\n"
            "      <tns:n xsi:nil=\"true\"/><tns:e /></tns:R>\n  </senv:Body>\n</senv:Envelope>\n",
            true);
        // An empty xmlns takes the default namespace away: b and c are in none, while d, back
        // outside b, is in urn:a again.
        row("default namespace undone", "<a xmlns=\"urn:a\"><b xmlns=\"\"><c/></b><d/></a>", true);
        // The inner binding ends with its element: p:b is in urn:2 and p:c in urn:1.
        row("prefix bound again below", "<p:a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\"/><p:c/></p:a>", true);
        // References in decimal and hexadecimal, one of them beyond the basic plane, which takes
        // two UTF-16 units in the text.
        row("references",
            "<a><b>Dupont &amp; fils</b><c>&lt;x&gt; &quot;q&quot; &apos;</c>"
            "<d>&#233;t&#xE9; &#x1F600;</d><e>&amp; </e><f> &amp;</f></a>",
            true);
        // XML reads both \r\n and a lone \r as \n, so b holds un, deux and trois each followed by
        // \n. In small chunks the pair is cut in two and must still give one line end.
        row("line ends", "<a><b>un\r\ndeux\rtrois\n</b><c>\r\n</c></a>", true);
        row("texts around elements", "<a>avant <b>x</b> milieu <c/>après</a>", true);
        row("white space kept only in text", "<a>\n  <b>  x  </b>\n  <c>\t</c>\n</a>", true);
        row("sections",
            "<a><b><![CDATA[<x> & ]] >]]></b><c><![CDATA[ ]]></c><d>x<![CDATA[y]]>z</d>"
            "<e><![CDATA[]]></e></a>",
            true);
        row("comments and instructions",
            "<?xml version=\"1.0\"?><!-- début --><?app data?>"
            "<a><!-- c --><b>x<!-- y -->z</b><?app ?></a><!-- fin -->",
            true);
        row("what follows the root", "<a>x</a> <!-- c --> <?p q?>\n", true);
        // The only such row where the root is complete before the trouble starts, so the byte
        // reading cannot settle the outcome by itself.
        row("content after the root", "<a>x</a>  <b>y</b> garbage", false);
        row("characters beyond ASCII", "<a><b>Ça été là — 東京 𝄞</b></a>", true);
        // Left to Qt's reader, whole.
        row("other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9t\xE9</a>", false);
        row("document type", "<!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>", false);
        row("space by reference", "<a><b>&#32;</b><c>&#10;x</c></a>", false);
        row("reference in a value", "<a v=\"x &amp; y\" w=\"&#233;\"/>", false);
        row("white space in a value", "<a v=\"x\ty\nz\"/>", false);
        row("name beyond ASCII", "<a><é>x</é></a>", false);
        row("xml prefix", "<a xml:lang=\"fr\">x</a>", false);
        // Well formed, with 300 distinct names from v0 to v299; so many attributes are left to
        // Qt's reader.
        QByteArray many = "<a";
        for (int i = 0; i < 300; ++i)
            many += " v" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
        row("many attributes", many + "/>", false);
        // Faults.
        row("empty", "", false);
        row("blank", "  \n", false);
        row("cut", "<a><b>x</b>", false);
        row("cut in a tag", "<a><b c=\"1", false);
        row("tags crossed", "<a><b></a></b>", false);
        row("undeclared prefix", "<p:a/>", false);
        row("undeclared attribute prefix", "<a q:v=\"1\"/>", false);
        row("attribute twice", "<a v=\"1\" v=\"2\"/>", false);
        // Written differently, p:v and q:v are the same attribute, since both prefixes stand for
        // urn:x. It can be seen only once the prefixes are resolved.
        row("attribute twice in a namespace", "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:x\" p:v=\"1\" q:v=\"2\"/>",
            false);
        row("prefix declared twice", "<a xmlns:p=\"urn:1\" xmlns:p=\"urn:2\"/>", false);
        row("prefix declared empty", "<a xmlns:p=\"\"/>", false);
        row("no space between attributes", "<a v=\"1\"w=\"2\"/>", false);
        row("unquoted value", "<a v=1/>", false);
        row("less-than in a value", "<a v=\"<\"/>", false);
        row("section end in text", "<a>x ]]> y</a>", false);
        row("control character", "<a>x\x01y</a>", false);
        row("bad UTF-8", "<a>x\xC3y</a>", false);
        row("overlong UTF-8", "<a>\xC0\xAF</a>", false);
        row("unknown entity", "<a>&nbsp;</a>", false);
        row("bare ampersand", "<a>x & y</a>", false);
        row("bad reference", "<a>&#xD800;</a>", false);
        row("text before the root", "x<a/>", false);
        row("two hyphens in a comment", "<a><!-- x -- y --></a>", false);
        row("declaration not first", " <?xml version=\"1.0\"?><a/>", false);
        row("HTML error page", "<html><body><p>Erreur<br></p></body></html>", false);
    }
    void plainAndStreamReadingsAgree() {
        QFETCH(QByteArray, text);
        QFETCH(bool, plain);
        // Chunks of one byte cut through every tag, reference and multi-byte character; the last
        // size gives the whole text at once, and is 1 for an empty text.
        for (const int chunk : {1, 5, 64, int(std::max<qsizetype>(text.size(), 1))}) {
            const Reading mine = read(text, chunk, true);
            const Reading qt = read(text, chunk, false);
            const QByteArray where = "chunks of " + QByteArray::number(chunk);
            // What came with the root's end decides for the text after
            // it: the whole text at once is the reference.
            if (chunk >= text.size())
                QVERIFY2(mine.plain == plain, where.constData());
            QVERIFY2(bool(mine.tree) == bool(qt.tree),
                     qPrintable(where + ": " + mine.error + " / " + qt.error));
            QCOMPARE(int(mine.failure), int(qt.failure));
            // Failures must match down to the message, so a user sees the same words whichever
            // reader met the fault.
            QCOMPARE(mine.error, qt.error);
            // Both have failed in the same way by now, so there is no tree to compare.
            if (!qt.tree)
                continue;
            // Compares the stored nodes, links and strings one by one, which also catches a
            // difference the element handles would not show.
            QCOMPARE(dump(*mine.tree), dump(*qt.tree));
        }
    }

    void innerXmlOfAFaultDetail() {
        const auto tree = parse("<d><e:c xmlns:e=\"urn:e\" k=\"v\">a &lt; b</e:c><f/></d>");
        // The children are written out again from the tree: < is escaped anew and an empty element
        // closes itself. The prefix e stays, but its xmlns declaration is not written.
        QCOMPARE(tree->root().innerXml(), QString("<e:c k=\"v\">a &lt; b</e:c><f/>"));
    }
};

POINTAGE_TEST_MAIN(TestXmlTree)
#include "tst_xmltree.moc"
