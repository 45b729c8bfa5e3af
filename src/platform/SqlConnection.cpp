#include "platform/SqlConnection.h"

#include "platform/DeferredRelease.h"
#include "platform/Utf8.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QStringEncoder>
#include <chrono>
#include <cstring>
#include <sqlite3.h>
#include <thread>

SqlEngine::~SqlEngine() {
    close();
}

bool SqlEngine::open(const QString& path, bool readOnly, SqlError* error) {
    // Nobody reads SQLite's memory counters: without them an allocation
    // takes no global lock (both connections allocate for every row).
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    close();
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error) {
            error->code = rc;
            error->message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            error->details = QStringLiteral("ouverture de ") + path;
        }
        if (db)
            sqlite3_close(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    // A write never fails because the other connection is reading.
    sqlite3_busy_timeout(db, 5000);
    m_db = db;
    return true;
}

void SqlEngine::close() {
    for (sqlite3_stmt* s : std::as_const(m_cache))
        sqlite3_finalize(s);
    m_cache.clear();
    for (Recent& r : m_recent)
        r = Recent();
    for (Names& n : m_names)
        if (n.names)
            m_retiredNames.push_back(std::move(n.names));
    m_names.clear();
    m_indexes.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

SqlError SqlEngine::lastError(const QString& context) const {
    SqlError e;
    e.code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    if (e.code == SQLITE_OK)
        e.code = SQLITE_ERROR;
    e.message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("connexion fermée");
    e.details = QStringLiteral("%1 (code %2 : %3)")
                    .arg(context)
                    .arg(e.code)
                    .arg(QString::fromUtf8(sqlite3_errstr(e.code)));
    return e;
}

sqlite3_stmt* SqlEngine::prepared(const QString& text, SqlError* error, Indexes** indexes) {
    for (const Recent& r : m_recent)
        if (r.statement && r.text.constData() == text.constData() && r.text.size() == text.size()) {
            *indexes = r.indexes;
            return r.statement;
        }
    sqlite3_stmt* s = m_cache.value(text);
    if (!s) {
        if (!m_db) {
            *error = lastError(QStringLiteral("préparation"));
            return nullptr;
        }
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &s, nullptr) != SQLITE_OK || !s) {
            *error = lastError(QStringLiteral("préparation"));
            if (s)
                sqlite3_finalize(s);
            return nullptr;
        }
        m_cache.insert(text, s);
    }
    *indexes = &m_indexes[s];
    m_recent[m_nextRecent] = {text, s, *indexes};
    m_nextRecent = (m_nextRecent + 1) % 8;
    return s;
}

const std::shared_ptr<const SqlColumns>& SqlEngine::columnNames(sqlite3_stmt* statement, int count) {
    Names& cached = m_names[statement];
    bool same = cached.names && cached.raw.size() == count;
    for (int i = 0; same && i < count; ++i)
        same = qstrcmp(cached.raw.at(i), sqlite3_column_name(statement, i)) == 0;
    if (!same) {
        QStringList names;
        cached.raw.clear();
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_name(statement, i);
            cached.raw.append(QByteArray(name));
            names.append(QString::fromUtf8(name));
        }
        if (cached.names)
            m_retiredNames.push_back(std::move(cached.names));
        cached.names = std::make_shared<const SqlColumns>(std::move(names));
    }
    return cached.names;
}

int SqlEngine::parameterIndex(Indexes& indexes, sqlite3_stmt* statement, qsizetype position,
                              const QString& name) {
    auto found = indexes.byName.constFind(name);
    if (found == indexes.byName.constEnd())
        found =
            indexes.byName.insert(name, sqlite3_bind_parameter_index(statement, name.toUtf8().constData()));
    if (position < indexes.lastRun.size())
        indexes.lastRun[position] = {name, found.value()};
    else if (position == indexes.lastRun.size())
        indexes.lastRun.append({name, found.value()});
    return found.value();
}

