/*
 * Runs SQL statements against one table, T, and checks two things about them: what the table holds
 * afterwards and which lines the run added to the application log. initTestCase creates T before
 * the other slots use it, and T is shared from then on, so the tests keep their rows apart by the
 * value of k. A typical test notes the size of the log, runs a statement, then examines the lines
 * added since that position. Synchronous statements come from synch(), asynchronous ones are built
 * in place on the asynchronous connection and waited for with waitUntil. The later slots cover
 * nested transactions, the transaction guard and the text form of durations.
 */
#include "SqlRows.h"
#include "TestSupport.h"
#include "handler/TovakAsynchSQLStatement.h"
#include "handler/TovakSynchSQLStatement.h"
#include "handler/Upsert.h"
#include "handler/sqlHandler.h"

#include <QRegularExpression>
#include <limits>
#include <stdexcept>

// Statements on the real database file, as every store uses them.
class TestSqlStatement : public QObject {
    Q_OBJECT

    TovakSynchSQLStatement synch() {
        // A new statement object at each call, but on the one connection sqlHandler hands out: a
        // transaction begun on sqlConnection() therefore also covers what these statements write.
        TovakSynchSQLStatement s;
        s.sqlConnection = sqlHandler::getInstance()->sqlConnection();
        return s;
    }

    // The time taken differs from run to run, so tests check the shape of the line instead of its
    // number. "=> executée en : 2s" and "=> executée en : 0,012s" match; "1.5s" with a point, or a
    // comma with no digit after it, does not.
    static bool isDurationLine(const QString& line) {
        // Seconds in the French number form, at most four fraction digits.
        return QRegularExpression(QStringLiteral("^=> executée en : \\d+(,\\d{1,4})?s$"))
            .match(line)
            .hasMatch();
    }

private slots:
    // Qt Test calls this slot before the test slots. IF NOT EXISTS lets it succeed when the
    // database already has the table. The INTEGER affinity of v matters below: SQLite keeps text
    // such as "b" in it as text, and whole numbers as integers.
    void initTestCase() {
        auto s = synch();
        s.text = "CREATE TABLE IF NOT EXISTS T (k TEXT, v INTEGER)";
        QVERIFY(s.execute());
    }

    void logLinesWithoutParameters() {
        const int before = int(applicationLogMessages().size());
        auto s = synch();
        s.text = "SELECT COUNT(*) AS n FROM T";
        QVERIFY(s.execute());
        const QStringList lines = applicationLogMessagesSince(before);
        // Header, statement text, duration. Parameters are logged between the text and the
        // duration, one line for each, which is where the larger counts in the other tests come
        // from.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QString("Requête :"));
        QCOMPARE(lines[1], QString("SELECT COUNT(*) AS n FROM T"));
        QVERIFY2(isDurationLine(lines[2]), qPrintable(lines[2]));
        QCOMPARE(s.getResult().size(), 1);
    }

    // A statement's text on several lines is written on one, each time it runs.
    void statementTextOnSeveralLinesIsEscaped() {
        auto s = synch();
        s.text = "SELECT COUNT(*) AS n\nFROM T";
        // The second pass reuses the object without setting its text again, so it shows that
        // writing the log did not alter the text the statement keeps.
        for (int run = 0; run < 2; ++run) {
            const int before = int(applicationLogMessages().size());
            QVERIFY(s.execute());
            const QStringList lines = applicationLogMessagesSince(before);
            QCOMPARE(lines.size(), 3);
            // The C++ literal \\n is a backslash followed by the letter n, so the log entry itself
            // holds no line break.
            QCOMPARE(lines[1], QString("SELECT COUNT(*) AS n\\nFROM T"));
        }
    }

    void logLinesWithParametersAndNull() {
        const int before = int(applicationLogMessages().size());
        auto s = synch();
        s.text = "INSERT INTO T (k, v) VALUES (:k, :v)";
        // The quote would end a literal if the value were pasted into the SQL. It is bound
        // instead, and the log shows it with no added quoting.
        s.setParameter(":k", QString("a'b"));
        s.setParameter(":v", QVariant());
        QVERIFY(s.execute());
        const QStringList lines = applicationLogMessagesSince(before);
        QCOMPARE(lines.size(), 5);
        // Past the header and the text come the parameters, in the order they were set.
        QCOMPARE(lines.mid(2, 2), QStringList({":k: a'b", ":v: null"}));
        QVERIFY(isDurationLine(lines[4]));
    }

