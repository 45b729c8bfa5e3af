/*
 * Gives XmlTreeBuilder small documents and checks the XmlTree it returns, or the Failure and
 * message it leaves when it refuses one. Two helpers lead in: parse hands over the whole text in
 * one call, while read feeds a builder piece by piece and gathers the outcome into a Reading. The
 * result is checked either through XmlElement handles taken from the root, or through dump, which
 * writes the tree's own arrays as lines to compare with expected ones. Tests that need their own
 * limits or a deadline set up a builder themselves, since neither helper takes them.
 */
#include "TestSupport.h"

#include "platform/XmlTreeBuilder.h"

// The reading of documents from outside into the light tree: names whatever
// prefix, texts, the field index, and the limits of depth and size, which
// stop the reading wherever they are passed, whatever the chunks the text
// comes in.
namespace {
using Failure = XmlTreeBuilder::Failure;

// The inner text sits in the deepest element: nested(2) gives <e><e>x</e></e>, so the depth counts
// the root as level 1.
QByteArray nested(int depth, const QByteArray& inner = "x") {
    return QByteArray("<e>").repeated(depth) + inner + QByteArray("</e>").repeated(depth);
}

// The two optional results come in the opposite order to the builder's own parse, which takes the
// message before the failure; callers here mostly want the failure alone.
std::shared_ptr<const XmlTree> parse(const QByteArray& text, Failure* failure = nullptr,
                                     QString* error = nullptr) {
    return XmlTreeBuilder::parse(text, {}, error, failure);
}

// What one reading leaves behind, copied out of the builder so that it can be compared after the
// builder is gone.
struct Reading {
    std::shared_ptr<const XmlTree> tree;
    Failure failure = Failure::None;
    QString error;
};

// The text given in chunks of that many bytes.
Reading read(const QByteArray& text, int chunk) {
    // The chunk must be at least 1, or the loop would not advance. The last piece is simply
    // shorter, as mid stops at the end of the text. What addData returns is ignored, so a refused
    // document goes on being offered and must keep its first failure. An empty text makes no
    // addData call at all, only finish.
    XmlTreeBuilder builder;
    for (qsizetype at = 0; at < text.size(); at += chunk)
        builder.addData(text.mid(at, chunk));
    Reading r;
    // The failure is asked for after finish because a document that is merely cut short, such as
    // <a><b>, shows its fault only once no more text can come.
    r.tree = builder.finish();
    r.failure = builder.failure();
    r.error = builder.errorString();
    return r;
}

// The default namespace is declared on Body, which has a prefix and so stays in the envelope's
// namespace; the elements without prefix below it take the default one. It is written without
// white space between elements, and Observation is there as a field without text.
const char* const kSoap =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body "
    "xmlns=\"Tovak:Kalvoro:ServicesKalvoro\"><MobilePersonneResponse><MobilePersonneResult><ListePersonnes>"
    "<mbPersonne><CodePers>C0194</CodePers><Nom>NOM0</Nom><Prenom>Prénom 194</Prenom><Observation/>"
    "<LibelleEcole>École Jules Ferry</LibelleEcole></mbPersonne></ListePersonnes></MobilePersonneResult>"
    "</MobilePersonneResponse></soap:Body></soap:Envelope>";
} // namespace

// Qt Test runs each test slot once per row of the slot of the same name ending in _data, and
// QFETCH reads the columns of that row by name and type. A column renamed or retyped on one side
// only fails when the test runs, not when it is built.
class TestXmlTree : public QObject {
    Q_OBJECT