namespace {
// The texts of a run are written as UTF-8 one after the other into the
// engine's buffer and bound without a copy by SQLite: the buffer stays as it
// is until the run has cleared its bindings.
Q_ALWAYS_INLINE int bindText(sqlite3_stmt* s, int index, const QString& text, char*& texts) {
    char* start = texts;
    texts = writeUtf8(texts, text);
    return sqlite3_bind_text(s, index, start, int(texts - start), SQLITE_STATIC);
}

int bindValue(sqlite3_stmt* s, int index, const QVariant& v, char*& texts) {
    // Most values are texts: told apart before the other kinds.
    if (holdsText(v))
        return bindText(s, index, *static_cast<const QString*>(v.constData()), texts);
    if (isNullParameter(v))
        return sqlite3_bind_null(s, index);
    switch (parameterType(v)) {
    // The writers' whole numbers (slots, orders) read as they are held,
    // without the variant's conversion.
    case QMetaType::Int:
        return sqlite3_bind_int64(s, index, *static_cast<const int*>(v.constData()));
    case QMetaType::LongLong:
        return sqlite3_bind_int64(s, index, *static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return sqlite3_bind_int64(s, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(s, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(s, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString:
        return bindText(s, index, *static_cast<const QString*>(v.constData()), texts);
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(s, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

QVariant columnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                          sqlite3_column_bytes(s, i)));
    }
}
} // namespace

sqlite3_stmt* SqlEngine::bound(const QString& text, const SqlParameters& params, SqlError* error) {
    *error = SqlError();
    Indexes* indexes = nullptr;
    sqlite3_stmt* s = prepared(text, error, &indexes);
    if (!s)
        return nullptr;
    // A run resets its statement and clears its bindings however it ends:
    // the next run finds it ready, and none reads the buffer once the run
    // is over.
    qsizetype room = 1;
    for (const auto& p : params)
        if (parameterType(p.second) == QMetaType::QString)
            room += static_cast<const QString*>(p.second.constData())->size() * 3;
    if (qsizetype(m_texts.size()) < room)
        m_texts.resize(size_t(room));
    char* texts = m_texts.data();
    // A name at the place it had in the last run, by the same characters,
    // has the index it had then: found here without a call.
    const std::pair<QString, int>* last = indexes->lastRun.constData();
    qsizetype known = indexes->lastRun.size();
    for (qsizetype i = 0; i < params.size(); ++i) {
        const auto& [name, value] = params.at(i);
        int index;
        if (i < known && last[i].first.data_ptr().data() == name.data_ptr().data() &&
            last[i].first.size() == name.size()) {
            index = last[i].second;
        } else {
            index = parameterIndex(*indexes, s, i, name);
            last = indexes->lastRun.constData();
            known = indexes->lastRun.size();
        }
        if (index > 0 && bindValue(s, index, value, texts) != SQLITE_OK) {
            *error = lastError(QStringLiteral("paramètre ") + name);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return nullptr;
        }
    }
    return s;
}

template <typename OnRow> bool SqlEngine::step(sqlite3_stmt* s, OnRow&& onRow, SqlError* error) {
    int count = -1;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            // Counted once stepped: a change of schema prepares the statement
            // again at its first step, maybe with other columns.
            if (count < 0)
                count = sqlite3_column_count(s);
            onRow(count);
        } else if (rc == SQLITE_DONE) {
            break;
        } else {
            *error = lastError(QStringLiteral("exécution"));
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return false;
        }
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return true;
}

bool SqlEngine::run(const QString& text, const SqlParameters& params, SqlResult* result, SqlError* error) {
    SqlError local;
    SqlError* err = error ? error : &local;
    SqlResult local_result;
    SqlResult* out = result ? result : &local_result;
    *out = SqlResult();
    sqlite3_stmt* s = bound(text, params, err);
    if (!s)
        return false;
    std::shared_ptr<const SqlColumns> columns;
    const bool ok = step(
        s,
        [&](int count) {
            if (!columns)
                columns = columnNames(s, count);
            QVariantList values;
            values.reserve(count);
            for (int i = 0; i < count; ++i)
                values.append(columnValue(s, i));
            out->data.append(SqlRow(columns, std::move(values)));
        },
        err);
    out->rowsAffected = sqlite3_changes64(m_db);
    out->lastInsertRowID = sqlite3_last_insert_rowid(m_db);
    return ok;
}

namespace {
enum PackedKind : char { kNull, kInteger, kFloat, kText, kBlob };

template <typename T> void put(std::vector<char>& bytes, const T& value) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}
void putBytes(std::vector<char>& bytes, PackedKind kind, const void* data, int size) {
    const size_t at = bytes.size();
    const auto n = quint32(size < 0 ? 0 : size);
    bytes.resize(at + 1 + sizeof n + n);
    char* p = bytes.data() + at;
    *p++ = kind;
    std::memcpy(p, &n, sizeof n);
    if (n)
        std::memcpy(p + sizeof n, data, n);
}
template <typename T> T take(const char*& p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    p += sizeof(T);
    return value;
}
} // namespace

bool SqlEngine::runPacked(const QString& text, const SqlParameters& params, SqlPackedRows* rows,
                          SqlError* error) {
    rows->clear();
    sqlite3_stmt* s = bound(text, params, error);
    if (!s)
        return false;
    const bool ok = step(
        s,
        [&](int count) {
            if (!rows->columns) {
                rows->columns = columnNames(s, count).get();
                rows->columnCount = count;
            }
            std::vector<char>& bytes = rows->bytes;
            for (int i = 0; i < count; ++i) {
                switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    bytes.push_back(kInteger);
                    put(bytes, qint64(sqlite3_column_int64(s, i)));
                    break;
                case SQLITE_FLOAT:
                    bytes.push_back(kFloat);
                    put(bytes, sqlite3_column_double(s, i));
                    break;
                case SQLITE_NULL:
                    bytes.push_back(kNull);
                    break;
                case SQLITE_BLOB:
                    putBytes(bytes, kBlob, sqlite3_column_blob(s, i), sqlite3_column_bytes(s, i));
                    break;
                default: {
                    const unsigned char* t = sqlite3_column_text(s, i);
                    putBytes(bytes, kText, t, sqlite3_column_bytes(s, i));
                }
                }
            }
            ++rows->rows;
        },
        error);
    rows->rowsAffected = sqlite3_changes64(m_db);
    rows->lastInsertRowID = sqlite3_last_insert_rowid(m_db);
    return ok;
}