    // What the log shows of a value and what the table holds of it, for
    // each kind of value a store may bind.
    void valueLoggedAndBound_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("storedNull");
        QTest::newRow("no value") << QVariant() << ":v: null" << true;
        // This variant has a type but no value, so it counts as null, unlike the "null text" row
        // below.
        QTest::newRow("empty value of a text type")
            << QVariant(QMetaType::fromType<QString>()) << ":v: null" << true;
        // A variant holding a null pointer is itself null for Qt, hence the same outcome as no
        // value.
        QTest::newRow("null pointer")
            << QVariant::fromValue(static_cast<QObject*>(nullptr)) << ":v: null" << true;
        // In Qt 6 a variant that holds a null QString is not a null variant. The row pins the
        // consequence: nothing visible after ":v: ", and a stored value that is not NULL.
        QTest::newRow("null text") << QVariant(QString()) << ":v: " << false;
        QTest::newRow("text") << QVariant(QString("Activité")) << ":v: Activité" << false;
        QTest::newRow("zero") << QVariant(0) << ":v: 0" << false;
        QTest::newRow("whole number") << QVariant(qlonglong(42)) << ":v: 42" << false;
        QTest::newRow("negative number") << QVariant(-905) << ":v: -905" << false;
        // The two ends of the 64-bit range reveal a detour through double, which cannot hold
        // 9223372036854775807 exactly and would round it to ...808.
        QTest::newRow("smallest whole number")
            << QVariant(std::numeric_limits<qlonglong>::min()) << ":v: -9223372036854775808" << false;
        QTest::newRow("largest whole number")
            << QVariant(std::numeric_limits<qlonglong>::max()) << ":v: 9223372036854775807" << false;
        QTest::newRow("decimal number") << QVariant(2.5) << ":v: 2.5" << false;
        QTest::newRow("text with a line break") << QVariant(QString("a\nb")) << ":v: a\\nb" << false;
    }
    void valueLoggedAndBound() {
        QFETCH(QVariant, value);
        QFETCH(QString, logged);
        QFETCH(bool, storedNull);
        auto s = synch();
        // The slot runs once for each data row, so the row left by the previous one has to go, or
        // the SELECT below could read the older value.
        s.text = "DELETE FROM T WHERE k = 'kind'";
        QVERIFY(s.execute());
        // Taken after the DELETE, whose own lines would otherwise shift the index used below.
        const int before = int(applicationLogMessages().size());
        s.text = "INSERT INTO T (k, v) VALUES ('kind', :v)";
        s.setParameter(":v", value);
        QVERIFY(s.execute());
        // Index 2 is the first parameter line, after the header and the text. value() gives an
        // empty string when there are too few lines, so the comparison fails instead of the
        // access.
        QCOMPARE(applicationLogMessagesSince(before).value(2), logged);
        // The SELECT names no :v, so the list is emptied before the statement is used again.
        s.clearParameters();
        s.text = "SELECT v IS NULL AS n FROM T WHERE k = 'kind'";
        QVERIFY(s.execute());
        QCOMPARE(s.getResult().data.value(0).integer("n") == 1, storedNull);
    }

    // A whole number is stored as the number it holds, whatever its type.
    void wholeNumberStoredAsItIs_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qlonglong>("stored");
        QTest::newRow("int") << QVariant(-905) << qlonglong(-905);
        QTest::newRow("largest int") << QVariant(std::numeric_limits<int>::max())
                                     << qlonglong(std::numeric_limits<int>::max());
        QTest::newRow("smallest whole number")
            << QVariant(std::numeric_limits<qlonglong>::min()) << std::numeric_limits<qlonglong>::min();
        QTest::newRow("largest whole number")
            << QVariant(std::numeric_limits<qlonglong>::max()) << std::numeric_limits<qlonglong>::max();
        // 4000000000 is beyond the signed 32-bit maximum of 2147483647; narrowed to int it would
        // come back as -294967296.
        QTest::newRow("unsigned") << QVariant(4000000000u) << qlonglong(4000000000LL);
        // SQLite has no boolean storage class, so true is expected as the integer 1.
        QTest::newRow("true") << QVariant(true) << qlonglong(1);
    }
    void wholeNumberStoredAsItIs() {
        QFETCH(QVariant, value);
        QFETCH(qlonglong, stored);
        auto s = synch();
        s.text = "DELETE FROM T WHERE k = 'number'";
        QVERIFY(s.execute());
        s.text = "INSERT INTO T (k, v) VALUES ('number', :v)";
        s.setParameter(":v", value);
        QVERIFY(s.execute());
        const SqlResult result = run("SELECT typeof(v) AS t, v FROM T WHERE k = 'number'");
        QCOMPARE(result.size(), 1);
        // typeof gives the storage class SQLite kept for this value. A boolean bound as the text
        // "true" would stay text even in an INTEGER column and fail here, before the number is
        // compared.
        QCOMPARE(result.data.first().text("t"), QString("integer"));
        QCOMPARE(result.data.first().value("v").toLongLong(), stored);
    }

    // One text run again with its names in another order, or with one left
    // out, binds each value to its own name and nothing from the run before.
    void namesBoundWhateverTheirOrder() {
        auto s = synch();
        s.text = "INSERT INTO T (k, v) VALUES (:k, :v)";
        // The last list leaves :v out. SQLite reads an unbound parameter as NULL, so "seul=null"
        // is expected; a binding surviving from the run before would give "seul=2".
        const QList<SqlParameters> runs = {
            {{":k", QString("ordre")}, {":v", 1}},
            {{":v", 2}, {":k", QString("inverse")}},
            {{":k", QString("seul")}},
        };
        for (const SqlParameters& parameters : runs) {
            // Without this the lists would add up on the one statement, and the third run would
            // still have a :v.
            s.clearParameters();
            s.setParameters(parameters);
            QVERIFY(s.execute());
        }
        s.clearParameters();
        // ORDER BY gives the rows a fixed order, independent of insertion: inverse, ordre, seul.
        s.text = "SELECT k, v FROM T WHERE k IN ('ordre', 'inverse', 'seul') ORDER BY k";
        QVERIFY(s.execute());
        QStringList rows;
        for (const SqlRow& row : s.getResult().data)
            rows << row.text("k") + "=" + (row.isNull("v") ? QString("null") : row.text("v"));
        QCOMPARE(rows, QStringList({"inverse=2", "ordre=1", "seul=null"}));
    }

    // A writer's statement is bound with the parameters its text names, in
    // the order given, whatever else the writer gives and however the same
    // text was given its parameters before; a name given twice keeps its
    // first place and its last value.
    void writerBindsTheNamesItsTextHolds_data() {
        QTest::addColumn<SqlParameters>("parameters");
        QTest::addColumn<QStringList>("logged");
        // :x is not named in the INSERT, so it must be neither bound nor logged, although it comes
        // first in the list.
        QTest::newRow("with others") << SqlParameters{{":x", 1}, {":k", QString("w1")}, {":v", 1}}
                                     << QStringList{":k: w1", ":v: 1"};
        QTest::newRow("another order")
            << SqlParameters{{":v", 2}, {":y", 0}, {":k", QString("w2")}} << QStringList{":v: 2", ":k: w2"};
        QTest::newRow("one left out") << SqlParameters{{":k", QString("w3")}} << QStringList{":k: w3"};
        // :k enters the list first with w4 and is then given w5: it stays ahead of :v but carries
        // the later value, so the log reads ":k: w5", ":v: 3".
        QTest::newRow("given twice") << SqlParameters{{":k", QString("w4")}, {":v", 3}, {":k", QString("w5")}}
                                     << QStringList{":k: w5", ":v: 3"};
    }
    void writerBindsTheNamesItsTextHolds() {
        QFETCH(SqlParameters, parameters);
        QFETCH(QStringList, logged);
        // The same string serves all the data rows, so anything kept for this text from an earlier
        // row is met again by the later ones, with their different names and order.
        static const QString text = QStringLiteral("INSERT INTO T (k, v) VALUES (:k, :v)");
        auto s = synch();
        const int before = int(applicationLogMessages().size());
        QVERIFY(Upsert::execute(s, text, parameters));
        // Starts at 2 to pass over the header and the statement text.
        QCOMPARE(applicationLogMessagesSince(before).mid(2, logged.size()), logged);
        // Recovers the key from the expected log line: ":k: " is four characters, so ":k: w5"
        // gives "w5". When the list starts with :v, as in "another order", the key is in the last
        // line.
        const QString k = logged.first().startsWith(":k") ? logged.first().mid(4) : logged.last().mid(4);
        s.clearParameters();
        s.text = "SELECT COUNT(*) AS n FROM T WHERE k = :k";
        s.setParameter(":k", k);
        QVERIFY(s.execute());
        QCOMPARE(s.getResult().data.first().integer("n"), 1);
    }

    // A write by key given its list to take: each run counts, then inserts or
    // updates with the values of its own list, whatever the run before left;
    // the list keeps its names, and a statement that ran the same text
    // before keeps the parameters of its own run.
    void writeByKeyTakesEachRunsValues_data() {
        QTest::addColumn<QList<SqlParameters>>("runs");
        QTest::addColumn<QStringList>("rows");
        // The first run finds no t1 and inserts; the second finds it and updates, so one row with
        // the later value remains. :x appears in none of the three texts and must not disturb
        // either write.
        QTest::newRow("inserted then updated")
            << QList<SqlParameters>{{{":k", QString("t1")}, {":x", 9}, {":v", 1}},
                                    {{":k", QString("t1")}, {":x", 8}, {":v", 2}}}
            << QStringList{"t1=2"};
        QTest::newRow("two keys") << QList<SqlParameters>{{{":k", QString("t2")}, {":v", 1}},
                                                          {{":k", QString("t3")}, {":v", 2}},
                                                          {{":k", QString("t2")}, {":v", 3}}}
                                  << QStringList{"t2=3", "t3=2"};
        QTest::newRow("names in another order")
            << QList<SqlParameters>{{{":k", QString("t4")}, {":v", 1}}, {{":v", 2}, {":k", QString("t4")}}}
            << QStringList{"t4=2"};
        // A null given on update has to overwrite the 1 already stored, not leave it in place.
        QTest::newRow("a value left null")
            << QList<SqlParameters>{{{":k", QString("t5")}, {":v", 1}},
                                    {{":k", QString("t5")}, {":v", QVariant()}}}
            << QStringList{"t5=null"};
    }
    void writeByKeyTakesEachRunsValues() {
        QFETCH(QList<SqlParameters>, runs);
        QFETCH(QStringList, rows);
        static const QString count = QStringLiteral("SELECT COUNT(*) AS num FROM T WHERE k = :k");
        static const QString insert = QStringLiteral("INSERT INTO T (k, v) VALUES (:k, :v)");
        static const QString update = QStringLiteral("UPDATE T SET v = :v WHERE k = :k");
        // Two statements take turns on the same texts: first does run 0 alone and next does the
        // later ones. That way the parameters left in first can be compared again once next has
        // used the same SQL.
        auto first = synch();
        auto next = synch();
        SqlParameters held;
        QStringList keys;
        for (qsizetype r = 0; r < runs.size(); ++r) {
            SqlParameters parameters = runs.at(r);
            // The key may be at the first or the second place of the list. It has to be read
            // before the list is given away below.
            keys << parameters.value(parameters.at(0).first == ":k" ? 0 : 1).second.toString();
            TovakSynchSQLStatement& s = r == 0 ? first : next;
            QCOMPARE(
                Upsert(s, s.sqlConnection).run(false, true, count, insert, update, std::move(parameters)),
                Upsert::Outcome::Written);
            // run may take the values out of the list it is given, so they are not looked at
            // again. The names must still be there, in the same number and the same places, which
            // lets a caller fill the list anew.
            QCOMPARE(parameters.size(), runs.at(r).size());
            for (qsizetype i = 0; i < parameters.size(); ++i)
                QCOMPARE(parameters.at(i).first, runs.at(r).at(i).first);
            // A copy made right after the first run, to tell a wrong list from the start apart
            // from one changed by the later runs.
            if (r == 0)
                held = first.parameters();
        }
        SqlParameters firstRun;
        // What first should hold: the list of run 0 without :x, which its SQL does not name, in
        // the order given.
        for (const auto& p : runs.first())
            if (p.first != ":x")
                firstRun.append(p);
        QCOMPARE(held, firstRun);
        QCOMPARE(first.parameters(), firstRun);
        // "two keys" writes t2, t3, t2; without this, t2=3 would be found twice.
        keys.removeDuplicates();
        QStringList found;
        for (const QString& k : keys) {
            const SqlResult result = run("SELECT v FROM T WHERE k = :k", {{":k", k}});
            for (const SqlRow& row : result.data)
                found << k + "=" + (row.isNull("v") ? QString("null") : row.text("v"));
        }
        // The keys were gathered in the order of the runs, while the expected rows are in
        // alphabetical order.
        found.sort();
        QCOMPARE(found, rows);
    }

    // A writer's text run again binds the value given now, whatever kind of
    // value its run before was given for the same name.
    void writerBindsTheValueGivenNow_data() {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("now");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("stored");
        // A variant of type QString without a value: null for binding, yet its type is the same as
        // that of real text. This is the case where looking at the type alone would mislead.
        const QVariant nullText(QMetaType::fromType<QString>());
        QTest::newRow("text after text") << QVariant(QString("a")) << QVariant(QString("b")) << ":v: b"
                                         << "b";
        QTest::newRow("null text after text") << QVariant(QString("a")) << nullText << ":v: null"
                                              << "NULL";
        QTest::newRow("text after null text") << nullText << QVariant(QString("c")) << ":v: c"
                                              << "c";
        QTest::newRow("no value after text") << QVariant(QString("a")) << QVariant() << ":v: null"
                                             << "NULL";
        QTest::newRow("number after text") << QVariant(QString("a")) << QVariant(7) << ":v: 7"
                                           << "7";
        QTest::newRow("text after number") << QVariant(7) << QVariant(QString("d")) << ":v: d"
                                           << "d";
    }
    void writerBindsTheValueGivenNow() {
        QFETCH(QVariant, before);
        QFETCH(QVariant, now);
        QFETCH(QString, logged);
        QFETCH(QString, stored);
        static const QString text = QStringLiteral("INSERT INTO T (k, v) VALUES ('again', :v)");
        auto s = synch();
        // Clears the row left by the previous data row. The second DELETE below removes the one
        // written with the earlier value, so the single row read at the end can only come from the
        // value given now.
        run("DELETE FROM T WHERE k = 'again'");
        QVERIFY(Upsert::execute(s, text, {{":v", before}}));
        run("DELETE FROM T WHERE k = 'again'");
        // Noted after both DELETEs, so that index 2 is the :v line of the second write.
        const int logged0 = int(applicationLogMessages().size());
        QVERIFY(Upsert::execute(s, text, {{":v", now}}));
        QCOMPARE(applicationLogMessagesSince(logged0).value(2), logged);
        const SqlResult result = run("SELECT v FROM T WHERE k = 'again'");
        QCOMPARE(result.size(), 1);
        const SqlRow& row = result.data.first();
        // NULL is spelled out as a text of its own, which keeps it distinct from an empty string;
        // a stored integer 7 is compared as "7".
        QCOMPARE(row.isNull("v") ? QString("NULL") : row.text("v"), stored);
    }

    // With the switch off, the parameter line is left out altogether rather than masked: three
    // lines instead of the four this statement would otherwise give.
    void secretParametersAreNotLogged() {
        const int before = int(applicationLogMessages().size());
        auto s = synch();
        s.text = "INSERT INTO T (k) VALUES (:k)";
        s.setParameter(":k", QString("s3cr3t"));
        s.setLogParameters(false);
        QVERIFY(s.execute());
        const QStringList lines = applicationLogMessagesSince(before);
        QCOMPARE(lines.size(), 3);
        QVERIFY(!lines.join('\n').contains("s3cr3t"));
        // The switch holds for one run only.
        s.execute();
        // Still counts from the first position, so it covers both runs. The check above found
        // nothing from the first one, so the value must come from the second.
        QVERIFY(applicationLogMessagesSince(before).join('\n').contains("s3cr3t"));
    }

    // A failed statement reports through the false returned by execute() and an empty result; no
    // exception reaches the caller. The keyword is misspelled on purpose to get a syntax error
    // from SQLite.
    void sqlErrorIsLoggedAndSwallowed() {
        const int before = int(applicationLogMessages().size());
        auto s = synch();
        s.text = "SELEC nothing FROM T WHERE k = :k";
        s.setParameter(":k", 1);
        QVERIFY(!s.execute());
        QVERIFY(s.getResult().isEmpty());
        const QStringList lines = applicationLogMessagesSince(before);
        // The four usual lines (header, text, one parameter, duration) come first even on failure,
        // followed by three for the error: details, message, stack trace.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QString("Requête :"));
        QCOMPARE(lines[2], QString(":k: 1"));
        QVERIFY(isDurationLine(lines[3]));
        QVERIFY(lines[4].startsWith("Details:"));
        QVERIFY(lines[5].startsWith("Erreur SQL : ") && lines[5].contains("syntax error"));
        QVERIFY(lines[6].startsWith("Stack trace : "));
    }

    void asynchronousErrorReachesTheCallerThenTheLog() {
        TovakAsynchSQLStatement a;
        a.sqlConnection = sqlHandler::getInstance()->sqlAsynchConnection();
        a.text = "SELECT * FROM NoSuchTable";
        // No log size is negative, so -1 means that the listener has not been called yet.
        int logSizeAtError = -1;
        QString message;
        // The listener captures locals by reference, so they have to stay alive until it has run;
        // the wait below sees to that. The cast relies on "error" events being SQLErrorEvent
        // objects.
        a.addEventListener("error", [&](Event& e) {
            message = static_cast<SQLErrorEvent&>(e).error().message;
            logSizeAtError = int(applicationLogMessages().size());
        });
        const int before = int(applicationLogMessages().size());
        a.execute();
        // Nothing arrives before the call that started the query has returned.
        QCOMPARE(logSizeAtError, -1);
        // Waits for the end of the run as well as for the listener, because the statement's lines
        // are written after the listener has been called.
        QVERIFY(waitUntil([&] { return logSizeAtError >= 0 && !a.isRunning(); }));
        QVERIFY(message.contains("no such table"));
        // Equal to the size before execute(): at the moment the listener ran, not even the header
        // of this query had been logged.
        QCOMPARE(logSizeAtError, before);
        const QStringList lines = applicationLogMessagesSince(before);
        // One fewer than the synchronous error above, as this query has no parameter; the SQL
        // error is therefore at index 4.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[1], QString("SELECT * FROM NoSuchTable"));
        QVERIFY(lines[4].startsWith("Erreur SQL : "));
    }

    // An asynchronous statement logs its block after its handlers have run, so a synchronous
    // statement run inside a handler appears above the query that triggered it.
    void synchronousLinesOfAResultHandlerComeFirst() {
        TovakAsynchSQLStatement a;
        a.sqlConnection = sqlHandler::getInstance()->sqlAsynchConnection();
        a.text = "SELECT COUNT(*) AS n FROM T";
        bool done = false;
        const int before = int(applicationLogMessages().size());
        a.execute(
            [&](const SQLEvent& e) {
                QCOMPARE(e.result().size(), 1);
                auto s = synch();
                s.text = "SELECT 1";
                s.execute();
                done = true;
            },
            nullptr);
        QVERIFY(waitUntil([&] { return done; }));
        const QStringList lines = applicationLogMessagesSince(before);
        // Two blocks of three lines: "SELECT 1" at indexes 0 to 2, the outer query at 3 to 5.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[1], QString("SELECT 1"));
        QCOMPARE(lines[4], QString("SELECT COUNT(*) AS n FROM T"));
        // A handler passed to execute() serves that run and must not remain as a listener, or it
        // would be called again by the next one.
        QVERIFY(!a.hasEventListener("result"));
    }

    void nextQueryStartedFromTheOutcomeIsLoggedOnItsOwn() {
        // One read after the other on one statement, the next started once the previous has answered.
        TovakAsynchSQLStatement a;
        a.sqlConnection = sqlHandler::getInstance()->sqlAsynchConnection();
        a.text = "SELECT COUNT(*) AS n FROM T";
        bool done = false;
        const int before = int(applicationLogMessages().size());
        a.execute(
            [&](const SQLEvent&) {
                // Text and parameters change while the first outcome is still being delivered. The
                // first block must nevertheless show the old text and no parameter, so those have
                // to be settled before the handler can touch the statement.
                a.text = "SELECT k FROM T WHERE k = :k";
                a.setParameter(":k", QString("second"));
                a.execute([&](const SQLEvent&) { done = true; }, [&](const SQLErrorEvent&) { done = true; });
            },
            nullptr);
        QVERIFY(waitUntil([&] { return done && !a.isRunning(); }));
        const QStringList lines = applicationLogMessagesSince(before);
        // Three lines for the first query and four for the second, which has one parameter. Here
        // the first block comes first, since the second query answers later.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.mid(0, 2), QStringList({"Requête :", "SELECT COUNT(*) AS n FROM T"}));
        QVERIFY(isDurationLine(lines[2]));
        QCOMPARE(lines.mid(3, 3), QStringList({"Requête :", "SELECT k FROM T WHERE k = :k", ":k: second"}));
        QVERIFY(isDurationLine(lines[6]));
        // The start time is back to 0 once no run is pending; the second run must not leave its
        // own behind.
        QCOMPARE(a.startTimeMs(), qint64(0));
    }

    void linesAreWrittenWhenAListenerThrows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        // The number is the size of the block to wait for: three lines for a result, six for an
        // error, neither query having parameters.
        QTest::newRow("result") << "SELECT 42 AS answer" << 3;
        QTest::newRow("error") << "SELECT * FROM NoSuchTable" << 6;
    }
    void linesAreWrittenWhenAListenerThrows() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        TovakAsynchSQLStatement a;
        a.sqlConnection = sqlHandler::getInstance()->sqlAsynchConnection();
        a.text = text;
        bool heard = false;
        // Registered for both events, so the query of the data row decides which one throws. heard
        // is set before the throw, otherwise the wait below could not end.
        auto fail = [&](Event&) {
            heard = true;
            throw std::runtime_error("listener failed");
        };
        a.addEventListener("result", fail);
        a.addEventListener("error", fail);
        const int before = int(applicationLogMessages().size());
        a.execute();
        // The statement's lines come with this outcome, not with a later run.
        QVERIFY(waitUntil([&] { return heard && int(applicationLogMessagesSince(before).size()) >= lines; }));
        const QStringList logged = applicationLogMessagesSince(before);
        QCOMPARE(logged.mid(0, 2), QStringList({"Requête :", text}));
        QVERIFY(isDurationLine(logged[2]));
        // The exception must not skip the reset of the start time either.
        QCOMPARE(a.startTimeMs(), qint64(0));
    }

    void writeSucceedsWhileAnAsynchronousReadRuns() {
        TovakAsynchSQLStatement a;
        a.sqlConnection = sqlHandler::getInstance()->sqlAsynchConnection();
        // A read long enough to be still running while the write happens.
        a.text = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000) "
                 "SELECT COUNT(*) AS n FROM c, T";
        bool done = false;
        // Both outcomes set done, so the wait at the end also finishes if the read fails. The
        // lambdas refer to a local variable, which is one more reason to wait before leaving.
        a.execute([&](const SQLEvent&) { done = true; }, [&](const SQLErrorEvent&) { done = true; });
        SqlConnection* rw = sqlHandler::getInstance()->sqlConnection();
        // The write takes its own transaction on the other connection; both the insert and the
        // commit have to succeed although the read was started first.
        QVERIFY(rw->begin());
        auto s = synch();
        s.text = "INSERT INTO T (k, v) VALUES ('during', 1)";
        QVERIFY(s.execute());
        QVERIFY(rw->commit());
        // A longer limit than the default: the read goes through three million values, multiplied
        // by the number of rows in T.
        QVERIFY(waitUntil([&] { return done; }, 60000));
    }

    // begin() calls may be nested on one connection, and the outermost end settles the outcome.
    // The counts are cumulative over the whole slot: 2 after the first part, still 2 after the two
    // that are rolled back, 3 at the end.
    void ownTransactionNestedInACallersOne() {
        SqlConnection* rw = sqlHandler::getInstance()->sqlConnection();
        auto count = [&] {
            auto s = synch();
            s.text = "SELECT COUNT(*) AS n FROM T WHERE k = 'nested'";
            s.execute();
            return s.getResult().data.value(0).integer("n");
        };
        auto insert = [&] {
            auto s = synch();
            s.text = "INSERT INTO T (k) VALUES ('nested')";
            return s.execute();
        };
        QVERIFY(rw->begin());
        QVERIFY(rw->begin()); // a writer's own transaction
        QVERIFY(insert());
        QVERIFY(rw->commit());
        // The inner commit closes its own level and nothing more, so the next insert still belongs
        // to the outer transaction.
        QVERIFY(rw->inTransaction());
        QVERIFY(insert());
        QVERIFY(rw->commit());
        QVERIFY(!rw->inTransaction());
        QCOMPARE(count(), 2);

        // A rollback at an inner depth takes the whole outer transaction back.
        QVERIFY(rw->begin());
        QVERIFY(insert());
        QVERIFY(rw->begin());
        QVERIFY(insert());
        rw->rollback();
        // The caller goes on, not knowing yet: its later work is lost with the rest.
        QVERIFY(insert());
        // The outer commit is where the caller learns of the loss: it returns false and still
        // closes the transaction.
        QVERIFY(!rw->commit());
        QVERIFY(!rw->inTransaction());
        QCOMPARE(count(), 2);
        QVERIFY(!rw->commit()); // nothing open

        // The same when the caller ends with a rollback of its own.
        QVERIFY(rw->begin());
        QVERIFY(rw->begin());
        QVERIFY(insert());
        rw->rollback();
        QVERIFY(insert());
        rw->rollback();
        QVERIFY(!rw->inTransaction());
        QCOMPARE(count(), 2);

        // A fresh transaction afterwards commits as usual.
        QVERIFY(rw->begin());
        QVERIFY(insert());
        QVERIFY(rw->commit());
        // One more than before, which shows that the earlier rollback leaves no mark on the
        // connection once the outer level has ended.
        QCOMPARE(count(), 3);
    }

    void transactionGuardRollsBackUnlessCommitted() {
        SqlConnection* rw = sqlHandler::getInstance()->sqlConnection();
        auto count = [] {
            return run("SELECT COUNT(*) AS n FROM T WHERE k = 'guarded'").data.value(0).integer("n");
        };
        // Goes straight to the connection's engine, without a statement object, so that the guard
        // alone accounts for the outcome.
        auto insert = [rw] {
            return rw->engine()->run("INSERT INTO T (k) VALUES ('guarded')", {}, nullptr, nullptr);
        };
        {
            // The guard begins the transaction when built. Leaving the block without a commit
            // rolls it back, hence the count of 0.
            SqlConnection::Transaction left(rw);
            QVERIFY(left.begun());
            QVERIFY(insert());
        }
        QVERIFY(!rw->inTransaction());
        QCOMPARE(count(), 0);
        {
            SqlConnection::Transaction kept(rw);
            QVERIFY(insert());
            QVERIFY(kept.commit());
            // The guard has already given up its transaction, so a second commit is refused, and
            // leaving the block does not undo the first.
            QVERIFY(!kept.commit()); // once
        }
        QCOMPARE(count(), 1);

        // A writer's own guard inside a caller's: the caller's end decides.
        {
            SqlConnection::Transaction caller(rw);
            {
                SqlConnection::Transaction own(rw);
                QVERIFY(insert());
                // The inner commit returns true, but caller is never committed: the end of its
                // block undoes the row, and the count stays at 1.
                QVERIFY(own.commit());
            }
            QVERIFY(rw->inTransaction());
        }
        QVERIFY(!rw->inTransaction());
        QCOMPARE(count(), 1);
        {
            SqlConnection::Transaction caller(rw);
            { SqlConnection::Transaction own(rw); } // left uncommitted: all is lost
            QVERIFY(insert());
            // The inner guard's rollback has condemned the outer transaction, so this commit fails
            // even though the insert just before it succeeded.
            QVERIFY(!caller.commit());
        }
        QCOMPARE(count(), 1);

        // Without a connection the guard can still be built and destroyed; it merely reports that
        // nothing was begun or committed.
        SqlConnection::Transaction none(nullptr);
        QVERIFY(!none.begun());
        QVERIFY(!none.commit());
    }

    void durationFormat_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("millis") << qint64(12) << "0,012";
        // 1500 ms is 1,5000 s with four fraction digits and 1,5 without the trailing zeros. A
        // whole number of seconds loses its comma too, as in the next row.
        QTest::newRow("seconds") << qint64(1500) << "1,5";
        QTest::newRow("whole") << qint64(2000) << "2";
    }
    // The expected texts have a comma, so this slot depends on the default locale in force; the
    // one below, which changes it, has to put it back.
    void durationFormat() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatDurationSeconds(ms), text);
    }

    // Whatever the locale, the text is the locale's own number with four
    // fraction digits, its trailing Latin zeros dropped: separators of
    // thousands, other digits and a clock that went back included.
    void durationAsTheLocaleWritesIt_data() {
        QTest::addColumn<QString>("locale");
        // The locales differ in decimal sign, in the separator of thousands and, for ar_EG, in the
        // digits themselves.
        for (const char* name : {"fr_FR", "en_US", "de_CH", "ar_EG", "C"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void durationAsTheLocaleWritesIt() {
        QFETCH(QString, locale);
        // A default-constructed QLocale takes the default of that moment: before holds the one to
        // restore, while current, built after the change, holds the one under test.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const QLocale current;
        for (qint64 ms : {0LL, 1LL, 10LL, 120LL, 999LL, 1000LL, 1001LL, 1230LL, 59999LL, 1234567LL,
                          98765432LL, -5LL, -1500LL}) {
            // In en_US, 1234567 ms gives "1,234.5670" and then "1,234.567"; 1000 ms gives
            // "1.0000", then "1." and at last "1".
            QString expected = current.toString(double(ms) / 1000.0, 'f', 4);
            // Zeros may go only behind a decimal sign: in a whole number such as 10 they are part
            // of the value.
            if (expected.contains(current.decimalPoint())) {
                while (expected.endsWith(QLatin1Char('0')))
                    expected.chop(1);
                // The sign is a string in Qt 6, so its own length is chopped rather than one
                // character.
                if (expected.endsWith(current.decimalPoint()))
                    expected.chop(current.decimalPoint().size());
            }
            QCOMPARE(formatDurationSeconds(ms), expected);
        }
        // Put back for the slots and checks that expect the French comma.
        QLocale::setDefault(before);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the moc output has to be included after it
// in this same source.
POINTAGE_TEST_MAIN(TestSqlStatement)
#include "tst_sqlstatement.moc"
