/*
 * Carries the outcome of a statement to listeners as an event, either rows or an error, each with
 * a clone() that yields an event of the same type.
 */
#pragma once

#include "platform/Event.h"
#include "platform/SqlTypes.h"

#include <memory>

// Outcome of an asynchronous statement: "result" with its rows, or "error".
class SQLEvent : public Event {
public:
    static inline const QString RESULT = QStringLiteral("result");
    SQLEvent(std::shared_ptr<const SqlResult> result) : Event(RESULT), m_result(std::move(result)) {}
    // Needs a non-null pointer from the constructor; clones share the one immutable result, so
    // copying an event copies no rows.
    const SqlResult& result() const { return *m_result; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<SQLEvent>(*this); }

private:
    std::shared_ptr<const SqlResult> m_result;
};

class SQLErrorEvent : public ErrorTextEvent {
public:
    static inline const QString ERROR = QStringLiteral("error");
    explicit SQLErrorEvent(const SqlError& error) : ErrorTextEvent(ERROR, error.message), m_error(error) {}
    const SqlError& error() const { return m_error; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<SQLErrorEvent>(*this); }

private:
    SqlError m_error;
};
