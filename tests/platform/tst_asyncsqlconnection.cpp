#include "TestSupport.h"
#include "platform/SqlConnection.h"

#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <stdexcept>

namespace {
// Runs the event loop until the condition holds, in one of the two ways a
// caller waits: a loop that sleeps when it has nothing to do (the program's
// own, where the connection looks for an outcome before the loop sleeps), or
// turns of the loop that never sleep (where the worker posts every outcome).
bool waitFor(bool sleepingLoop, const std::function<bool()>& condition, int timeoutMs = 10000) {
    if (!sleepingLoop)
        return waitUntil(condition, timeoutMs);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

void addLoopColumn() {
    QTest::addColumn<bool>("sleepingLoop");
}
} // namespace

// The read-only connection on a database of its own, against the same
// statements run on an engine of the UI thread.
class TestAsyncSqlConnection : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_path;
    SqlEngine m_writer;

    bool write(const QString& text) {
        SqlError error;
        const bool ok = m_writer.run(text, {}, nullptr, &error);
        if (!ok)
            qWarning() << error.message;
        return ok;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        m_path = m_folder.filePath(QStringLiteral("async.db3"));
        SqlError error;
        QVERIFY(m_writer.open(m_path, false, &error));
        QVERIFY(write("PRAGMA journal_mode=WAL"));
        QVERIFY(write("CREATE TABLE V (n INTEGER, x REAL, t TEXT, b BLOB, z)"));
        QVERIFY(write("INSERT INTO V VALUES (-9007199254740993, 2.5, 'Activité ✓', X'00FF10', NULL)"));
        QVERIFY(write("INSERT INTO V VALUES (0, -0.125, '', X'', 7)"));
    }

    // Every kind of value, and the column names, as the synchronous engine reads them.
    void rowsAsTheEngineReadsThem_data() {
        addLoopColumn();
        QTest::addColumn<QString>("text");
        QTest::addColumn<SqlParameters>("params");
        const QString all = "SELECT n, x, t, b, z, n AS again, t || :suffix AS joined FROM V ORDER BY rowid";
        const SqlParameters suffix = {{":suffix", QString("é")}};
        for (bool sleeping : {false, true}) {
            const char* loop = sleeping ? "sleeping loop" : "busy loop";
            QTest::addRow("every kind, %s", loop) << sleeping << all << suffix;
            QTest::addRow("no row, %s", loop)
                << sleeping << QString("SELECT n FROM V WHERE n = :n") << SqlParameters{{":n", 123}};
            QTest::addRow("expressions, %s", loop)
                << sleeping << QString("SELECT 1 AS a, NULL AS a, 'x' AS c, zeroblob(3) AS d, 1e300 AS e")
                << SqlParameters{};
        }
    }
    void rowsAsTheEngineReadsThem() {
        QFETCH(bool, sleepingLoop);
        QFETCH(QString, text);
        QFETCH(SqlParameters, params);
        SqlResult expected;
        QVERIFY(m_writer.run(text, params, &expected, nullptr));

        AsyncSqlConnection connection(m_path);
        bool done = false;
        SqlResult got;
        SqlError error;
        connection.query(text, params, [&](const SqlResult& r, const SqlError& e) {
            got = r;
            error = e;
            done = true;
        });
        QVERIFY(!done);
        QVERIFY(waitFor(sleepingLoop, [&] { return done; }));
        QVERIFY2(!error.isSet(), qPrintable(error.message));
        QCOMPARE(got.size(), expected.size());
        for (int r = 0; r < expected.size(); ++r) {
            const SqlRow& want = expected.data.at(r);
            const SqlRow& row = got.data.at(r);
            QCOMPARE(row.columns(), want.columns());
            QCOMPARE(row.values().size(), want.values().size());
            for (int c = 0; c < want.values().size(); ++c) {
                QCOMPARE(row.value(c).typeId(), want.value(c).typeId());
                QCOMPARE(row.value(c).isNull(), want.value(c).isNull());
                QCOMPARE(row.value(c), want.value(c));
            }
            // A lookup by name finds the first column of that name.
            for (const QString& name : want.columns())
                QCOMPARE(row.value(name), want.value(name));
        }
    }

    // Many queries queued at once, and queries started from an outcome: each
    // answers once, in the order given, after the call that started it.
    void outcomesInOrderOncePerQuery_data() {
        addLoopColumn();
        QTest::newRow("busy loop") << false;
        QTest::newRow("sleeping loop") << true;
    }
    void outcomesInOrderOncePerQuery() {
        QFETCH(bool, sleepingLoop);
        AsyncSqlConnection connection(m_path);
        QList<int> order;
        bool inCall = false;
        bool early = false;
        std::function<void(int)> ask = [&](int i) {
            inCall = true;
            connection.query("SELECT :i AS i", {{":i", i}}, [&, i](const SqlResult& r, const SqlError&) {
                early = early || inCall;
                order.append(r.isEmpty() ? -1 : r.data.first().integer(0));
                // The second half is asked one after the other, as a chain does.
                if (i >= 50 && i < 99)
                    ask(i + 1);
            });
            inCall = false;
        };
        for (int i = 0; i <= 50; ++i)
            ask(i);
        QVERIFY(waitFor(sleepingLoop, [&] { return order.size() >= 100; }));
        QCoreApplication::processEvents();
        QVERIFY(!early);
        QCOMPARE(order.size(), 100);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(order.at(i), i);
    }

