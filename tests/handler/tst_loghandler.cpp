/*
 * Writes through logHandler and FileTraceTarget, then reads the log files back to check the form
 * of a line, the escaping of control characters, the grouping of lines in batches and the logging
 * of uncaught errors. The log is shared by the whole run and keeps growing, so tests note how many
 * lines exist first and compare only those added. Lines objects and batches sit in inner scopes
 * because their text is sure to be in the file only once they are destroyed. The uncaught error
 * handler is not removed after the test that installs it, so the tests that follow run with it in
 * place.
 */
#include "TestSupport.h"
#include "handler/FileTraceTarget.h"
#include "handler/logHandler.h"
#include "platform/Directories.h"
#include "platform/EventDispatcher.h"

#include <QDir>
#include <QTimer>
#include <stdexcept>

class TestLogHandler : public QObject {
    Q_OBJECT

    // Throws from a listener run by a queued call, so that it escapes into the
    // application's event dispatch as a tap's handler would.
    static void throwFromQueuedListener(std::function<void()> thrower) {
        // Made here but owned by the queued call, where a unique_ptr takes it over before
        // dispatching, so the exception frees it on its way out.
        auto* d = new EventDispatcher();
        d->addEventListener("tap", [thrower](Event&) { thrower(); });
        bool ran = false;
        QTimer::singleShot(0, qApp, [d, &ran] {
            // Set before the dispatch, since the line after a throwing dispatch would not run and
            // the wait below would time out.
            ran = true;
            std::unique_ptr<EventDispatcher> owner(d);
            owner->dispatchEvent(Event("tap"));
        });
        QVERIFY(waitUntil([&] { return ran; }));
    }

private slots:
    void linesCarryDateTimeLevelCategoryAndGoToTheirFile() {
        logHandler* log = logHandler::getInstance();
        log->info("une ligne d'information");
        log->wbs("DEBUG", "trafic du service");
        QCOMPARE(log->applicationLogPath(), Directories::documentsFile("Download/tovak.log"));
        const QString last = applicationLogLines().last();
        // The pattern is anchored at both ends, so nothing may come before the date or after the
        // message.
        QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\[INFO\\] pointage "
                                   "une ligne d'information$")
                    .match(last)
                    .hasMatch());
        // Service traffic goes to a log of its own and must not show up in the application's.
        QVERIFY(!applicationLogMessages().contains("trafic du service"));
        QCOMPARE(webServiceLogMessages(), QStringList({"trafic du service"}));
        // The local date and time of the device.
        const QDateTime stamp = QDateTime::fromString(last.left(23), "yyyy-MM-dd HH:mm:ss.zzz");
        // The first 23 characters are the stamp: 10 for the date, a space and 12 for the time with
        // its milliseconds. The minute allowed either way is far less than a time zone offset, so
        // a stamp in UTC would fail wherever the two differ.
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);
    }

    // Whatever a value holds, one call writes one line: its controls are
    // written escaped, whichever way the line is written.
    void controlCharactersAreWrittenEscaped_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // Shaped like a complete log line, so that a line feed let through would make it pass for
        // an entry of its own.
        const QString forged = "2027-01-04 08:00:00.000 [INFO] pointage faux";
        QTest::newRow("line feed") << "a\n" + forged << "a\\n" + forged;
        QTest::newRow("carriage return, tab") << "a\r\tb"
                                              << "a\\r\\tb";
        // Controls without a short form become \x and two hexadecimal digits. This holds for 0x7F
        // and for 0x80 to 0x9F as well, while the é that follows, 0xE9, stays a letter.
        QTest::newRow("other controls") << QString("a") + QChar(0x01) + QChar(0x7F) + QChar(0x85) + "é"
                                        << "a\\x01\\x7F\\x85é";
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b"
                                        << "a\\u2028b";
        QTest::newRow("long, past the short path")
            << QString(40, 'x') + "\n" + forged << QString(40, 'x') + "\\n" + forged;
        // Characters of two, three and four bytes after a run of ASCII,
        // and a control after a surrogate pair.
        const QString wide =
            QString("Pointage du 12/03 : € ‰ ") + QChar(0xA0) + "ŀ " + QString::fromUcs4(U"\U0001F600");
        QTest::newRow("characters of every length") << wide + "\tfin" << wide + "\\tfin";
        // Each escaped unit sits beside a neighbour that must stay: 0x9F is escaped but 0xA0 is
        // not, 0x1F is but the space 0x20 is not. U+2027 and U+202A lie just outside the escaped
        // separators.
        QTest::newRow("edges of the controls")
            << QString(QChar(0x9F)) + QChar(0xA0) + QChar(0x7E) + QChar(0x20) + QChar(0x1F) + QChar(0x2027) +
                   QChar(0x202A)
            << QString("\\x9F") + QChar(0xA0) + "~ \\x1F" + QChar(0x2027) + QChar(0x202A);
        // A backslash already in the value is not doubled, so a typed \n and an escaped line feed
        // look the same in the file.
        QTest::newRow("nothing to escape") << "Ligne ordinaire, é à ç \\n"
                                           << "Ligne ordinaire, é à ç \\n";
        // Short pieces are looked at in halves, the end of a long one in a
        // block that overlaps the one before.
        QTest::newRow("short, a control in the first half") << "ab\ncd"
                                                            << "ab\\ncd";
        QTest::newRow("short, a control in the last half only") << "abcde\t"
                                                                << "abcde\\t";
        QTest::newRow("three units, a control") << "a\rb"
                                                << "a\\rb";
        QTest::newRow("long, a control in the overlapped end") << "xxxxxxxxxx\tyz"
                                                               << "xxxxxxxxxx\\tyz";
        QTest::newRow("long, a wide character in the overlapped end") << "xxxxxxxxxxé"
                                                                      << "xxxxxxxxxxé";
    }
    void controlCharactersAreWrittenEscaped() {
        QFETCH(QString, value);
        QFETCH(QString, written);
        logHandler* log = logHandler::getInstance();
        const int before = int(applicationLogLines().size());
        // The same value goes through each way of writing a line, because each must give the same
        // escaping.
        log->info(value);
        log->info({u"pièce : ", value});
        {
            // The scope ends the Lines object, and with it the writing, before the file is read.
            FileTraceTarget::Lines lines = log->infoLines();
            lines.add({u":nom: ", value});
            lines.addUtf8(value.toUtf8());
            lines.add(":clé: ", value, " ;");
            lines.addNamed(value, value);
        }
        const QStringList added = applicationLogLines().mid(before);
        // Two lines from info and four from the Lines object. A line feed written as it is would
        // raise this count.
        QCOMPARE(added.size(), 6);
        // Using the line count as an index into the messages relies on each line giving one
        // message.
        const QStringList messages = applicationLogMessages().mid(before);
        QCOMPARE(messages, QStringList({written, "pièce : " + written, ":nom: " + written, written,
                                        ":clé: " + written + " ;", written + ": " + written}));
        log->wbs("DEBUG", value);
        QCOMPARE(webServiceLogMessages().last(), written);
    }

    // Every length of a piece, printable or with a unit to escape or encode
    // at each of its places, is written whole and escaped.
    void everyLengthAndPlaceIsWritten() {
        logHandler* log = logHandler::getInstance();
        const int before = int(applicationLogMessages().size());
        QStringList expected;
        {
            FileTraceTarget::Lines lines = log->infoLines();
            for (int size = 1; size <= 20; ++size) {
                // At -1 the value stays wholly printable; the other turns put one special unit at
                // each place in turn. Sizes 1 to 20 give 230 values, each written in three ways,
                // so 690 lines.
                for (int at = -1; at < size; ++at) {
                    QString value;
                    // Steps of 7 through the 94 printable characters from ! to ~ give different
                    // neighbours, so a unit lost, repeated or moved shows. A value of three units
                    // is !(/ for instance.
                    for (int i = 0; i < size; ++i)
                        value += QChar(u'!' + (i * 7) % 94);
                    QString written = value;
                    if (at >= 0) {
                        // Even places get a line feed, which is escaped, and odd places an é,
                        // which takes two bytes. With three units and the place 0, a line feed
                        // followed by (/ must be written as \n(/.
                        const bool control = at % 2 == 0;
                        value[at] = control ? QChar(u'\n') : QChar(0xE9);
                        written = value;
                        written.replace(QChar(u'\n'), QStringLiteral("\\n"));
                    }
                    lines.add({value});
                    lines.add(":v: ", value);
                    lines.addNamed(value, value);
                    expected << written << ":v: " + written << written + ": " + written;
                }
            }
        }
        // The raw lines are kept to compare their first 40 characters: 23 of date and time, then
        // 17 for the level and category with their spaces. Equal milliseconds show that the time
        // was taken once.
        const QStringList lines = applicationLogLines().mid(before);
        QCOMPARE(applicationLogMessages().mid(before), expected);
        // Each line starts with its time, written once for all of them.
        for (const QString& line : lines)
            QCOMPARE(line.left(40), lines.first().left(40));
    }

    // The lines of one statement reach the file together, in order, when its batch ends.
    void aBatchWritesItsLinesWhenItEnds() {
        logHandler* log = logHandler::getInstance();
        const int before = int(applicationLogMessages().size());
        {
            const logHandler::Batch batch;
            log->info("première");
            {
                const logHandler::Batch inner;
                log->info("deuxième");
            }
            // The end of the inner batch writes nothing, not even its own line: only the outermost
            // batch does.
            QCOMPARE(applicationLogMessagesSince(before), QStringList());
            log->info("troisième");
        }
        QCOMPARE(applicationLogMessagesSince(before), QStringList({"première", "deuxième", "troisième"}));
    }

    // Under a long batch, the lines of the batches inside
    // it wait until they pass the flush size, then reach the file whole, in
    // order; the rest follows when the long batch ends.
    void aLongBatchWritesInLargeParts() {
        logHandler* log = logHandler::getInstance();
        const int before = int(applicationLogMessages().size());
        const QString filler(200, QLatin1Char('x'));
        const int perStatement = 10;
        // Each statement carries 10 × 200 = 2000 bytes of filler. The division rounds down, so one
        // more statement is enough to pass the flush size and the second leaves a margin, even
        // without counting the start of each line.
        const int statements = int(FileTraceTarget::kFlushBytes / (perStatement * filler.size())) + 2;
        {
            const logHandler::Batch page;
            {
                FileTraceTarget::Lines lines = log->infoLines();
                lines.add({u"première"});
            }
            // The Lines object has ended, but its line waits because the page batch is still open.
            QCOMPARE(applicationLogMessagesSince(before), QStringList());
            for (int i = 0; i < statements; ++i) {
                FileTraceTarget::Lines lines = log->infoLines();
                for (int j = 0; j < perStatement; ++j)
                    lines.add({filler});
            }
            const int written = int(applicationLogMessagesSince(before).size());
            QVERIFY(written > 1);
            // What has been written is the first line plus whole statements of ten, hence 1 modulo
            // 10. Another remainder would mean that a statement was cut in two.
            QCOMPARE(written % perStatement, 1);
            log->info("dernière");
        }
        const QStringList lines = applicationLogMessagesSince(before);
        QCOMPARE(lines.size(), 2 + statements * perStatement);
        QCOMPARE(lines.first(), QString("première"));
        QCOMPARE(lines.last(), QString("dernière"));
    }

    void uncaughtErrorsAreLoggedOnlyOnceInstalled() {
        const int before = int(applicationLogMessages().size());
        // This part has to come before the installation: the exception is survived but leaves no
        // line.
        throwFromQueuedListener([] { throw std::runtime_error("avant installation"); });
        QCOMPARE(applicationLogMessagesSince(before), QStringList());

        logHandler::getInstance()->installUncaughtErrorHandler();
        // Installing twice must not log each error twice; the count of 3 below depends on it.
        logHandler::getInstance()->installUncaughtErrorHandler();
        throwFromQueuedListener([] { throw std::runtime_error("listener en échec"); });
        // An error event that nobody listens to is logged although nothing is thrown.
        EventDispatcher lonely;
        lonely.dispatchEvent(ErrorTextEvent("error", "personne n'écoute"));
        // An int is not a std::exception and has no text to give, so it must reach the handler for
        // anything else.
        throwFromQueuedListener([] { throw 42; });

        const QStringList lines = applicationLogMessagesSince(before);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(" ERROR : listener en échec"));
        QVERIFY(lines[1].startsWith(" ERROR EVENT : ") && lines[1].contains("personne n'écoute"));
        QVERIFY(lines[2].startsWith(" UNCAUGHT ERROR : "));
        QVERIFY(applicationLogLines().last().contains("[ERROR]"));
        // The program goes on: the event loop still runs.
        bool alive = false;
        QTimer::singleShot(0, [&] { alive = true; });
        QVERIFY(waitUntil([&] { return alive; }));
    }

    // An answer's text given in pieces is written as the whole text read at
    // once would be, whatever the cuts: a byte order mark dropped only at
    // its start, each byte that is not UTF-8 as U+FFFD.
    void aTextInPiecesIsWrittenAsItsWholeReading_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("ASCII") << QByteArray("<a>x</a>");
        QTest::newRow("beyond ASCII") << QByteArray("<a>École, été — 東京 𝄞</a>");
        QTest::newRow("byte order marks") << QByteArray("\xEF\xBB\xBF<a>\xEF\xBB\xBFx</a>");
        // Stray and overlong bytes, an encoded surrogate, and characters cut short. The text also
        // ends within a character, so the bytes held back for a next piece must still be written
        // when none comes.
        QTest::newRow("not UTF-8") << QByteArray("<a>\xE9t\xE9 \x80\xBF \xC0\xAF \xED\xA0\x80 \xEF\xBF\xBE "
                                                 "\xE2\x82 \xF0\x9D\x84</a>\xE2\x82");
        QByteArray large;
        // Every 97th element, beginning with the first, ends in a lone lead byte, so invalid bytes
        // are met at many distances from the edges of the slices.
        for (int i = 0; large.size() < 3 * FileTraceTarget::kSliceBytes; ++i)
            large += QByteArray("<n>Prénom ") + QByteArray::number(i) + (i % 97 ? "" : "\xC3") + "</n>";
        QTest::newRow("beyond a slice") << large;
    }
    void aTextInPiecesIsWrittenAsItsWholeReading() {
        QFETCH(QByteArray, text);
        const QByteArray expected = (QStringLiteral("Réponse : ") + QString::fromUtf8(text)).toUtf8() + '\n';
        // Pieces of one byte cut every longer character at each of its bytes; the last size gives
        // the whole text at once.
        for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(7000), text.size()}) {
            const QString path = QStringLiteral("Download/pieces-%1.log").arg(piece);
            FileTraceTarget target(path);
            qsizetype at = 0;
            target.write("DEBUG", "wbs.soap", u"Réponse : ", [&] {
                // Past the end, mid returns an empty array, which tells the target that the text
                // is finished.
                const QByteArray next = text.mid(at, piece);
                at += next.size();
                return next;
            });
            QFile file(Directories::documentsFile(path));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray line = file.readAll();
            // The path depends only on the piece size, so rows can share a file: the last header
            // found is that of the line just written. 17 is the length of the header searched for,
            // which leaves the message alone.
            const qsizetype start = line.lastIndexOf("[DEBUG] wbs.soap ") + 17;
            QCOMPARE(line.mid(start), expected);
        }
    }

    void unwritableFileNeverStopsTheCaller() {
        // A directory under the log's own name makes the opening fail whatever rights the user
        // has.
        QDir().mkpath(Directories::documentsFile("Download/blocked.log"));
        FileTraceTarget target("Download/blocked.log");
        QVERIFY(!target.isOpen());
        // With no file open the line is lost, and the call must still return normally.
        target.write("INFO", "pointage", "perdu sans dommage");
    }
};

POINTAGE_TEST_MAIN(TestLogHandler)
#include "tst_loghandler.moc"
