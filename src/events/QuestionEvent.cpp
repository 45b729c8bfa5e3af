/*
 * Builds, copies and prints the question event; a copy shares the record and watches the same
 * check box as the original.
 */
#include "events/QuestionEvent.h"

#include "model/ptg.h"

// The event co-owns the record for as long as it lives, but only watches the check box, which may
// be destroyed first.
QuestionEvent::QuestionEvent(const QString& type, const QString& msgQuestion, const QString& codeActi,
                             const QString& codeEle, int codeCreneau, std::shared_ptr<ptg> objPtg,
                             QObject* objGraphPtg, bool valPtg, bool isEnabled)
    : CellEvent(type, true, true, codeActi, codeEle, codeCreneau, isEnabled), m_msgQuestion(msgQuestion),
      m_objPtg(std::move(objPtg)), m_objGraphPtg(objGraphPtg), m_valPtg(valPtg) {}

QuestionEvent::~QuestionEvent() = default;

// A check box already destroyed is passed on as null, so the copy never holds a dangling pointer.
std::unique_ptr<Event> QuestionEvent::clone() const {
    return std::make_unique<QuestionEvent>(type(), m_msgQuestion, CodeActi(), CodeEle(), CodeCreneau(),
                                           m_objPtg, objGraphPtg(), m_valPtg, isEnabled);
}

QString QuestionEvent::toString() const {
    return QStringLiteral("[QuestionEvent type=\"%1\" msgQuestion=\"%2\" CodeActi=\"%3\" CodeEle=\"%4\" "
                          "CodeCreneau=%5 valPtg=%6]")
        .arg(type(), m_msgQuestion, CodeActi(), CodeEle())
        .arg(CodeCreneau())
        .arg(m_valPtg ? QStringLiteral("true") : QStringLiteral("false"));
}
