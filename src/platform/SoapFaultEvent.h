#pragma once

#include "platform/Event.h"

// A failure of the SOAP client: "fault". The description that cannot be
// loaded or read, a call that cannot leave, a transport failure, no answer
// within the time-out, an HTTP error status, a SOAP fault, or an answer that
// cannot be read.
class SoapFaultEvent : public ErrorTextEvent {
public:
    static inline const QString FAULT = QStringLiteral("fault");

    enum class Kind { Description, Call, Transport, Timeout, Http, Soap, BadAnswer };

    SoapFaultEvent(Kind kind, const QString& operation, quint64 callId, const QString& faultCode,
                   const QString& faultString, const QString& faultDetail = QString(), int httpStatus = 0)
        : ErrorTextEvent(FAULT, faultString), m_kind(kind), m_operation(operation), m_callId(callId),
          m_faultCode(faultCode), m_faultDetail(faultDetail), m_httpStatus(httpStatus) {}

    Kind kind() const { return m_kind; }
    const QString& operation() const { return m_operation; }
    quint64 callId() const { return m_callId; }
    const QString& faultCode() const { return m_faultCode; }
    const QString& faultString() const { return text(); }
    const QString& faultDetail() const { return m_faultDetail; }
    int httpStatus() const { return m_httpStatus; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<SoapFaultEvent>(*this); }
    QString toString() const override {
        return QStringLiteral(
                   "[FaultEvent fault=[RPC Fault faultString=\"%1\" faultCode=\"%2\" faultDetail=\"%3\"] "
                   "operation=\"%4\" httpStatus=%5 type=\"%6\"]")
            .arg(text(), m_faultCode, m_faultDetail, m_operation)
            .arg(m_httpStatus)
            .arg(type());
    }

private:
    Kind m_kind;
    QString m_operation;
    quint64 m_callId;
    QString m_faultCode;
    QString m_faultDetail;
    int m_httpStatus;
};