void SqlPackedRows::unpack(const std::shared_ptr<const SqlColumns>& set, SqlResult* result) const {
    *result = SqlResult();
    result->rowsAffected = rowsAffected;
    result->lastInsertRowID = lastInsertRowID;
    result->data.reserve(rows);
    const char* p = bytes.data();
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        values.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c) {
            const char kind = *p++;
            switch (kind) {
            case kInteger:
                values.append(QVariant(qlonglong(take<qint64>(p))));
                break;
            case kFloat:
                values.append(QVariant(take<double>(p)));
                break;
            case kNull:
                values.append(QVariant());
                break;
            default: {
                const auto n = take<quint32>(p);
                if (kind == kBlob)
                    values.append(QVariant(QByteArray(p, qsizetype(n))));
                else
                    values.append(QVariant(QString::fromUtf8(p, qsizetype(n))));
                p += n;
            }
            }
        }
        result->data.append(SqlRow(set, std::move(values)));
    }
}

bool SqlConnection::exec(const QString& text, SqlError* error) {
    return m_engine && m_engine->run(text, {}, nullptr, error);
}

bool SqlConnection::begin() {
    if (m_depth == 0) {
        SqlError error;
        // The write lock is taken at once: a second writer (another instance
        // on the same storage, a checkpoint) is then waited for within the
        // busy time-out, where a deferred transaction would fail at its
        // first write.
        if (!exec(QStringLiteral("BEGIN IMMEDIATE"), &error))
            return false;
        m_rolledBack = false;
    }
    ++m_depth;
    return true;
}