    // What a callback posts runs before the outcome of the query it starts.
    void postedByAnOutcomeRunsBeforeTheNext_data() {
        addLoopColumn();
        QTest::newRow("busy loop") << false;
        QTest::newRow("sleeping loop") << true;
    }
    void postedByAnOutcomeRunsBeforeTheNext() {
        QFETCH(bool, sleepingLoop);
        AsyncSqlConnection connection(m_path);
        QStringList seen;
        std::function<void(int)> ask = [&](int i) {
            connection.query("SELECT 1", {}, [&, i](const SqlResult&, const SqlError&) {
                seen << QString("outcome %1").arg(i);
                QMetaObject::invokeMethod(
                    &connection, [&, i] { seen << QString("posted %1").arg(i); }, Qt::QueuedConnection);
                if (i < 3)
                    ask(i + 1);
            });
        };
        ask(0);
        QVERIFY(waitFor(sleepingLoop, [&] { return seen.size() == 8; }));
        QCOMPARE(seen, QStringList({"outcome 0", "posted 0", "outcome 1", "posted 1", "outcome 2", "posted 2",
                                    "outcome 3", "posted 3"}));
    }

    // An outcome whose callback throws leaves those answered with it to be delivered.
    void aThrowingCallbackLosesNoOtherOutcome() {
        AsyncSqlConnection connection(m_path);
        QList<int> heard;
        for (int i = 0; i < 5; ++i)
            connection.query("SELECT :i", {{":i", i}}, [&, i](const SqlResult&, const SqlError&) {
                heard.append(i);
                if (i == 1)
                    throw std::runtime_error("callback failed");
            });
        QVERIFY(waitUntil([&] { return heard.size() == 5; }));
        QCOMPARE(heard, QList<int>({0, 1, 2, 3, 4}));
    }

    // A callback may drop the connection: what it had not delivered goes with it.
    void droppedByItsOwnCallback_data() {
        addLoopColumn();
        QTest::newRow("busy loop") << false;
        QTest::newRow("sleeping loop") << true;
    }
    void droppedByItsOwnCallback() {
        QFETCH(bool, sleepingLoop);
        auto connection = std::make_unique<AsyncSqlConnection>(m_path);
        QList<int> heard;
        for (int i = 0; i < 4; ++i)
            connection->query("SELECT 1", {}, [&, i](const SqlResult&, const SqlError&) {
                heard.append(i);
                if (i == 0) {
                    // The next query, started first, is dropped with the connection.
                    connection->query("SELECT 2", {},
                                      [&](const SqlResult&, const SqlError&) { heard.append(9); });
                    connection.reset();
                }
            });
        QVERIFY(waitFor(sleepingLoop, [&] { return !connection; }));
        waitFor(
            sleepingLoop, [] { return false; }, 50);
        QCOMPARE(heard, QList<int>({0}));
    }

    // A statement whose columns change with the schema gives rows of the new columns.
    void columnsFollowTheSchema() {
        QVERIFY(write("CREATE TABLE S (a INTEGER)"));
        QVERIFY(write("INSERT INTO S VALUES (1)"));
        AsyncSqlConnection connection(m_path);
        auto read = [&] {
            QStringList columns;
            bool done = false;
            connection.query("SELECT * FROM S", {}, [&](const SqlResult& r, const SqlError&) {
                columns = r.isEmpty() ? QStringList() : r.data.first().columns();
                done = true;
            });
            return waitUntil([&] { return done; }) ? columns : QStringList({"no answer"});
        };
        QCOMPARE(read(), QStringList({"a"}));
        QVERIFY(write("ALTER TABLE S ADD COLUMN b TEXT"));
        QCOMPARE(read(), QStringList({"a", "b"}));
        QVERIFY(write("ALTER TABLE S ADD COLUMN c TEXT"));
        QCOMPARE(read(), QStringList({"a", "b", "c"}));
    }

    // An error comes back as such, and the next query runs as usual.
    void errorThenResult() {
        AsyncSqlConnection connection(m_path);
        SqlError first;
        int second = 0;
        connection.query("SELECT * FROM NoSuchTable", {},
                         [&](const SqlResult&, const SqlError& e) { first = e; });
        connection.query("SELECT 5", {}, [&](const SqlResult& r, const SqlError& e) {
            second = e.isSet() || r.isEmpty() ? -1 : r.data.first().integer(0);
        });
        QVERIFY(waitFor(true, [&] { return second != 0; }));
        QVERIFY(first.isSet());
        QVERIFY(first.message.contains("no such table"));
        QCOMPARE(second, 5);
    }

    // Stopped, the connection drops what it has not run and takes no more.
    void stopDropsWhatWasNotRun() {
        AsyncSqlConnection connection(m_path);
        int answers = 0;
        connection.query("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000) "
                         "SELECT COUNT(*) FROM c",
                         {}, [&](const SqlResult&, const SqlError&) { ++answers; });
        for (int i = 0; i < 20; ++i)
            connection.query("SELECT 1", {}, [&](const SqlResult&, const SqlError&) { ++answers; });
        connection.stop();
        const int atStop = answers;
        connection.query("SELECT 1", {}, [&](const SqlResult&, const SqlError&) { ++answers; });
        waitUntil([] { return false; }, 100);
        QCOMPARE(atStop, 0);
        // At most the query running at the stop answers, after it.
        QVERIFY(answers <= 1);
    }
};

POINTAGE_TEST_MAIN(TestAsyncSqlConnection)
#include "tst_asyncsqlconnection.moc"
