#include "AnswerFixture.h"

#include <QDomDocument>

namespace {
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString write(const AnswerNode& node, const QString& prefix, bool root) {
    const QString p = prefix.isEmpty() ? QString() : prefix + QLatin1Char(':');
    QString xml = QLatin1Char('<') + p + node.name;
    if (root && !prefix.isEmpty())
        xml += QStringLiteral(" xmlns:") + prefix + QStringLiteral("=\"Tovak:Kalvoro:ServicesKalvoro\"");
    xml += QLatin1Char('>');
    for (const auto& [name, value] : node.fields)
        xml += QLatin1Char('<') + p + name + QLatin1Char('>') + escaped(value) + QStringLiteral("</") + p +
               name + QLatin1Char('>');
    for (const auto& [name, items] : node.lists) {
        xml += QLatin1Char('<') + p + name + QLatin1Char('>');
        for (const AnswerNode& item : items)
            xml += write(item, prefix, false);
        xml += QStringLiteral("</") + p + name + QLatin1Char('>');
    }
    return xml + QStringLiteral("</") + p + node.name + QLatin1Char('>');
}
} // namespace

AnswerNode AnswerNode::with(const QString& field, const QString& value) const {
    AnswerNode copy = *this;
    for (auto& f : copy.fields)
        if (f.first == field) {
            f.second = value;
            return copy;
        }
    copy.fields.append({field, value});
    return copy;
}

AnswerNode AnswerNode::without(const QString& field) const {
    AnswerNode copy = *this;
    copy.fields.removeIf([&](const auto& f) { return f.first == field; });
    return copy;
}

QString answerXml(const AnswerNode& node, const QString& prefix) {
    return write(node, prefix, true);
}

QDomElement answerElement(const AnswerNode& node, const QString& prefix, bool namespaceProcessing) {
    QDomDocument document;
    document.setContent(answerXml(node, prefix), namespaceProcessing);
    return document.documentElement();
}