    // Everything a tree holds, in document order.
    static QStringList dump(const XmlTree& t) {
        QStringList out;
        // Names, prefixes and namespaces are held in nodes as ids that the tree turns into
        // strings. The brackets make an empty one visible as [], so that no prefix or no namespace
        // still shows in the line.
        auto str = [&](int id) { return QLatin1Char('[') + t.string(id) + QLatin1Char(']'); };
        // The position in m_nodes is the element's number, and parent and next are such numbers
        // too, with -1 for none. In the answer, node 6 has parent 5 and next 7, and the last
        // field, node 10, has next -1.
        for (size_t i = 0; i < t.m_nodes.size(); ++i) {
            const XmlTree::Node& n = t.m_nodes[i];
            // The last three strings go into one arg call, which fills their places in a single
            // pass; given one by one, a % sign inside a name could be taken for a place still to
            // fill.
            QString line = QString("%1 parent %2 next %3 children %4: %5 %6 %7")
                               .arg(i)
                               .arg(n.parent)
                               .arg(n.next)
                               .arg(n.childCount)
                               .arg(str(n.prefix), str(n.name), str(n.ns));
            // A node holds only where its attributes start in the array shared by the whole tree,
            // and how many there are; they follow one another in document order.
            for (int a = n.attributes; a < n.attributes + n.attributeCount; ++a) {
                const XmlTree::Attribute& at = t.m_attributes[size_t(a)];
                line +=
                    QString(" @%1 %2 %3=%4").arg(str(at.qualifiedName), str(at.ns), str(at.local), at.value);
            }
            // Namespace declarations are kept apart from the attributes, under the element that
            // makes them, so an xmlns never appears among the @ entries.
            for (int d = n.declarations; d < n.declarations + n.declarationCount; ++d)
                line +=
                    QString(" xmlns%1=%2")
                        .arg(str(t.m_declarations[size_t(d)].prefix), str(t.m_declarations[size_t(d)].ns));
            // A negative index means that the element has no text of its own. That differs from an
            // empty text, which is shown as text [] and comes from an empty CDATA section.
            if (n.text >= 0) {
                const QString& text = t.m_texts[size_t(n.text)];
                QString shown = text;
                // Line ends and tabs are written as escapes, so that each node stays on one line
                // and a carriage return left in a text shows up in a comparison.
                shown.replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r");
                // QString compares a null string equal to an empty one, so the null case gets a
                // mark of its own to be told apart.
                line += QString(" text%1 [%2]").arg(text.isNull() ? " (null)" : "", shown);
            }
            out << line;
        }
        return out;
    }

private slots:
    void readsElementsByLocalNameWhateverThePrefix() {
        // The record mixes fields with and without prefix, repeats Nom, and has blanks, a line end
        // and a section holding one space between its fields; none of these may count as a child.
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
        // attribute and hasAttribute take the name as written, prefix included, whereas
        // attributeNS takes the namespace and the local name and so does not depend on the prefix
        // chosen by the sender.
        QVERIFY(rec.hasAttribute("xsi:type"));
        QVERIFY(!rec.hasAttribute("b"));
        QCOMPARE(rec.attribute("b", "def"), QString("def"));
        QCOMPARE(rec.attributeNS("urn:xsi", "type"), QString("t:Kind"));
        // The prefix t is declared on the root and asked for one level below, so the look-up has
        // to climb through the parents. This is what turns a value such as t:Kind into a namespace
        // and a name.
        QCOMPARE(rec.namespaceOf("t"), QString("urn:t"));
        QCOMPARE(rec.namespaceOf("absent"), QString());
        // The first of two fields of one name; an empty element has no text.
        QCOMPARE(rec.child("Nom").text(), QString("Dupont & fils"));
        // A field that is there but empty and a field that is absent both have a null text; only
        // isNull on the element itself tells them apart.
        QVERIFY(rec.child("Vide").text().isNull());
        QVERIFY(!rec.child("Vide").isNull());
        QVERIFY(rec.child("Absent").isNull());
        // child looks one level down only: neither the element itself nor its parents can be found
        // through it.
        QVERIFY(rec.child("Envelope").isNull());
        QCOMPARE(rec.children("Nom").size(), 2);
        QCOMPARE(rec.children().size(), 4);
        QCOMPARE(rec.childCount(), 4);
        // text gathers the texts of everything below the element, here 1 and 2 from the two items,
        // although Liste has none of its own.
        QCOMPARE(rec.child("Liste").text(), QString("12"));
        // descendant searches at any depth and gives the first match in document order; the next
        // check shows that it stays below the element it is called on.
        QCOMPARE(root.descendant("i").text(), QString("1"));
        QVERIFY(rec.child("Liste").descendant("Nom").isNull());
        QCOMPARE(rec.child("Liste").firstChildElement().nextSiblingElement().text(), QString("2"));
        QCOMPARE(rec.child("Liste").parentElement(), rec);
        QVERIFY(root.parentElement().isNull());
        // Asking a null element for a child gives a null element again, so calls can be chained
        // without a test at each step.
        QCOMPARE(XmlElement().child("x"), XmlElement());
    }

