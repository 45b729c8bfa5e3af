#pragma once

#include "events/CellEvent.h"

#include <QPointer>
#include <memory>

class ptg;

// A record asks whether to cancel the value just tapped ("ptgPresenceQuestion").
// It carries the record and the tapped check box, which already shows the new
// value, so that the screen can apply the answer to both; the box is handed on
// as it came, for the screen to cast back. Bubbles, cancelable.
class QuestionEvent : public CellEvent {
public:
    QuestionEvent(const QString& type, const QString& msgQuestion, const QString& codeActi,
                  const QString& codeEle, int codeCreneau, std::shared_ptr<ptg> objPtg, QObject* objGraphPtg,
                  bool valPtg, bool isEnabled = false);
    ~QuestionEvent() override;

    const QString& msgQuestion() const { return m_msgQuestion; }
    void setMsgQuestion(const QString& value) { m_msgQuestion = value; }
    const std::shared_ptr<ptg>& objPtg() const { return m_objPtg; }
    void setObjPtg(std::shared_ptr<ptg> value) { m_objPtg = std::move(value); }
    // Null once the check box is gone (its row or screen was destroyed).
    QObject* objGraphPtg() const { return m_objGraphPtg.data(); }
    void setObjGraphPtg(QObject* value) { m_objGraphPtg = value; }
    bool valPtg() const { return m_valPtg; }
    void setValPtg(bool value) { m_valPtg = value; }

    std::unique_ptr<Event> clone() const override;
    QString toString() const override;

private:
    QString m_msgQuestion;
    std::shared_ptr<ptg> m_objPtg;
    QPointer<QObject> m_objGraphPtg;
    bool m_valPtg;
};
