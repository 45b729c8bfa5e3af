#pragma once

#include "platform/Event.h"
#include "platform/XmlTree.h"

#include <any>

// The answer of one SOAP call: "result". `result` holds the decoded answer
// (a record of a registered type, a SoapList, a text or a SoapNode), or the
// output element itself when the operation answers as XML; `xml` is always
// the output element of the answer's body (which keeps the answer's tree).
class SoapResultEvent : public Event {
public:
    static inline const QString RESULT = QStringLiteral("result");

    SoapResultEvent(const QString& operation, quint64 callId, std::any result, const XmlElement& xml,
                    int httpStatus)
        : Event(RESULT), m_operation(operation), m_callId(callId), m_result(std::move(result)), m_xml(xml),
          m_httpStatus(httpStatus) {}

    const QString& operation() const { return m_operation; }
    quint64 callId() const { return m_callId; }
    const std::any& result() const { return m_result; }
    template <class T> const T* resultAs() const { return std::any_cast<T>(&m_result); }
    const XmlElement& xml() const { return m_xml; }
    int httpStatus() const { return m_httpStatus; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<SoapResultEvent>(*this); }
    QString toString() const override {
        return QStringLiteral("[ResultEvent operation=\"%1\" type=\"%2\"]").arg(m_operation, type());
    }

private:
    QString m_operation;
    quint64 m_callId;
    std::any m_result;
    XmlElement m_xml;
    int m_httpStatus;
};