    // A field is found by its name's text, whatever string holds it: the
    // same literal again, a copy, or names built and dropped one after the
    // other (which may take each other's place in memory).
    void fieldsFoundByTheirNamesText() {
        const auto tree = parse("<r><CodePers>C1</CodePers><Nom>Dupont</Nom><Vide/></r>");
        const XmlElement r = tree->root();
        // A literal keeps the same characters in memory from one round to the next, so the later
        // rounds repeat the look-up with the very same string, for a name that is there and for
        // one that is not.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(r.childText(QStringLiteral("CodePers")), QString("C1"));
            QCOMPARE(r.childText(QStringLiteral("Absent")), QString());
        }
        for (const char* name : {"Nom", "CodePers", "Absent", "Nom", "Vide", "CodePers"}) {
            // The string dies at the end of each turn and the next name may be built at the same
            // address. A look-up that recognised names by address alone could then answer Nom when
            // asked for CodePers.
            const QString built = QString::fromLatin1(name);
            QCOMPARE(r.childText(built), r.child(built).text());
            QCOMPARE(r.child(built).isNull(), QByteArray(name) == "Absent");
        }
        QVERIFY(r.childText(QStringLiteral("Vide")).isNull());
        // CodePers is a leaf, so the look-up runs on an element without children and must not find
        // the element itself.
        QCOMPARE(r.firstChildElement().childText(QStringLiteral("CodePers")), QString());
        // Few or many children, a name given twice finds its first.
        for (const int count : {6, 40}) {
            // Values run downwards and names go round in threes: with 6 the children are f0=6,
            // f2=5, f1=4, f0=3, f2=2, f1=1.
            QByteArray text = "<r>";
            for (int i = count; i > 0; --i)
                text += "<f" + QByteArray::number(i % 3) + ">" + QByteArray::number(i) + "</f" +
                        QByteArray::number(i % 3) + ">";
            const XmlElement many = parse(text + "</r>")->root();
            // The first f0 holds the highest multiple of 3: 6 for 6 children, 39 for 40. The first
            // f1 holds the highest number that leaves 1 when divided by 3: 6 - (8 % 3) = 4 for 6
            // children, and 40 itself for 40.
            QCOMPARE(many.childText("f0"), QString::number(count - count % 3));
            QCOMPARE(many.childText("f1"), QString::number(count % 3 == 1 ? count : count - (count + 2) % 3));
        }
        // Records of one name, their fields in the same order or not, one
        // given twice or not: each finds its own.
        const XmlElement list = parse("<r><a><x>1</x><y>2</y><x>3</x></a><a><x>4</x><y>5</y><x>6</x></a>"
                                      "<a><y>7</y><x>8</x></a><a><y>9</y><x>10</x><z>11</z></a>"
                                      "<a><y>12</y><x>13</x></a></r>")
                                    ->root();
        QStringList found;
        for (const XmlElement& a : list.children("a"))
            found << a.childText("x") + "," + a.childText("y") + "," + a.fieldText("z");
        // The first record gives 1 and not 3 for its repeated x, and only the fourth has a z. A
        // missing z adds nothing after the last comma.
        QCOMPARE(found, QStringList({"1,2,", "4,5,", "8,7,", "10,9,11", "13,12,"}));
        // fieldText tells an absent field, null, from an empty one, which is an empty text that is
        // not null. childText gives null for both. The isNull checks are needed because comparing
        // with an empty string accepts either.
        QVERIFY(list.children("a").first().fieldText("z").isNull());
        QCOMPARE(parse("<r><a><z/></a></r>")->root().firstChildElement().fieldText("z"), QString(""));
        QVERIFY(!parse("<r><a><z/></a></r>")->root().firstChildElement().fieldText("z").isNull());
    }

    // The texts of a page's fields repeat: a short one read again is the
    // same text of the tree, told from every other by all of its bytes.
    void shortTextsSharedByTheirBytes_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("kept"); // texts the tree holds
        QTest::newRow("codes again") << QStringList{"C1", "C2", "C1", "C2", "C1"} << 2;
        // The texts agree on their first eight bytes and differ in the ninth, so comparing eight
        // bytes alone would merge them.
        QTest::newRow("past the first word") << QStringList{"ABCDEFGH1", "ABCDEFGH2", "ABCDEFGH1"} << 2;
        // Here the first eight bytes are the same and only the length differs.
        QTest::newRow("one word and more") << QStringList{"12345678", "123456789", "12345678"} << 2;
        QTest::newRow("empty sections") << QStringList{"", "x", ""} << 2;
        QTest::newRow("non-ASCII") << QStringList{"École", "Ecole", "École"} << 2;
        // The difference is in the last of 48 bytes, the longest length still shared; with one
        // byte more, as in the next row, even equal texts are kept twice.
        QTest::newRow("48 bytes") << QStringList{QString(47, 'z') + 'a', QString(47, 'z') + 'b',
                                                 QString(47, 'z') + 'a'}
                                  << 2;
        QTest::newRow("49 bytes, never shared") << QStringList{QString(49, 'z'), QString(49, 'z')} << 2;
    }
    void shortTextsSharedByTheirBytes() {
        QFETCH(QStringList, texts);
        QFETCH(int, kept);
        // The texts are wrapped in CDATA sections so that an empty one still gives a text; an f
        // with nothing in it would hold none, and the count would be wrong. The root has no text
        // of its own to add to the count.
        QByteArray text = "<r>";
        for (const QString& t : texts)
            text += "<f><![CDATA[" + t.toUtf8() + "]]></f>";
        const auto tree = parse(text + "</r>");
        QVERIFY(tree);
        QStringList read;
        for (const XmlElement& f : tree->root().children())
            read << f.text();
        QCOMPARE(read, texts);
        // Reading the right texts back is not enough, as that would also succeed without sharing;
        // the size of the array shows how many were really stored.
        QCOMPARE(int(tree->m_texts.size()), kept);
    }

    // Records read one after the other, of one shape or of several: each
    // field is the record's own first child of that name.
    void fieldsOfRecordsOfManyShapes_data() {
        QTest::addColumn<QByteArray>("records");
        QTest::newRow("one shape") << QByteArray("<a><x>1</x><y>2</y></a><a><x>3</x><y>4</y></a>"
                                                 "<a><x>5</x><y>6</y></a>");
        QTest::newRow("two shapes in turn") << QByteArray("<a><x>1</x><y>2</y></a><a><y>3</y><x>4</x></a>"
                                                          "<a><x>5</x><y>6</y></a><a><y>7</y><x>8</x></a>");
        QTest::newRow("a field twice") << QByteArray("<a><x>1</x><y>2</y><x>3</x></a><a><x>4</x><y>5</y>"
                                                     "<x>6</x></a><a><y>7</y><x>8</x><x>9</x></a>");
        QTest::newRow("fields lacking") << QByteArray("<a><x>1</x><z>2</z></a><a><x>3</x></a><a><z>4</z></a>"
                                                      "<a><x>5</x><z>6</z></a><a/>");
        QTest::newRow("records of two names") << QByteArray(
            "<a><x>1</x><y>2</y></a><b><x>3</x><y>4</y></b><a><y>5</y></a><b><x>6</x><y>7</y></b>");
        // The value is the record's number times 100 plus the field's, so f39 of the second record
        // is 139 and a field taken from a neighbour would show. Only the second record ends with
        // an x, which breaks the common shape between two records that have it.
        QByteArray many;
        for (int record = 0; record < 3; ++record) {
            many += "<a>";
            for (int i = 0; i < 40; ++i)
                many += "<f" + QByteArray::number(i) + ">" + QByteArray::number(record * 100 + i) + "</f" +
                        QByteArray::number(i) + ">";
            many += record == 1 ? "<x>x</x></a>" : "</a>";
        }
        QTest::newRow("records of many fields") << many;
    }
    void fieldsOfRecordsOfManyShapes() {
        QFETCH(QByteArray, records);
        const auto tree = parse("<r>" + records + "</r>");
        QVERIFY(tree);
        // x is asked for twice, with other names in between, and w is in no record, so both
        // repeated and fruitless look-ups are covered.
        const QStringList names{"x", "y", "z", "f0", "f39", "x", "w"};
        // The second round asks the same again, when anything remembered from the last record of
        // the first round could mislead the look-up in the first record.
        for (int round = 0; round < 2; ++round) {
            for (const XmlElement& record : tree->root().children()) {
                for (const QString& name : names) {
                    // The expected field is found by a plain walk over the siblings that stops at
                    // the first match, without using the look-up under test.
                    XmlElement first;
                    for (XmlElement c = record.firstChildElement(); !c.isNull() && first.isNull();
                         c = c.nextSiblingElement())
                        if (c.localName() == name)
                            first = c;
                    // Comparing the elements as well as their texts catches a field taken from
                    // another place that happens to hold the same text.
                    QCOMPARE(record.child(name), first);
                    QCOMPARE(record.fieldText(name), first.isNull() ? QString() : first.text());
                }
            }
        }
    }

    // Handles keep their tree alive.
    void elementsOutliveTheirReader() {
        XmlElement kept;
        {
            const auto tree = parse("<a><b>v</b></a>");
            kept = tree->root().child("b");
        }
        // The pointer to the tree went with the block above, so the element alone holds the nodes
        // and texts read here.
        QCOMPARE(kept.text(), QString("v"));
    }

    // The limit is inclusive: 64 nested elements are read and the 65th is refused.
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
            // Each level holds one element, so the count equals the depth; the x is in the deepest
            // one and reaches the root through text.
            QCOMPARE(tree->elementCount(), depth);
            QCOMPARE(tree->root().text(), QString("x"));
        } else {
            // The message speaks of 65 levels even for the document of 100,000: reading stops at
            // the first level too many instead of measuring the rest.
            QCOMPARE(failure, Failure::Depth);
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
        // The tags take 6 and 8 bytes, so 4,082 letters bring the text to exactly 4,096 bytes, and
        // the extra one to 4,097, the number expected in the message.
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
        // With 4,096 bytes allowed, one element per 16 bytes makes 256 elements.
        XmlTreeBuilder builder({XmlTreeBuilder::kMaxDepth, 4096});
        // The root counts too, hence one less empty element. The text for 257 elements is only 7 +
        // 256 * 4 = 1,031 bytes, far below the size limit, so only the count can cause the
        // refusal.
        builder.addData("<r>" + QByteArray("<a/>").repeated(elements - 1) + "</r>");
        QCOMPARE(bool(builder.finish()), read);
        if (!read) {
            QCOMPARE(builder.failure(), Failure::Size);
            QVERIFY2(builder.errorString().contains("257 éléments"), qPrintable(builder.errorString()));
        }
    }

    // A document that never ends is stopped as soon as it passes the
    // limit, and nothing it sends after is read.
    void readingStopsWhereTheLimitIsPassed() {
        XmlTreeBuilder builder({XmlTreeBuilder::kMaxDepth, 100000});
        QVERIFY(builder.addData("<a>"));
        // Each element is 20 bytes, so a chunk is 20,000. After the opening tag, four chunks make
        // 80,003 bytes and are taken; the fifth would make 100,003 and is refused. The elements,
        // about 5,000 by then, stay under the 6,250 that this size allows.
        const QByteArray chunk = QByteArray("<b>1234567890123</b>").repeated(1000);
        int chunks = 0;
        // The loop ends only because addData returns false once the limit is passed; without that,
        // this test would never finish.
        while (builder.addData(chunk))
            ++chunks;
        QCOMPARE(chunks, 4);
        QCOMPARE(builder.failure(), Failure::Size);
        QVERIFY2(builder.errorString().contains("100003 octets"), qPrintable(builder.errorString()));
        QVERIFY(!builder.addData(chunk));
        QVERIFY(!builder.finish());
    }

    void pastTheDeadline() {
        XmlTreeBuilder builder;
        // The time is already up before the first byte is given. The document is well formed, so
        // the deadline is the only ground for refusing it.
        builder.setDeadline(QDeadlineTimer(0));
        builder.addData("<a>" + QByteArray("<b/>").repeated(10000) + "</a>");
        QVERIFY(!builder.finish());
        QCOMPARE(builder.failure(), Failure::Time);
    }

    // A document type declaration is refused before anything in it is
    // read: no entity is declared, expanded or fetched.
    void documentTypesRefused_data() {
        QTest::addColumn<QByteArray>("text");
        // Each entity holds ten references to the one before it, so l9 would grow to a thousand
        // million times lol, about 3,000 million characters, from a text of less than a few
        // kilobytes.
        QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n <!ENTITY l0 \"lol\">\n";
        for (int i = 1; i <= 9; ++i)
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" +
                      QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
        // The ] and > inside the comment and inside the quoted value do not end the declaration.
        // The entities are then used both in an attribute and in a text, the two places where they
        // would be expanded.
        laughs += "<!-- a ] > in a comment --><!ENTITY q '>]'>]>\n<a v=\"&l9;\"><b>&l9;&q;</b></a>";
        QTest::newRow("billion laughs") << laughs;
        QTest::newRow("file entity") << QByteArray("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                                   "<a><b>&x;</b></a>");
        QTest::newRow("external subset")
            << QByteArray("<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a><b>&x;</b></a>");
        QTest::newRow("parameter entity")
            << QByteArray("<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/p.dtd\"> %p;]><a/>");
    }
    void documentTypesRefused() {
        QFETCH(QByteArray, text);
        // With chunks of one byte the opening of the declaration is itself cut in pieces and still
        // has to be recognised. The message must be the same each time, so no other fault may be
        // reported first.
        for (const int chunk : {1, 7, int(text.size())}) {
            const Reading r = read(text, chunk);
            QVERIFY(!r.tree);
            QCOMPARE(r.failure, Failure::Syntax);
            QCOMPARE(r.error, QString("déclaration de type de document refusée"));
        }
    }

    void unreadableDocuments_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("failure");
        QTest::newRow("empty") << QByteArray() << int(Failure::Empty);
        QTest::newRow("cut") << QByteArray("<a><b>") << int(Failure::Syntax);
        QTest::newRow("not XML") << QByteArray("<html><body>Erreur</html>") << int(Failure::Syntax);
        // The tag is well formed by itself; the fault is that p is bound to no namespace, and it
        // is reported as a syntax failure too.
        QTest::newRow("undeclared prefix") << QByteArray("<p:a/>") << int(Failure::Syntax);
    }
    void unreadableDocuments() {
        QFETCH(QByteArray, text);
        QFETCH(int, failure);
        Failure got = Failure::None;
        QVERIFY(!parse(text, &got));
        QCOMPARE(int(got), failure);
    }

    // Documents of every kind, with the tree each gives (its failure when it
    // is refused), whatever the chunks they arrive in.
    void sameTreesWhateverTheChunks_data() {
        // The tree column holds the lines that dump should give, and stays empty for a refused
        // document, whose tree is never dumped.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QStringList>("tree");
        auto row = [](const char* name, const QByteArray& text, Failure failure, const QStringList& tree) {
            QTest::newRow(name) << text << int(failure) << tree;
        };
        // A people answer; a byte order mark before it changes nothing.
        const QStringList soapTree = {
            "0 parent -1 next -1 children 1: [soap] [Envelope] [http://schemas.xmlsoap.org/soap/envelope/] "
            "xmlns[soap]=[http://schemas.xmlsoap.org/soap/envelope/]",
            "1 parent 0 next -1 children 1: [soap] [Body] [http://schemas.xmlsoap.org/soap/envelope/] "
            "xmlns[]=[Tovak:Kalvoro:ServicesKalvoro]",
            "2 parent 1 next -1 children 1: [] [MobilePersonneResponse] [Tovak:Kalvoro:ServicesKalvoro]",
            "3 parent 2 next -1 children 1: [] [MobilePersonneResult] [Tovak:Kalvoro:ServicesKalvoro]",
            "4 parent 3 next -1 children 1: [] [ListePersonnes] [Tovak:Kalvoro:ServicesKalvoro]",
            "5 parent 4 next -1 children 5: [] [mbPersonne] [Tovak:Kalvoro:ServicesKalvoro]",
            "6 parent 5 next 7 children 0: [] [CodePers] [Tovak:Kalvoro:ServicesKalvoro] text [C0194]",
            "7 parent 5 next 8 children 0: [] [Nom] [Tovak:Kalvoro:ServicesKalvoro] text [NOM0]",
            "8 parent 5 next 9 children 0: [] [Prenom] [Tovak:Kalvoro:ServicesKalvoro] text [Prénom 194]",
            "9 parent 5 next 10 children 0: [] [Observation] [Tovak:Kalvoro:ServicesKalvoro]",
            "10 parent 5 next -1 children 0: [] [LibelleEcole] [Tovak:Kalvoro:ServicesKalvoro] text [École "
            "Jules Ferry]"};
        row("answer", kSoap, Failure::None, soapTree);
        // In chunks of one byte the three bytes of the mark arrive separately, and none of them
        // may be taken for text before the root.
        row("answer with a byte order mark", "\xEF\xBB\xBF" + QByteArray(kSoap), Failure::None, soapTree);
        // The root uses the prefix senv before the attribute that declares it, so names can be
        // resolved only once the whole tag is read. xsi:nil is kept as an ordinary attribute, and
        // the indentation gives no text.
        row("prefixes, types and nil",
            "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\n"
            "<senv:Envelope xmlns:tns=\"urn:t\" xmlns:senv=\"urn:env\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <senv:Body>\n"
            "    <tns:R><tns:a xsi:type=\"tns:K\" b='1' c=\"x>y\">v</tns:a>\n"
            "      <tns:n xsi:nil=\"true\"/><tns:e /></tns:R>\n  </senv:Body>\n</senv:Envelope>\n",
            Failure::None,
            {"0 parent -1 next -1 children 1: [senv] [Envelope] [urn:env] xmlns[tns]=[urn:t] "
             "xmlns[senv]=[urn:env] xmlns[xsi]=[http://www.w3.org/2001/XMLSchema-instance]",
             "1 parent 0 next -1 children 1: [senv] [Body] [urn:env]",
             "2 parent 1 next -1 children 3: [tns] [R] [urn:t]",
             "3 parent 2 next 4 children 0: [tns] [a] [urn:t] @[xsi:type] "
             "[http://www.w3.org/2001/XMLSchema-instance] [type]=tns:K @[b] [] [b]=1 @[c] [] [c]=x>y text "
             "[v]",
             "4 parent 2 next 5 children 0: [tns] [n] [urn:t] @[xsi:nil] "
             "[http://www.w3.org/2001/XMLSchema-instance] [nil]=true",
             "5 parent 2 next -1 children 0: [tns] [e] [urn:t]"});
        // An empty xmlns takes the default namespace away for b and for c below it; once b is
        // closed, d is in urn:a again.
        row("default namespace undone", "<a xmlns=\"urn:a\"><b xmlns=\"\"><c/></b><d/></a>", Failure::None,
            {"0 parent -1 next -1 children 2: [] [a] [urn:a] xmlns[]=[urn:a]",
             "1 parent 0 next 3 children 1: [] [b] [] xmlns[]=[]", "2 parent 1 next -1 children 0: [] [c] []",
             "3 parent 0 next -1 children 0: [] [d] [urn:a]"});
        // The inner binding of p ends with the element that made it, so c goes back to urn:1.
        row("prefix bound again below", "<p:a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\"/><p:c/></p:a>",
            Failure::None,
            {"0 parent -1 next -1 children 2: [p] [a] [urn:1] xmlns[p]=[urn:1]",
             "1 parent 0 next 2 children 0: [p] [b] [urn:2] xmlns[p]=[urn:2]",
             "2 parent 0 next -1 children 0: [p] [c] [urn:1]"});
        // Spaces beside a reference belong to the text and must survive, at the end in e and at
        // the start in f. The character written as &#x1F600; takes two units in a QString.
        row("references",
            "<a><b>Dupont &amp; fils</b><c>&lt;x&gt; &quot;q&quot; &apos;</c>"
            "<d>&#233;t&#xE9; &#x1F600;</d><e>&amp; </e><f> &amp;</f></a>",
            Failure::None,
            {"0 parent -1 next -1 children 5: [] [a] []",
             "1 parent 0 next 2 children 0: [] [b] [] text [Dupont & fils]",
             "2 parent 0 next 3 children 0: [] [c] [] text [<x> \"q\" ']",
             "3 parent 0 next 4 children 0: [] [d] [] text [été 😀]",
             "4 parent 0 next 5 children 0: [] [e] [] text [& ]",
             "5 parent 0 next -1 children 0: [] [f] [] text [ &]"});
        // Both \r\n and a lone \r become one \n. With chunks of one byte the pair is split, and
        // must still not give two line ends. In c the line end is all there is, so it is dropped
        // as blank.
        row("line ends", "<a><b>un\r\ndeux\rtrois\n</b><c>\r\n</c></a>", Failure::None,
            {"0 parent -1 next -1 children 2: [] [a] []",
             "1 parent 0 next 2 children 0: [] [b] [] text [un\\ndeux\\ntrois\\n]",
             "2 parent 0 next -1 children 0: [] [c] []"});
        // The pieces of text around the children are joined into one, which is why two spaces
        // stand between avant and milieu where b was.
        row("texts around elements", "<a>avant <b>x</b> milieu <c/>après</a>", Failure::None,
            {"0 parent -1 next -1 children 2: [] [a] [] text [avant  milieu après]",
             "1 parent 0 next 2 children 0: [] [b] [] text [x]", "2 parent 0 next -1 children 0: [] [c] []"});
        row("white space kept only in text", "<a>\n  <b>  x  </b>\n  <c>\t</c>\n</a>", Failure::None,
            {"0 parent -1 next -1 children 2: [] [a] []",
             "1 parent 0 next 2 children 0: [] [b] [] text [  x  ]",
             "2 parent 0 next -1 children 0: [] [c] []"});
        // A space written in a section is kept, unlike a plain one in an otherwise blank element.
        // The empty section in e gives an empty text where an empty element gives none, and ]]
        // followed by a space does not end a section.
        row("sections",
            "<a><b><![CDATA[<x> & ]] >]]></b><c><![CDATA[ ]]></c><d>x<![CDATA[y]]>z</d>"
            "<e><![CDATA[]]></e></a>",
            Failure::None,
            {"0 parent -1 next -1 children 4: [] [a] []",
             "1 parent 0 next 2 children 0: [] [b] [] text [<x> & ]] >]",
             "2 parent 0 next 3 children 0: [] [c] [] text [ ]",
             "3 parent 0 next 4 children 0: [] [d] [] text [xyz]",
             "4 parent 0 next -1 children 0: [] [e] [] text []"});
        // The comment inside b splits its text in two, and the halves must be joined as xz.
        row("comments and instructions",
            "<?xml version=\"1.0\"?><!-- début --><?app data?>"
            "<a><!-- c --><b>x<!-- y -->z</b><?app ?></a><!-- fin -->",
            Failure::None,
            {"0 parent -1 next -1 children 1: [] [a] []",
             "1 parent 0 next -1 children 0: [] [b] [] text [xz]"});
        row("what follows the root", "<a>x</a> <!-- c --> <?p q?>\n", Failure::None,
            {"0 parent -1 next -1 children 0: [] [a] [] text [x]"});
        row("content after the root", "<a>x</a>  <b>y</b> garbage", Failure::Syntax, {});
        row("characters beyond ASCII", "<a><b>Ça été là — 東京 𝄞</b></a>", Failure::None,
            {"0 parent -1 next -1 children 1: [] [a] []",
             "1 parent 0 next -1 children 0: [] [b] [] text [Ça été là — 東京 𝄞]"});
        // The bytes 0xE9 are not valid UTF-8 here, so the text is right only if the declared
        // encoding is followed.
        row("other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9t\xE9</a>",
            Failure::None, {"0 parent -1 next -1 children 0: [] [a] [] text [été]"});
        // The byte 0x80 is the euro sign in windows-1252 and a control character in ISO-8859-1, so
        // this row tells the two encodings apart.
        row("single-byte encoding", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80 \xE9t\xE9</a>",
            Failure::None, {"0 parent -1 next -1 children 0: [] [a] [] text [€ été]"});
        // The content is plain ASCII, so it is the declared encoding alone that causes the
        // refusal.
        row("multi-byte encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>x</a>", Failure::Syntax,
            {});
        // The bytes are in the machine's own order, which the mark at the start makes known. Odd
        // chunk sizes cut the two-byte units in half. The space written as &#32; stays as a text,
        // while the plain one in c is dropped.
        const QString utf16 = QString("\uFEFF<a><b>&#32;</b><c> </c>été</a>");
        row("UTF-16", QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2),
            Failure::None,
            {"0 parent -1 next -1 children 2: [] [a] [] text [été]",
             "1 parent 0 next 2 children 0: [] [b] [] text [ ]", "2 parent 0 next -1 children 0: [] [c] []"});
        row("document type", "<!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>", Failure::Syntax, {});
        row("space by reference", "<a><b>&#32;</b><c>&#10;x</c></a>", Failure::None,
            {"0 parent -1 next -1 children 2: [] [a] []", "1 parent 0 next 2 children 0: [] [b] [] text [ ]",
             "2 parent 0 next -1 children 0: [] [c] [] text [\\nx]"});
        row("reference in a value", "<a v=\"x &amp; y\" w=\"&#233;\"/>", Failure::None,
            {"0 parent -1 next -1 children 0: [] [a] [] @[v] [] [v]=x & y @[w] [] [w]=é"});
        // A tab or a line end written as such in an attribute value is read as a space, as XML
        // requires.
        row("white space in a value", "<a v=\"x\ty\nz\"/>", Failure::None,
            {"0 parent -1 next -1 children 0: [] [a] [] @[v] [] [v]=x y z"});
        row("name beyond ASCII", "<a><é>x</é></a>", Failure::None,
            {"0 parent -1 next -1 children 1: [] [a] []",
             "1 parent 0 next -1 children 0: [] [é] [] text [x]"});
        // The xml prefix is bound by the standard itself, so it needs no declaration and none is
        // shown in the tree.
        row("xml prefix", "<a xml:lang=\"fr\">x</a>", Failure::None,
            {"0 parent -1 next -1 children 0: [] [a] [] @[xml:lang] [http://www.w3.org/XML/1998/namespace] "
             "[lang]=fr text [x]"});
        QByteArray many = "<a";
        QString manyTree = "0 parent -1 next -1 children 0: [] [a] []";
        for (int i = 0; i < 300; ++i) {
            many += " v" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
            // The same argument fills all three places, so attribute 7 is expected as @[v7] []
            // [v7]=7.
            manyTree += QString(" @[v%1] [] [v%1]=%1").arg(i);
        }
        row("many attributes", many + "/>", Failure::None, {manyTree});
        // Faults.
        row("empty", "", Failure::Empty, {});
        // White space alone counts as an empty document, not as a syntax failure.
        row("blank", "  \n", Failure::Empty, {});
        row("cut", "<a><b>x</b>", Failure::Syntax, {});
        row("cut in a tag", "<a><b c=\"1", Failure::Syntax, {});
        row("tags crossed", "<a><b></a></b>", Failure::Syntax, {});
        row("undeclared prefix", "<p:a/>", Failure::Syntax, {});
        row("undeclared attribute prefix", "<a q:v=\"1\"/>", Failure::Syntax, {});
        row("attribute twice", "<a v=\"1\" v=\"2\"/>", Failure::Syntax, {});
        // The two names differ as written, but p and q stand for one namespace, so it is the same
        // attribute twice; this can be seen only after the prefixes are resolved.
        row("attribute twice in a namespace", "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:x\" p:v=\"1\" q:v=\"2\"/>",
            Failure::Syntax, {});
        row("prefix declared twice", "<a xmlns:p=\"urn:1\" xmlns:p=\"urn:2\"/>", Failure::Syntax, {});
        // Only the default namespace can be undone with an empty value, as in the row where it is;
        // a prefix cannot.
        row("prefix declared empty", "<a xmlns:p=\"\"/>", Failure::Syntax, {});
        row("no space between attributes", "<a v=\"1\"w=\"2\"/>", Failure::Syntax, {});
        row("unquoted value", "<a v=1/>", Failure::Syntax, {});
        row("less-than in a value", "<a v=\"<\"/>", Failure::Syntax, {});
        row("section end in text", "<a>x ]]> y</a>", Failure::Syntax, {});
        row("control character", "<a>x\x01y</a>", Failure::Syntax, {});
        row("bad UTF-8", "<a>x\xC3y</a>", Failure::Syntax, {});
        // These two bytes would be a slash encoded longer than needed, which UTF-8 forbids.
        row("overlong UTF-8", "<a>\xC0\xAF</a>", Failure::Syntax, {});
        row("unknown entity", "<a>&nbsp;</a>", Failure::Syntax, {});
        row("bare ampersand", "<a>x & y</a>", Failure::Syntax, {});
        // 0xD800 is half of a surrogate pair and not a character, so no reference may name it.
        row("bad reference", "<a>&#xD800;</a>", Failure::Syntax, {});
        row("text before the root", "x<a/>", Failure::Syntax, {});
        row("two hyphens in a comment", "<a><!-- x -- y --></a>", Failure::Syntax, {});
        row("declaration not first", " <?xml version=\"1.0\"?><a/>", Failure::Syntax, {});
        // The br is never closed, so the end tag of p does not match the element that is open.
        row("HTML error page", "<html><body><p>Erreur<br></p></body></html>", Failure::Syntax, {});
    }
    void sameTreesWhateverTheChunks() {
        QFETCH(QByteArray, text);
        QFETCH(int, failure);
        QFETCH(QStringList, tree);
        // The reading in one piece gives the reference message. The rows hold only the kind of
        // failure, so the wording is compared between readings instead.
        const Reading whole = read(text, int(std::max<qsizetype>(text.size(), 1)));
        // Chunks of one byte cut every tag, reference and multi-byte character; the others cut
        // them at varying places or not at all.
        for (const int chunk : {1, 5, 64, int(std::max<qsizetype>(text.size(), 1))}) {
            const Reading r = read(text, chunk);
            const QByteArray where = "chunks of " + QByteArray::number(chunk);
            QVERIFY2(int(r.failure) == failure, qPrintable(where + ": " + r.error));
            QVERIFY2(r.error == whole.error, qPrintable(where + ": " + r.error + " / " + whole.error));
            // A tree comes back exactly when there is no failure, so a refused document never
            // yields a partial one.
            QCOMPARE(bool(r.tree), failure == int(Failure::None));
            if (r.tree)
                QCOMPARE(dump(*r.tree), tree);
        }
    }

    void innerXmlOfAFaultDetail() {
        const auto tree = parse("<d><e:c xmlns:e=\"urn:e\" k=\"v\">a &lt; b</e:c><f/></d>");
        // The markup is written again from the tree: the < of the text is escaped anew, the empty
        // f is closed in its own tag, and the declaration of the prefix e is left out.
        QCOMPARE(tree->root().innerXml(), QString("<e:c k=\"v\">a &lt; b</e:c><f/>"));
    }
};

POINTAGE_TEST_MAIN(TestXmlTree)
#include "tst_xmltree.moc"
