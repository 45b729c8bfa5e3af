/*
 * Builds sample service answers as trees of AnswerNode and turns them into XML text or parsed
 * elements. The functions in LoadAnswer fill nodes with default values and nest them: pointages go
 * into elements or disciplines, and those into activities. A test can vary a node with the copying
 * methods with and without, then pass the outermost one to answerXml or answerElement.
 */
#include "AnswerFixture.h"

#include "platform/XmlTreeBuilder.h"

namespace {
// HTML escaping replaces <, >, & and double quotes with entities that XML also defines, so values
// may hold such characters. Names are written as they are and must already be valid XML names.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Writes the node's fields first, then its lists, calling itself for each list item. With prefix
// "a", a field Jour becomes <a:Jour>...</a:Jour>; with an empty prefix the names stay bare and no
// namespace is declared.
QString write(const AnswerNode& node, const QString& prefix, bool root) {
    const QString p = prefix.isEmpty() ? QString() : prefix + QLatin1Char(':');
    QString xml = QLatin1Char('<') + p + node.name;
    // Only the outermost element declares the prefix; nested items are written with root false and
    // inherit the declaration.
    if (root && !prefix.isEmpty())
        xml += QStringLiteral(" xmlns:") + prefix + QStringLiteral("=\"Tovak:Kalvoro:ServicesKalvoro\"");
    xml += QLatin1Char('>');
    for (const auto& [name, value] : node.fields)
        xml += QLatin1Char('<') + p + name + QLatin1Char('>') + escaped(value) + QStringLiteral("</") + p +
               name + QLatin1Char('>');
    // A list with no items still gets its opening and closing tags, so an empty list differs from
    // an absent one.
    for (const auto& [name, items] : node.lists) {
        xml += QLatin1Char('<') + p + name + QLatin1Char('>');
        for (const AnswerNode& item : items)
            xml += write(item, prefix, false);
        xml += QStringLiteral("</") + p + name + QLatin1Char('>');
    }
    return xml + QStringLiteral("</") + p + node.name + QLatin1Char('>');
}
} // namespace

// Works on a copy, so a shared base node can be varied without harm. The first field of that name
// is changed in place, keeping the field order; an unknown name is appended. Lists are not
// searched.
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

// Removes every field of that name from a copy, so its tag disappears from the XML, whereas
// with(field, "") keeps an empty tag. An unknown name yields an unchanged copy.
AnswerNode AnswerNode::without(const QString& field) const {
    AnswerNode copy = *this;
    copy.fields.removeIf([&](const auto& f) { return f.first == field; });
    return copy;
}

QString answerXml(const AnswerNode& node, const QString& prefix) {
    return write(node, prefix, true);
}

XmlElement answerElement(const AnswerNode& node, const QString& prefix) {
    return xmlElement(answerXml(node, prefix));
}

// Text that yields no tree gives a default XmlElement instead of a null access, so a caller sees a
// broken fixture as an empty element.
XmlElement xmlElement(const QString& xml) {
    const std::shared_ptr<const XmlTree> tree = XmlTreeBuilder::parse(xml.toUtf8(), {});
    return tree ? tree->root() : XmlElement();
}

namespace LoadAnswer {
// jour is a date alone, as the time is added here: "2030-03-04" becomes "2030-03-04T00:00:00". The
// start and end numbers are each written twice, under the plain and the Ls names; use with to make
// the pairs differ. An empty codeDiscipline also leaves its label empty.
AnswerNode pointageNode(const QString& codePers, const QString& codeActi, const QString& codeElement,
                        const QString& codeDiscipline, int creneau, const QString& jour, int heudeb,
                        int heufin) {
    return {"mbPointage",
            {{"CodePers", codePers},
             {"CodeActi", codeActi},
             {"CodeElement", codeElement},
             {"CodeDiscipline", codeDiscipline},
             {"LibelleDiscipline", codeDiscipline.isEmpty() ? QString() : "Discipline " + codeDiscipline},
             {"CodeCreneau", QString::number(creneau)},
             {"Jour", jour + "T00:00:00"},
             {"Valeur", ""},
             {"NumeroDossier", "D-" + codePers},
             {"IndicateurPrevu", "P"},
             {"IndicateurReel", "P"},
             {"Heudeb", QString::number(heudeb)},
             {"Heufin", QString::number(heufin)},
             {"Lsheudeb", QString::number(heudeb)},
             {"Lsheufin", QString::number(heufin)},
             {"CodeGroupe", "G1"},
             {"LibelleGroupe", "Groupe 1"}}};
}

// The pointages are nested as given: nothing checks that their codes match those of this element,
// so callers must pass the same ones to both. The second code is derived, "E1" giving "E1-edi".
AnswerNode elementNode(const QString& codePers, const QString& codeActi, const QString& code,
                       const QString& label, int ordre, const QList<AnswerNode>& pointages) {
    return {"mbElement",
            {{"CodePers", codePers},
             {"CodeActi", codeActi},
             {"CodeElement", code},
             {"CodeElementEdi", code + "-edi"},
             {"LibelleElem", label},
             {"TypePtg", "N"},
             {"PtgAuto", ""},
             {"ordre", QString::number(ordre)}},
            {{"ListePointages", pointages}}};
}

// Has the shape of elementNode, but with the discipline's own field names for code and label.
AnswerNode disciplineNode(const QString& codePers, const QString& codeActi, const QString& code,
                          const QString& label, int ordre, const QList<AnswerNode>& pointages) {
    return {"mbDiscipline",
            {{"CodePers", codePers},
             {"CodeActi", codeActi},
             {"CodeDiscipline", code},
             {"CodeDisciplineEdi", code + "-edi"},
             {"LibelleDisc", label},
             {"TypePtg", "N"},
             {"PtgAuto", ""},
             {"ordre", QString::number(ordre)}},
            {{"ListePointages", pointages}}};
}

// isTap chooses the list name as well as the flag: 0 puts subItems under ListeElements, any other
// value under ListeDisciplines. Callers must therefore build subItems with elementNode or
// disciplineNode to match. The period is fixed from March to June 2030, so days for nested
// pointages should be chosen with that in mind.
AnswerNode activiteNode(const QString& codePers, const QString& codeActi, const QString& label, int ordre,
                        int isTap, const QList<AnswerNode>& subItems, const QString& typePtg) {
    return {"mbActivite",
            {{"CodePers", codePers},
             {"CodeActi", codeActi},
             {"CodeActiEdi", codeActi + "-edi"},
             {"LibelleActi", label},
             {"DateDebut", "2030-03-01T00:00:00"},
             {"DateFin", "2030-06-30T00:00:00"},
             {"TypePtg", typePtg},
             {"TypePtgHorAvecPrev", "N"},
             {"IsTap", QString::number(isTap)},
             {"ordre", QString::number(ordre)}},
            {{isTap == 0 ? "ListeElements" : "ListeDisciplines", subItems}}};
}
} // namespace LoadAnswer