bool SqlConnection::commit() {
    if (m_depth == 0)
        return false;
    if (--m_depth > 0)
        return !m_rolledBack;
    if (m_rolledBack) {
        // What ran after an inner rollback goes too: the transaction is lost whole.
        m_rolledBack = false;
        exec(QStringLiteral("ROLLBACK"), nullptr);
        return false;
    }
    SqlError error;
    if (exec(QStringLiteral("COMMIT"), &error))
        return true;
    // A COMMIT that could not go through must not leave the transaction open.
    exec(QStringLiteral("ROLLBACK"), nullptr);
    return false;
}

void SqlConnection::rollback() {
    if (m_depth == 0)
        return;
    exec(QStringLiteral("ROLLBACK"), nullptr);
    if (--m_depth == 0) {
        m_rolledBack = false;
        return;
    }
    // The callers' statements that still follow must not be committed one by
    // one: they run in a transaction that the outermost end rolls back.
    exec(QStringLiteral("BEGIN IMMEDIATE"), nullptr);
    m_rolledBack = true;
}

namespace {
const QEvent::Type kDeliveryEvent = QEvent::Type(QEvent::registerEventType());
// A job's buffer larger than this is let go once delivered rather than kept.
constexpr size_t kKeptBufferBytes = 64 * 1024;
constexpr size_t kSpareJobs = 4;
} // namespace

AsyncSqlConnection::LifeWatch::LifeWatch(bool*& slot) : m_slot(slot), m_outer(slot) {
    m_slot = &alive;
}

AsyncSqlConnection::LifeWatch::~LifeWatch() {
    // A connection that is gone is not touched: the watches around this one learn it too.
    if (!alive) {
        if (m_outer)
            *m_outer = false;
        return;
    }
    m_slot = m_outer;
}

struct AsyncSqlConnection::Job {
    Job* next = nullptr;
    // Set by the UI thread, read by the worker.
    QString text;
    SqlParameters params;
    Callback onDone;
    // Written by the worker, read by the UI thread.
    SqlPackedRows rows;
    SqlError error;
};

bool AsyncSqlConnection::JobStack::push(Job* job) {
    Job* top = m_top.load(std::memory_order_relaxed);
    do
        job->next = top;
    while (!m_top.compare_exchange_weak(top, job, std::memory_order_seq_cst, std::memory_order_relaxed));
    return top == nullptr;
}

AsyncSqlConnection::Job* AsyncSqlConnection::JobStack::takeAll() {
    if (m_top.load(std::memory_order_acquire) == nullptr)
        return nullptr;
    Job* top = m_top.exchange(nullptr, std::memory_order_acq_rel);
    Job* oldest = nullptr;
    while (top) {
        Job* next = top->next;
        top->next = oldest;
        oldest = top;
        top = next;
    }
    return oldest;
}

void AsyncSqlConnection::freeAll(Job* jobs) {
    while (jobs) {
        Job* next = jobs->next;
        delete jobs;
        jobs = next;
    }
}

AsyncSqlConnection::AsyncSqlConnection(const QString& path) : m_engine(std::make_shared<SqlEngine>()) {
    m_thread.reset(QThread::create([this, path] { work(path); }));
    m_thread->setObjectName(QStringLiteral("pointage-sql"));
    m_thread->start();
}

AsyncSqlConnection::~AsyncSqlConnection() {
    stop();
    if (m_alive)
        *m_alive = false;
    freeAll(m_answered.takeAll());
    for (Job* job : m_ready)
        delete job;
    for (Job* job : m_spare)
        delete job;
}

void AsyncSqlConnection::stop() {
    if (!m_thread || !m_thread->isRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping.store(true, std::memory_order_seq_cst);
    }
    m_wake.notify_one();
    m_thread->wait();
    // The queries dropped unrun will never answer; those answered are still delivered.
    freeAll(m_submitted.takeAll());
    freeAll(m_unrun);
    m_unrun = nullptr;
    m_pending = 0;
}

