#include "platform/SqlConnection.h"

#include "platform/DeferredRelease.h"
#include "platform/Utf8.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QMetaObject>
#include <QStringEncoder>
#include <chrono>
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

sqlite3_stmt* SqlEngine::prepared(const QString& text, SqlError* error) {
    for (const Recent& r : m_recent)
        if (r.statement && r.text.constData() == text.constData() && r.text.size() == text.size())
            return r.statement;
    if (sqlite3_stmt* s = m_cache.value(text)) {
        m_recent[m_nextRecent] = {text, s};
        m_nextRecent = (m_nextRecent + 1) % 8;
        return s;
    }
    if (!m_db) {
        *error = lastError(QStringLiteral("préparation"));
        return nullptr;
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &s, nullptr) != SQLITE_OK || !s) {
        *error = lastError(QStringLiteral("préparation"));
        if (s)
            sqlite3_finalize(s);
        return nullptr;
    }
    m_cache.insert(text, s);
    return s;
}

std::shared_ptr<const SqlColumns> SqlEngine::columnNames(sqlite3_stmt* statement, int count) {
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
        cached.names = std::make_shared<const SqlColumns>(std::move(names));
    }
    return cached.names;
}

int SqlEngine::parameterIndex(Indexes& indexes, sqlite3_stmt* statement, qsizetype position,
                              const QString& name) {
    if (position < indexes.lastRun.size()) {
        const auto& [last, index] = indexes.lastRun.at(position);
        if ((last.constData() == name.constData() && last.size() == name.size()) || last == name)
            return index;
    }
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
int bindValue(sqlite3_stmt* s, int index, const QVariant& v, char*& texts) {
    if (isNullParameter(v))
        return sqlite3_bind_null(s, index);
    switch (parameterType(v)) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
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
    case QMetaType::QString: {
        char* start = texts;
        texts = writeUtf8(texts, *static_cast<const QString*>(v.constData()));
        return sqlite3_bind_text(s, index, start, int(texts - start), SQLITE_STATIC);
    }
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

bool SqlEngine::run(const QString& text, const SqlParameters& params, SqlResult* result, SqlError* error) {
    SqlError local;
    SqlError* err = error ? error : &local;
    *err = SqlError();
    sqlite3_stmt* s = prepared(text, err);
    if (!s)
        return false;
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
    Indexes& indexes = m_indexes[s];
    for (qsizetype i = 0; i < params.size(); ++i) {
        const auto& [name, value] = params.at(i);
        const int index = parameterIndex(indexes, s, i, name);
        if (index > 0 && bindValue(s, index, value, texts) != SQLITE_OK) {
            *err = lastError(QStringLiteral("paramètre ") + name);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return false;
        }
    }
    SqlResult local_result;
    SqlResult* out = result ? result : &local_result;
    *out = SqlResult();
    std::shared_ptr<const SqlColumns> columns;
    const int count = sqlite3_column_count(s);
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            if (!columns)
                columns = columnNames(s, count);
            QVariantList values;
            values.reserve(count);
            for (int i = 0; i < count; ++i)
                values.append(columnValue(s, i));
            out->data.append(SqlRow(columns, std::move(values)));
        } else if (rc == SQLITE_DONE) {
            break;
        } else {
            *err = lastError(QStringLiteral("exécution"));
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return false;
        }
    }
    out->rowsAffected = sqlite3_changes64(m_db);
    out->lastInsertRowID = sqlite3_last_insert_rowid(m_db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return true;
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

AsyncSqlConnection::AsyncSqlConnection(const QString& path) : m_engine(std::make_shared<SqlEngine>()) {
    m_thread.reset(QThread::create([this, path] { work(path); }));
    m_thread->setObjectName(QStringLiteral("pointage-sql"));
    m_thread->start();
}

AsyncSqlConnection::~AsyncSqlConnection() {
    stop();
}

void AsyncSqlConnection::stop() {
    if (!m_thread || !m_thread->isRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread->wait();
    // The queries dropped unrun will never answer.
    m_unanswered.store(0, std::memory_order_release);
}

void AsyncSqlConnection::work(const QString& path) {
    m_engine->open(path, true, nullptr);
    for (;;) {
        // A chain of queries sends the next one a few tens of microseconds
        // after the last answer: the worker looks for it a little while
        // before it sleeps, which spares both threads a wake-up.
        if (m_queued.load(std::memory_order_acquire) == 0) {
            const auto until = std::chrono::steady_clock::now() + kLookBeforeSleep;
            while (m_queued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_sleeping = true;
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            m_sleeping = false;
            if (m_stopping)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_queued.fetch_sub(1, std::memory_order_relaxed);
        }
        auto result = std::make_shared<SqlResult>();
        SqlError error;
        if (!m_engine->isOpen()) {
            error.code = SQLITE_CANTOPEN;
            error.message = QStringLiteral("connexion asynchrone non ouverte");
            error.details = QStringLiteral("lecture seule");
        } else {
            m_engine->run(job.text, job.params, result.get(), &error);
        }
        QMetaObject::invokeMethod(
            this,
            [result, error, onDone = std::move(job.onDone)] {
                // What the callers let go of while they took the outcome is freed once it returns.
                const DeferredRelease::Delivery delivery;
                onDone(*result, error);
            },
            Qt::QueuedConnection);
        m_unanswered.fetch_sub(1, std::memory_order_release);
    }
    m_engine->close();
}

void AsyncSqlConnection::query(const QString& text, const SqlParameters& params, Callback onDone) {
    bool sleeping = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(Job{text, params, std::move(onDone)});
        m_queued.fetch_add(1, std::memory_order_release);
        m_unanswered.fetch_add(1, std::memory_order_relaxed);
        sleeping = m_sleeping;
    }
    // A worker still looking for work takes it without being woken.
    if (sleeping)
        m_wake.notify_one();
    if (!m_watchingBlock && QThread::currentThread() == thread()) {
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
    // busy machine can cost more than the query itself.
    if (m_unanswered.load(std::memory_order_acquire) == 0)
        return;
    const auto until = std::chrono::steady_clock::now() + kLookBeforeSleep;
    while (m_unanswered.load(std::memory_order_acquire) != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}
