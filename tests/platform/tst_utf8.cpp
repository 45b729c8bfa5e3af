#include "TestSupport.h"
#include "platform/Utf8.h"

// The UTF-8 that the log and the bound texts are written in is that of Qt's
// encoder (an unpaired surrogate written as the replacement character), for
// short and long texts, ASCII or not, wherever the first other character is.
class TestUtf8 : public QObject {
    Q_OBJECT
private slots:
    void sameBytesAsTheEncoder_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("short ASCII") << QString(":codePers");
        QTest::newRow("long ASCII") << QString("INSERT INTO MB_POINTAGE ( CodePers, CodeActi) ").repeated(8);
        QTest::newRow("accent first") << QString("École");
        QTest::newRow("accent after four") << QString("Requête :");
        QTest::newRow("accent at the end") << QString("Activité");
        QTest::newRow("accent after eight") << QString("Libellé d'activité");
        QTest::newRow("accent after sixteen") << QString(":indicateurPrevuNé");
        QTest::newRow("private use among eight") << (QString("abc") + QChar(0xE000) + QString("defghijk"));
        QTest::newRow("Greek among eight") << (QString("abcdef") + QChar(0x3A9) + QString("ghijk"));
        QTest::newRow("long with accents") << QString("Accueils périscolaires, ").repeated(4);
        QTest::newRow("outside the basic plane") << QString::fromUtf8("abc \xF0\x9F\x98\x80 def");
        QTest::newRow("unpaired surrogate") << (QString("abcd") + QChar(0xD800) + QString("ef"));
    }
    void sameBytesAsTheEncoder() {
        QFETCH(QString, text);
        QByteArray out(text.size() * 3 + 1, '\0');
        char* end = writeUtf8(out.data(), text);
        out.truncate(end - out.constData());
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const QByteArray expected = encoder.encode(text);
        QCOMPARE(out, expected);
    }
};

POINTAGE_TEST_MAIN(TestUtf8)
#include "tst_utf8.moc"