void AsyncSqlConnection::work(const QString& path) {
    m_engine->open(path, true, nullptr);
    // The jobs taken from the UI thread and not yet run, oldest first.
    Job* queue = nullptr;
    while (!m_stopping.load(std::memory_order_relaxed)) {
        if (!queue) {
            // A chain of queries sends the next one a few tens of microseconds
            // after the last answer: the worker looks for it a little while
            // before it sleeps, which spares both threads a wake-up.
            if (m_submitted.isEmpty()) {
                const auto until = std::chrono::steady_clock::now() + kLookBeforeSleep;
                while (m_submitted.isEmpty() && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            }
            if (m_submitted.isEmpty()) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_sleeping.store(true, std::memory_order_seq_cst);
                m_wake.wait(lock, [this] {
                    return m_stopping.load(std::memory_order_relaxed) ||
                           !m_submitted.isEmpty(std::memory_order_seq_cst);
                });
                m_sleeping.store(false, std::memory_order_relaxed);
                if (m_stopping.load(std::memory_order_relaxed))
                    break;
            }
            queue = m_submitted.takeAll();
            continue;
        }
        Job* job = queue;
        queue = job->next;
        job->next = nullptr;
        run(*job);
        answer(job);
    }
    m_unrun = queue;
    m_engine->close();
}

void AsyncSqlConnection::run(Job& job) {
    job.error = SqlError();
    if (!m_engine->isOpen()) {
        job.rows.clear();
        job.error.code = SQLITE_CANTOPEN;
        job.error.message = QStringLiteral("connexion asynchrone non ouverte");
        job.error.details = QStringLiteral("lecture seule");
        return;
    }
    m_engine->runPacked(job.text, job.params, &job.rows, &job.error);
}

void AsyncSqlConnection::answer(Job* job) {
    m_answered.push(job);
    // The UI thread looking for it takes it before its loop sleeps.
    if (m_uiWatching.load(std::memory_order_seq_cst))
        return;
    postDelivery();
}

void AsyncSqlConnection::postDelivery() {
    if (m_deliveryPosted.load(std::memory_order_acquire) ||
        m_deliveryPosted.exchange(true, std::memory_order_acq_rel))
        return;
    QCoreApplication::postEvent(this, new QEvent(kDeliveryEvent));
}

void AsyncSqlConnection::customEvent(QEvent* event) {
    if (event->type() == kDeliveryEvent)
        deliver();
    else
        QObject::customEvent(event);
}

void AsyncSqlConnection::query(const QString& text, const SqlParameters& params, Callback onDone) {
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_stopping.load(std::memory_order_relaxed))
        return;
    Job* job = nullptr;
    if (m_spare.empty()) {
        job = new Job;
    } else {
        job = m_spare.back();
        m_spare.pop_back();
    }
    job->text = text;
    job->params = params;
    job->onDone = std::move(onDone);
    ++m_pending;
    m_submitted.push(job);
    // A worker still looking for work takes it without being woken.
    if (m_sleeping.load(std::memory_order_seq_cst)) {
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_wake.notify_one();
    }
    if (!m_watchingBlock) {
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
            connect(loop, &QAbstractEventDispatcher::aboutToBlock, this,
                    &AsyncSqlConnection::awaitBeforeBlocking, Qt::DirectConnection);
            m_watchingBlock = true;
        }
    }
}

