#pragma once

#include "platform/SqlTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Runs statements on one SQLite connection, preparing each text once and
// keeping it. Not thread-safe: each connection lives on one thread.
class SqlEngine {
public:
    SqlEngine() = default;
    ~SqlEngine();
    SqlEngine(const SqlEngine&) = delete;
    SqlEngine& operator=(const SqlEngine&) = delete;

    bool open(const QString& path, bool readOnly, SqlError* error);
    bool isOpen() const { return m_db != nullptr; }
    void close();
    // Runs one statement; the rows go to result. Returns false with error set on failure.
    bool run(const QString& text, const SqlParameters& params, SqlResult* result, SqlError* error);
    sqlite3* handle() const { return m_db; }

private:
    sqlite3_stmt* prepared(const QString& text, SqlError* error);
    std::shared_ptr<const SqlColumns> columnNames(sqlite3_stmt* statement, int count);
    SqlError lastError(const QString& context) const;

    sqlite3* m_db = nullptr;
    QHash<QString, sqlite3_stmt*> m_cache;
    // The column names of each prepared statement, as SQLite gave them and
    // as rows carry them; checked at each run, since a change of schema may
    // change what a statement returns.
    struct Names {
        QList<QByteArray> raw;
        std::shared_ptr<const SqlColumns> names;
    };
    QHash<sqlite3_stmt*, Names> m_names;
    // The index of each parameter name of a prepared statement, looked up
    // once: a load binds some forty names a row. The names of the last run,
    // in their order, come first: a writer gives the same names in the same
    // order at each run.
    struct Indexes {
        QHash<QString, int> byName;
        QList<std::pair<QString, int>> lastRun;
    };
    QHash<sqlite3_stmt*, Indexes> m_indexes;
    int parameterIndex(Indexes& indexes, sqlite3_stmt* statement, qsizetype position, const QString& name);
    // The last texts prepared, found by their shared characters before a
    // hash of a text of some hundred characters.
    struct Recent {
        QString text;
        sqlite3_stmt* statement = nullptr;
    };
    Recent m_recent[8];
    int m_nextRecent = 0;
    // The UTF-8 of the texts bound by the last run.
    std::vector<char> m_texts;
};

// The read-write connection of the UI thread, with its transactions. They
// nest: only the outermost begin and commit reach SQLite, so a writer's own
// transaction inside a caller's neither commits the caller's work early nor
// fails. A rollback at any depth rolls the whole outer transaction back,
// with whatever the callers still run in it before its outermost end.
class SqlConnection {
public:
    explicit SqlConnection(std::unique_ptr<SqlEngine> engine) : m_engine(std::move(engine)) {}

    SqlEngine* engine() { return m_engine.get(); }
    bool connected() const { return m_engine && m_engine->isOpen(); }

    bool begin();
    // False when the outermost COMMIT failed (its work is then rolled back) or
    // when the transaction was rolled back at an inner depth.
    bool commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    int depth() const { return m_depth; }

    // A transaction for one scope: begun when made (not on a null
    // connection), rolled back when it leaves scope unless committed. What a
    // failed commit means is the caller's to say.
    class Transaction {
    public:
        explicit Transaction(SqlConnection* connection)
            : m_connection(connection && connection->begin() ? connection : nullptr) {}
        ~Transaction() { rollback(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        bool begun() const { return m_connection != nullptr; }
        // False when it was not begun or the commit failed (see commit()).
        bool commit() {
            SqlConnection* connection = std::exchange(m_connection, nullptr);
            return connection && connection->commit();
        }
        void rollback() {
            if (SqlConnection* connection = std::exchange(m_connection, nullptr))
                connection->rollback();
        }

    private:
        SqlConnection* m_connection;
    };

private:
    bool exec(const QString& text, SqlError* error);

    std::unique_ptr<SqlEngine> m_engine;
    int m_depth = 0;
    bool m_rolledBack = false;
};

// The read-only connection, on a worker thread of its own. Queries run one at
// a time in the order given; their outcome comes back to the UI thread as a
// queued call, always after the call that started them has returned. The
// worker waits on a queue of its own rather than running an event loop: a
// day's reading hands it thousands of short queries.
class AsyncSqlConnection : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const SqlResult&, const SqlError&)>;

    explicit AsyncSqlConnection(const QString& path);
    ~AsyncSqlConnection() override;

    void query(const QString& text, const SqlParameters& params, Callback onDone);
    // Ends the worker; queries not yet run are dropped.
    void stop();

private:
    struct Job {
        QString text;
        SqlParameters params;
        Callback onDone;
    };
    void work(const QString& path);
    void awaitBeforeBlocking();

    std::unique_ptr<QThread> m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    // The jobs queued, read without the lock by a worker looking for work.
    std::atomic<int> m_queued{0};
    // The queries handed over whose outcome is not yet posted back.
    std::atomic<int> m_unanswered{0};
    bool m_watchingBlock = false;
    // Set while the worker waits on m_wake (under m_mutex).
    bool m_sleeping = false;
    bool m_stopping = false;
    static constexpr std::chrono::microseconds kLookBeforeSleep{200};
    std::shared_ptr<SqlEngine> m_engine;
};
