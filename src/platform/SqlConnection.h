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
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The rows of one run as bytes, value after value (a kind byte, then the
// number or the length and bytes of the text): what the worker hands to the
// UI thread, which alone builds strings and lists from them, so that the two
// threads share no allocation and no reference count for a result.
struct SqlPackedRows {
    std::vector<char> bytes;
    // The run's column set, kept by the engine that ran it as long as it lives.
    const SqlColumns* columns = nullptr;
    int columnCount = 0;
    int rows = 0;
    qint64 rowsAffected = 0;
    qint64 lastInsertRowID = 0;

    void clear() {
        bytes.clear();
        columns = nullptr;
        columnCount = rows = 0;
        rowsAffected = lastInsertRowID = 0;
    }
    // The rows as a result, all of them sharing columns (a set equal to *columns).
    void unpack(const std::shared_ptr<const SqlColumns>& columns, SqlResult* result) const;
};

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
    // The same, its rows written to rows as bytes.
    bool runPacked(const QString& text, const SqlParameters& params, SqlPackedRows* rows, SqlError* error);
    sqlite3* handle() const { return m_db; }

private:
    struct Indexes;
    // The prepared statement of text, with the names' indexes of its runs.
    sqlite3_stmt* prepared(const QString& text, SqlError* error, Indexes** indexes);
    // The statement of text with its parameters bound, or null with error set.
    sqlite3_stmt* bound(const QString& text, const SqlParameters& params, SqlError* error);
    // Steps through the statement's rows, giving each to onRow, and resets it.
    template <typename OnRow> bool step(sqlite3_stmt* statement, OnRow&& onRow, SqlError* error);
    const std::shared_ptr<const SqlColumns>& columnNames(sqlite3_stmt* statement, int count);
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
    // The column sets replaced or closed, kept as long as the engine: a
    // packed result names its set by address.
    std::vector<std::shared_ptr<const SqlColumns>> m_retiredNames;
    // The index of each parameter name of a prepared statement, looked up
    // once: a load binds some forty names a row. The names of the last run,
    // in their order, come first: a writer gives the same names in the same
    // order at each run.
    struct Indexes {
        QHash<QString, int> byName;
        QList<std::pair<QString, int>> lastRun;
    };
    // Held by node, so that a recent text keeps its statement's indexes at hand.
    std::unordered_map<sqlite3_stmt*, Indexes> m_indexes;
    int parameterIndex(Indexes& indexes, sqlite3_stmt* statement, qsizetype position, const QString& name);
    // The last texts prepared, found by their shared characters before a
    // hash of a text of some hundred characters.
    struct Recent {
        QString text;
        sqlite3_stmt* statement = nullptr;
        Indexes* indexes = nullptr;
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
// a time in the order given; their outcome comes back to the thread that owns
// the connection (the UI thread, which alone calls it) as a queued call,
// always after the call that started them has returned. The worker waits on a
// queue of its own rather than running an event loop: a day's reading hands
// it thousands of short queries, one after the other.
//
// For each query the two threads write to as little memory in common as
// they can: a moment's transfer between processors that share no cache
// costs more than a short query. A query travels in a job that the UI thread
// owns from end to end (the worker only reads its text and parameters and
// writes its outcome, as bytes, into the job's own buffer); the jobs go and
// come back through two lists of one pointer each; and while the UI thread
// waits for an outcome before its loop would sleep, the worker posts nothing:
// the UI thread takes the outcome and delivers it from its loop itself.
class AsyncSqlConnection : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const SqlResult&, const SqlError&)>;

    explicit AsyncSqlConnection(const QString& path);
    ~AsyncSqlConnection() override;

    void query(const QString& text, const SqlParameters& params, Callback onDone);
    // Ends the worker; queries not yet run are dropped.
    void stop();

protected:
    void customEvent(QEvent* event) override;

private:
    struct Job;
    // A list of jobs linked through their next pointer, newest first, that
    // one thread fills and the other empties whole.
    class JobStack {
    public:
        // True when the list was empty.
        bool push(Job* job);
        // Everything pushed so far, oldest first.
        Job* takeAll();
        bool isEmpty(std::memory_order order = std::memory_order_acquire) const {
            return m_top.load(order) == nullptr;
        }

    private:
        std::atomic<Job*> m_top{nullptr};
    };

    // While it lives, a watch's flag is the one the connection's destructor
    // clears: what the UI thread runs from a delivery may drop the connection.
    class LifeWatch {
    public:
        explicit LifeWatch(bool*& slot);
        ~LifeWatch();
        LifeWatch(const LifeWatch&) = delete;
        LifeWatch& operator=(const LifeWatch&) = delete;
        bool alive = true;

    private:
        bool*& m_slot;
        bool* const m_outer;
    };

    void work(const QString& path);
    void run(Job& job);
    void answer(Job* job);
    void awaitBeforeBlocking();
    // Queues a delivery unless one is queued already.
    void postDelivery();
    void deliver();
    void deliver(Job& job, const bool& alive);
    void recycle(Job* job);
    const std::shared_ptr<const SqlColumns>& columnsOf(const SqlColumns* workerColumns);
    static void freeAll(Job* jobs);

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<SqlEngine> m_engine;

    // Written by the UI thread, read by the worker.
    alignas(64) JobStack m_submitted;
    // Written by the worker, read by the UI thread.
    alignas(64) JobStack m_answered;
    // Set while the UI thread looks for an outcome before its loop sleeps:
    // the worker then posts nothing.
    alignas(64) std::atomic<bool> m_uiWatching{false};
    // A delivery is queued on the UI thread and will take every outcome
    // answered before it runs.
    std::atomic<bool> m_deliveryPosted{false};

    // The worker's sleep, with the lock and the flag that the UI thread
    // looks at only when the worker found no work for a while.
    alignas(64) std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_sleeping{false};
    std::atomic<bool> m_stopping{false};
    static constexpr std::chrono::microseconds kLookBeforeSleep{200};
    // The longest run of outcomes delivered while the UI thread's loop waits.
    static constexpr std::chrono::milliseconds kDeliveryTurn{2};
    // The jobs the worker took and had not run when it stopped.
    Job* m_unrun = nullptr;

    // The UI thread's own: outcomes taken and not yet delivered (oldest
    // first), jobs kept for the next queries, the queries not yet delivered,
    // and its copy of each column set the worker gave.
    alignas(64) std::deque<Job*> m_ready;
    std::vector<Job*> m_spare;
    int m_pending = 0;
    bool m_watchingBlock = false;
    // The flag of the innermost LifeWatch, cleared when the connection is destroyed.
    bool* m_alive = nullptr;
    QHash<const SqlColumns*, std::shared_ptr<const SqlColumns>> m_columns;
};