void AsyncSqlConnection::awaitBeforeBlocking() {
    // The caller's loop would go to sleep while a short query is running:
    // waiting a moment for its outcome spares the loop a wake-up, which on a
    // busy machine can cost more than the query itself. The outcome is then
    // delivered from here, as the loop's own turn would, and so is the next
    // one a chain starts from it, for a few milliseconds at most before the
    // loop takes its turn for timers and input.
    if (m_pending == 0)
        return;
    const auto turnEnds = std::chrono::steady_clock::now() + kDeliveryTurn;
    // What runs from here may drop this connection.
    const LifeWatch watch(m_alive);
    const bool& alive = watch.alive;
    for (;;) {
        if (m_pending == 0 || !m_ready.empty() || m_deliveryPosted.load(std::memory_order_acquire))
            return;
        if (m_answered.isEmpty()) {
            m_uiWatching.store(true, std::memory_order_seq_cst);
            const auto until = std::chrono::steady_clock::now() + kLookBeforeSleep;
            while (m_answered.isEmpty() && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            m_uiWatching.store(false, std::memory_order_seq_cst);
        }
        if (m_answered.isEmpty(std::memory_order_seq_cst))
            return;
        if (std::chrono::steady_clock::now() >= turnEnds) {
            postDelivery();
            return;
        }
        // What was posted before the outcome came runs before it, as it would
        // in the loop's order (a delivery among them takes the outcome).
        QCoreApplication::sendPostedEvents();
        if (!alive)
            return;
        if (m_answered.isEmpty())
            continue;
        // Through the application's notify, which reports what a callback throws.
        QEvent delivery(kDeliveryEvent);
        QCoreApplication::sendEvent(this, &delivery);
        if (!alive)
            return;
    }
}

void AsyncSqlConnection::deliver() {
    m_deliveryPosted.store(false, std::memory_order_seq_cst);
    for (Job* job = m_answered.takeAll(); job;) {
        Job* next = job->next;
        job->next = nullptr;
        m_ready.push_back(job);
        job = next;
    }
    // A callback may throw, or drop this connection.
    struct Rest : LifeWatch {
        AsyncSqlConnection* connection;
        explicit Rest(AsyncSqlConnection* c) : LifeWatch(c->m_alive), connection(c) {}
        ~Rest() {
            // Outcomes left by a callback that threw get a delivery of their own.
            if (alive && !connection->m_ready.empty())
                connection->postDelivery();
        }
    } rest(this);
    while (rest.alive && !m_ready.empty()) {
        Job* job = m_ready.front();
        m_ready.pop_front();
        deliver(*job, rest.alive);
    }
}

void AsyncSqlConnection::deliver(Job& job, const bool& alive) {
    // The job goes back to the spares however its callback ends.
    struct Back {
        AsyncSqlConnection* connection;
        Job* job;
        const bool& alive;
        ~Back() {
            if (alive)
                connection->recycle(job);
            else
                delete job;
        }
    } back{this, &job, alive};
    SqlResult result;
    if (!job.error.isSet() && job.rows.rows > 0)
        job.rows.unpack(columnsOf(job.rows.columns), &result);
    else if (!job.error.isSet()) {
        result.rowsAffected = job.rows.rowsAffected;
        result.lastInsertRowID = job.rows.lastInsertRowID;
    }
    if (m_pending > 0)
        --m_pending;
    const Callback onDone = std::move(job.onDone);
    // What the callers let go of while they took the outcome is freed once it returns.
    const DeferredRelease::Delivery delivery;
    if (onDone)
        onDone(result, job.error);
}

void AsyncSqlConnection::recycle(Job* job) {
    if (m_spare.size() >= kSpareJobs) {
        delete job;
        return;
    }
    job->text = QString();
    job->params = SqlParameters();
    job->onDone = nullptr;
    job->error = SqlError();
    job->rows.clear();
    if (job->rows.bytes.capacity() > kKeptBufferBytes)
        std::vector<char>().swap(job->rows.bytes);
    m_spare.push_back(job);
}

const std::shared_ptr<const SqlColumns>& AsyncSqlConnection::columnsOf(const SqlColumns* theirs) {
    auto found = m_columns.constFind(theirs);
    if (found == m_columns.constEnd()) {
        // The UI thread's own copy, down to the names' characters: its rows
        // count their references to it alone.
        QStringList names;
        names.reserve(theirs->names.size());
        for (const QString& name : theirs->names)
            names.append(QString(name.constData(), name.size()));
        found = m_columns.insert(theirs, std::make_shared<const SqlColumns>(std::move(names)));
    }
    return found.value();
}
