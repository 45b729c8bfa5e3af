#pragma once

#include "platform/XmlTree.h"

#include <QList>
#include <QString>
#include <utility>

// Records of a server answer as the server writes them: a named element with
// its fields in order and its lists (a wrapper element per list, one element
// per item), every element under a namespace prefix of the test's choice.
struct AnswerNode {
    QString name;
    QList<std::pair<QString, QString>> fields;
    QList<std::pair<QString, QList<AnswerNode>>> lists;

    // The node with one field changed (or added at the end) / taken out.
    AnswerNode with(const QString& field, const QString& value) const;
    AnswerNode without(const QString& field) const;
};

// The node as XML text; an empty prefix writes unqualified names.
QString answerXml(const AnswerNode& node, const QString& prefix = QStringLiteral("ns1"));
// The node parsed as the client reads an answer.
XmlElement answerElement(const AnswerNode& node, const QString& prefix = QStringLiteral("ns1"));
// The root element of an XML text read as the client reads an answer; a null
// element when it is not readable.
XmlElement xmlElement(const QString& xml);

// Records of a people answer with the fields the stores read; change the
// others with AnswerNode::with.
namespace LoadAnswer {
// An attendance record of an element (empty discipline) or of a discipline in a slot.
AnswerNode pointageNode(const QString& codePers, const QString& codeActi, const QString& codeElement,
                        const QString& codeDiscipline, int creneau, const QString& jour, int heudeb = 830,
                        int heufin = 1130);
AnswerNode elementNode(const QString& codePers, const QString& codeActi, const QString& code,
                       const QString& label, int ordre, const QList<AnswerNode>& pointages = {});
AnswerNode disciplineNode(const QString& codePers, const QString& codeActi, const QString& code,
                          const QString& label, int ordre, const QList<AnswerNode>& pointages = {});
// An activity of elements (isTap 0) or of disciplines, from 2030-03-01 to 2030-06-30.
AnswerNode activiteNode(const QString& codePers, const QString& codeActi, const QString& label, int ordre,
                        int isTap, const QList<AnswerNode>& subItems = {}, const QString& typePtg = "P");
} // namespace LoadAnswer
