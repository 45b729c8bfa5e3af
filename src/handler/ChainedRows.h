#pragma once

#include "events/sqlHandlerEvent.h"
#include "handler/TovakAsynchSQLStatement.h"
#include "platform/EventDispatcher.h"
#include "platform/SqlEvents.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The store level of a chained asynchronous read: the store's query runs on
// its asynchronous statement, each row becomes a record, and the records then
// load their own lists one after the other, so that only one query of the
// chain waits on the read-only connection at any time. The store raises
// "result" (bubbling, cancelable) once the last record has answered, an
// "error" of its own when the query found nothing, and passes on unchanged
// any "error" of the statement or of a record, after which no record is loaded.
//
// The records belong to this object while they load: a store that is dropped
// mid-read drops them and the read they have outstanding.
template <typename Row> class ChainedRows {
public:
    using List = QList<std::shared_ptr<Row>>;
    using Build = std::function<std::shared_ptr<Row>(const SqlRow&)>;
    using Load = std::function<void(Row&)>;
    // After each record, with its position from 0; may drop the store.
    using RowDone = std::function<void(int position, const List& rows)>;
    using Finished = std::function<void(const List& rows)>;

    // store dispatches the outcome; noRowText is the text of the error raised
    // when the query found nothing.
    ChainedRows(EventDispatcher& store, QString noRowText)
        : m_store(store), m_noRowText(std::move(noRowText)) {}
    ~ChainedRows() { detach(); }
    ChainedRows(const ChainedRows&) = delete;
    ChainedRows& operator=(const ChainedRows&) = delete;

    // Runs the statement as it is set (text and parameters). A store carries
    // one read at a time: start the next once the previous has answered.
    void run(TovakAsynchSQLStatement& statement, Build build, Load load, Finished finished,
             RowDone rowDone = {}) {
        detach();
        m_rows.clear();
        m_position = 0;
        m_build = std::move(build);
        m_load = std::move(load);
        m_finished = std::move(finished);
        m_rowDone = std::move(rowDone);
        statement.execute([this](const SQLEvent& event) { received(event.result()); },
                          [this](const SQLErrorEvent& event) {
                              const std::unique_ptr<Event> copy = event.clone();
                              m_store.dispatchEvent(*copy);
                          });
    }

    const List& rows() const { return m_rows; }
    int position() const { return m_position; }

private:
    void received(const SqlResult& result) {
        if (result.isEmpty()) {
            ErrorTextEvent none(SQLErrorEvent::ERROR, m_noRowText);
            m_store.dispatchEvent(none);
            return;
        }
        List rows;
        rows.reserve(result.size());
        for (const SqlRow& row : result.data)
            rows.append(m_build(row));
        m_rows = std::move(rows);
        m_position = 0;
        loadRow();
    }

    void loadRow() {
        const std::shared_ptr<Row> row = m_rows.at(m_position);
        m_loading = row;
        const ListenerOwner owner(&m_store);
        m_resultToken = row->addEventListener(
            QStringLiteral("result"), [this](Event&) { rowAnswered(); }, owner);
        m_errorToken = row->addEventListener(
            QStringLiteral("error"),
            [this](Event& e) {
                detach();
                m_store.dispatchEvent(e);
            },
            owner);
        m_load(*row);
    }

    void rowAnswered() {
        detach();
        const std::weak_ptr<void> life = m_store.lifeToken();
        if (m_rowDone) {
            m_rowDone(m_position, m_rows);
            if (life.expired())
                return;
        }
        if (++m_position < m_rows.size()) {
            loadRow();
            return;
        }
        m_finished(m_rows);
        sqlHandlerEvent done(sqlHandlerEvent::RESULT, true, true);
        m_store.dispatchEvent(done);
    }

    // Stops listening to the record that was loading.
    void detach() {
        if (const std::shared_ptr<Row> row = m_loading.lock()) {
            row->removeEventListener(m_resultToken);
            row->removeEventListener(m_errorToken);
        }
        m_loading.reset();
    }

    EventDispatcher& m_store;
    QString m_noRowText;
    List m_rows;
    int m_position = 0;
    std::weak_ptr<Row> m_loading;
    EventDispatcher::Token m_resultToken = 0;
    EventDispatcher::Token m_errorToken = 0;
    Build m_build;
    Load m_load;
    Finished m_finished;
    RowDone m_rowDone;
};
