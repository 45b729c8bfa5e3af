/*
 * Keeps the service's message types in one table of records, lists and operations, and derives
 * from it the WSDL, the XML of answers and the JSON of requests. The constructor fills the table
 * for a single shared instance, and the other methods only read it. On the way out, write() walks
 * a JSON value along its declared type, with present() putting a record's fields into schema
 * order. A second way out suits elements built piece by piece: writeFields() turns the fields into
 * UTF-8 ahead of time, and an Appender copies them in between children its caller writes. read()
 * goes the other way, from a request's DOM element to JSON.
 */
#include "simulator/SimulatorSchema.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QXmlStreamWriter>
#include <algorithm>
#include <limits>

namespace {
using Field = SimulatorSchema::Field;

// Gives one type to a run of names and keeps their order, so that a record can be put together by
// adding runs of different types.
QList<Field> typed(const QString& type, const QStringList& names) {
    QList<Field> out;
    for (const QString& n : names)
        out.append({n, type});
    return out;
}
QList<Field> strings(const QStringList& names) {
    return typed(QStringLiteral("string"), names);
}
QList<Field> ints(const QStringList& names) {
    return typed(QStringLiteral("int"), names);
}
Field one(const QString& name, const QString& type) {
    return {name, type};
}

// Shared by mbPointage and mbActivite, so a change here alters both records and shifts the index
// of the fields that follow it in mbActivite.
const QStringList kOrganisation = {"CodeStr",    "LibelleStr",   "CodeGroupe", "LibelleGroupe",
                                   "CodeEcole",  "LibelleEcole", "CodeNiveau", "LibelleNiveau",
                                   "CodeClasse", "LibelleClasse"};

// These namespaces are compared as plain strings by WSDL readers and must stay exactly as they
// are; nothing is fetched from them.
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kSoap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

// The four simple types take the XML Schema prefix and everything else the service's own: "int"
// gives "s:int", "mbVersion" gives "tns:mbVersion". The result goes inside attribute values, where
// the XML writer doesn't check prefixes, so "s" and "tns" must match those wsdl() declares. A new
// simple type has to be added here as well.
QString xsdType(const QString& type) {
    return type == QLatin1String("dateTime") || type == QLatin1String("string") ||
                   type == QLatin1String("int") || type == QLatin1String("double")
               ? QStringLiteral("s:") + type
               : QStringLiteral("tns:") + type;
}

// Text of a leaf value. The JSON value's own kind counts as much as the declared type: a boolean
// becomes "true" or "false" whatever the type, and a string given for an int passes unchanged. A
// value that is neither boolean, number nor string gives an empty text.
QString simpleText(const QString& type, const QJsonValue& value) {
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (type == QLatin1String("int")) {
        // JSON numbers are held as doubles. Going through an integer drops a fraction (3.9 gives
        // "3") and avoids the exponent form that the 'g' format below can give to large values.
        if (value.isDouble())
            return QString::number(static_cast<qint64>(value.toDouble()));
        return value.toString();
    }
    // The shortest text that reads back as the same double, so 0.1 is written "0.1" without
    // trailing digits.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    const QString text = value.toString();
    // Scenario data may give a plain day where the type asks for a date and time: "2024-03-05"
    // becomes "2024-03-05T00:00:00Z", midnight in UTC. Ten characters that aren't a valid date,
    // and texts of another length, go out as they are.
    if (type == QLatin1String("dateTime") && text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            return text + QStringLiteral("T00:00:00Z");
    }
    return text;
}
// Text as an XML writer escapes it: most values need nothing, the others go
// through QXmlStreamWriter itself so that its rules stay the only ones.
void appendEscaped(QString& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Besides markup characters this catches control characters, tab and line breaks included,
        // and the two code units XML excludes at the top of the range. Anything else can be copied
        // without change.
        if (u < 0x20 || u >= 0xFFFE || u == '<' || u == '>' || u == '&' || u == '"') {
            // One such character sends the whole text through the writer, not just the rest of it.
            // Nothing has been added to out at this point, so no part appears twice.
            QString escaped;
            QXmlStreamWriter writer(&escaped);
            writer.writeCharacters(text);
            out += escaped;
            return;
        }
    }
    out += text;
}
} // namespace

// Built on the first call and shared from then on; the language makes that first construction
// happen once even if several threads arrive together.
const SimulatorSchema& SimulatorSchema::instance() {
    static const SimulatorSchema schema;
    return schema;
}

// The order of fields within a record is part of the contract: it is the order of the xsd:sequence
// in the WSDL and the order in which write() and writeFields() put elements out. Adding a field in
// the middle moves the index of those after it, which matters to callers passing an index to
// Appender::upTo(). Names are case-sensitive.
SimulatorSchema::SimulatorSchema() {
    record("mbPointageErreur", strings({"CodeRetour", "LibelleErreur"}));

    // Settings exchange.
    record("MobileParametreRequest", strings({"CodeTab"}));
    record("mbStructureInfosComp", strings({"Code", "Libelle"}) + ints({"OrderInfo"}));
    list("ListStructureInfosComp", "mbStructureInfosComp");
    record("mbRestrCritere",
           strings({"CodeCri", "CodeRestri", "CodeRestriEdi", "LibelleRestri", "TypePtg"}) + ints({"ordre"}));
    list("listeRestri", "mbRestrCritere");
    // Same leading fields as mbRestrCritere, followed by a day and a total, so one criterion value
    // can appear once per day.
    record("mbRestrCritereDate",
           strings({"CodeCri", "CodeRestri", "CodeRestriEdi", "LibelleRestri", "TypePtg"}) + ints({"ordre"}) +
               QList<Field>{one("DateSel", "dateTime"), one("total", "int")});
    list("ListeRestrictionsDate", "mbRestrCritereDate");
    record("mbCritere",
           strings({"CodeCritere", "Libelle", "SelectCode", "SelectLibelle", "Unic", "Unique"}) +
               ints({"ordre"}) +
               QList<Field>{one("listeRestri", "listeRestri"), one("Restrictions", "ListeRestrictionsDate")});
    list("ListeCriteres", "mbCritere");
    record("MobileParametreResponse",
           strings({"CodeTab", "LibelleUtilisateur", "TypePtg", "TypeDechar", "DureePeriode",
                    "AffichageCritere"}) +
               typed("double", {"HauteurLigne", "HauteurPolice", "DecallageCharg"}) +
               QList<Field>{one("ListStructureInfosComp", "ListStructureInfosComp"),
                            one("Erreurs", "mbPointageErreur"), one("ListeCriteres", "ListeCriteres")});

    // Version check.
    record("MobileMAJRequest", strings({"CodeTab", "NumVersion"}) + ints({"Environnement"}));
    record("mbVersion", strings({"NumVersion"}) + ints({"TailleFichier"}) +
                            strings({"NomFichier", "RowID", "DosGED", "NumDocGED", "ComplementUrlRecupDoc"}));
    record("MobileMAJResponse", QList<Field>{one("VersionMin", "mbVersion"), one("VersionSup", "mbVersion")} +
                                    strings({"schemaDos", "baseRetour"}) +
                                    QList<Field>{one("Erreurs", "mbPointageErreur")});

    // People load.
    list("ListeJours", "dateTime");
    record("MobilePersonneRequest",
           strings({"CodeTab"}) +
               QList<Field>{one("ListeDates", "ListeJours"), one("CritereParent", "ListeCriteres")} +
               ints({"Page", "TaillePage"}));
    record("mbPointage",
           strings({"CodePers", "CodeActi", "CodeElement", "CodeDiscipline", "LibelleDiscipline"}) +
               ints({"CodeCreneau"}) + QList<Field>{one("Jour", "dateTime")} +
               strings({"Valeur", "NumeroDossier", "IndicateurPrevu", "IndicateurReel"}) +
               ints({"Heudeb", "Heufin", "Heudeb2", "Heufin2", "Heudeb3", "Heufin3", "Lsheudeb", "Lsheufin",
                     "Lsheudeb2", "Lsheufin2", "Lsheudeb3", "Lsheufin3"}) +
               typed("dateTime", {"DateCharg", "DatePtg", "DateDecharg"}) + strings(kOrganisation));
    list("ListePointage", "mbPointage");
    record("mbElement", strings({"CodePers", "CodeActi", "CodeElement", "CodeElementEdi", "LibelleElem",
                                 "TypePtg", "PtgAuto"}) +
                            ints({"ordre"}) + QList<Field>{one("ListePointages", "ListePointage")});
    list("ListeElement", "mbElement");
    record("mbDiscipline", strings({"CodePers", "CodeActi", "CodeDiscipline", "CodeDisciplineEdi",
                                    "LibelleDisc", "TypePtg", "PtgAuto"}) +
                               ints({"ordre"}) + QList<Field>{one("ListePointages", "ListePointage")});
    list("ListeDiscipline", "mbDiscipline");
    // Sub-items are kept in two separate lists at the end. Counting from 0, the plain fields take
    // indexes 0 to 19, ListeElements is 20 and ListeDisciplines 21.
    record("mbActivite", strings({"CodePers", "CodeActi", "CodeActiEdi", "LibelleActi"}) +
                             typed("dateTime", {"DateDebut", "DateFin"}) +
                             strings({"TypePtg", "TypePtgHorAvecPrev"}) + ints({"IsTap", "ordre"}) +
                             strings(kOrganisation) +
                             QList<Field>{one("ListeElements", "ListeElement"),
                                          one("ListeDisciplines", "ListeDiscipline")});
    list("ListeActivite", "mbActivite");
    record("mbPersonne",
           strings({"CodePers", "Nom", "Prenom", "Sexe", "Age", "NumDossier", "TypeIns", "Observation",
                    "Observation2", "RentreSeul", "TelPortable", "Pai", "DroitImage", "Handicape"}) +
               QList<Field>{one("ListeActivites", "ListeActivite")});
    list("ListePersonne", "mbPersonne");
    record("MobilePersonneResponse",
           QList<Field>{one("ListePersonnes", "ListePersonne"), one("Erreurs", "mbPointageErreur")});

    // Complementary information.
    list("listPersonne", "mbPersonne");
    record("MobileInfoComplementaireRequest", strings({"CodeTab"}) +
                                                  QList<Field>{one("listePersonne", "listPersonne")} +
                                                  ints({"gNumPage", "TaillePage"}));
    record("mbInfosComp", ints({"Id"}) + strings({"Code", "NumeroDossier", "CodePers", "TypeAffichage"}) +
                              ints({"OrderInfo", "OrderLigne"}) + strings({"Libelle", "Value", "DateChar"}));
    list("listInfosComp", "mbInfosComp");
    record("MobileInfosCompResponse",
           QList<Field>{one("Erreurs", "mbPointageErreur"), one("listeInfosComp", "listInfosComp")});

    // Criterion values per day.
    record("MobileRestrictionDateRequest", strings({"CodeTab", "CodeCri"}) +
                                               typed("dateTime", {"DateDebut", "DateFin"}) +
                                               QList<Field>{one("CritereParent", "ListeCriteres")});
    record("MobileRestrictionDateResponse",
           QList<Field>{one("ListeRestrictionsDate", "ListeRestrictionsDate"),
                        one("Erreurs", "mbPointageErreur")});

    // Day totals.
    record("TotalJourRequest", strings({"CodeTab"}) + typed("dateTime", {"DateDebut", "DateFin"}) +
                                   QList<Field>{one("CritereParent", "ListeCriteres")});
    record("mbDate", QList<Field>{one("aDate", "dateTime"), one("total", "int")});
    list("ListeDate", "mbDate");
    record("TotalJourResponse",
           QList<Field>{one("ListeDates", "ListeDate"), one("Erreurs", "mbPointageErreur")});

    // Unloading.
    record("Pointage",
           QList<Field>{one("DatePointage", "string"), one("DateComplete", "dateTime")} +
               strings({"HeurePointage", "NumeroIndividu", "TypeIndividu", "CodeBarre", "NumeroInscription",
                        "CodeActivite", "CodeActiviteUtilisateur", "CodeElement", "CodeElementutilisateur",
                        "CodeDiscipline", "CodeDisciplineutilisateur"}) +
               ints({"CodeCreneau"}) + strings({"CodeIndividuCVQ", "NombreUnitesDixMiliemes"}) +
               ints({"HeureDebut", "HeureFin"}) +
               strings({"IdentifiantPointage", "IndicPresenceAbsence", "CodeTarif"}));
    list("ArrayOfPointage", "Pointage");
    record("TraitePointagesRequest", strings({"Origine"}) + QList<Field>{one("Pointage", "ArrayOfPointage")});
    record("ErreursTraitementPointages",
           strings({"DatePointage", "HeurePointage", "NomIndividu", "PrenomIndividu", "NumeroDossier",
                    "LibelleElement", "LibelleActivite", "LibelleErreur"}));
    list("ArrayOfErreursTraitementPointages", "ErreursTraitementPointages");
    // Here the field ErreursTraitementPointages has the list type, while the record type of the
    // same name is that list's item. Field names and type names are looked up separately, so they
    // don't clash.
    record("TraitePointagesResponse",
           strings({"CodeRetour", "LibelleErreur"}) + ints({"NombrePointagesTraites"}) +
               QList<Field>{one("ErreursTraitementPointages", "ArrayOfErreursTraitementPointages")});

    // Name, request type and answer type of each operation. The types are spelled out because they
    // can't be derived from the name: MobileInfoComplementaire answers with
    // MobileInfosCompResponse. Each type named here must be declared above, or isSimple() would
    // take it for a leaf.
    m_operations = {
        {"MobileParametre", "MobileParametreRequest", "MobileParametreResponse"},
        {"MobileMAJ", "MobileMAJRequest", "MobileMAJResponse"},
        {"MobilePersonne", "MobilePersonneRequest", "MobilePersonneResponse"},
        {"MobileInfoComplementaire", "MobileInfoComplementaireRequest", "MobileInfosCompResponse"},
        {"MobileRestrictionDate", "MobileRestrictionDateRequest", "MobileRestrictionDateResponse"},
        {"TotalJour", "TotalJourRequest", "TotalJourResponse"},
        {"TraitePointages", "TraitePointagesRequest", "TraitePointagesResponse"},
    };
}

// Exact match on the name; null when there is no such operation, which callers must check. The
// pointer leads into m_operations and isn't theirs to delete.
const SimulatorSchema::Operation* SimulatorSchema::operation(const QString& name) const {
    for (const Operation& op : m_operations)
        if (op.name == name)
            return &op;
    return nullptr;
}

// Defined by exclusion: a name that is neither a record nor a list counts as simple, so a misspelt
// type is treated as text instead of being reported.
bool SimulatorSchema::isSimple(const QString& type) const {
    return !m_records.contains(type) && !m_listItems.contains(type);
}

// Builds the description in the order WSDL readers expect: types, messages, port type, binding,
// then the service with its address. Each section refers to the one before by name, so the names
// made from an operation, such as "TotalJourSoapIn", must be formed the same way wherever they
// appear.
QByteArray SimulatorSchema::wsdl(const QUrl& endpoint) const {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    // Declared ahead of the root element so that the four prefixes land on it and hold for the
    // whole document, including the "tns:" and "s:" written by hand in attribute values.
    w.writeNamespace(kWsdl, QStringLiteral("wsdl"));
    w.writeNamespace(kSoap, QStringLiteral("soap"));
    w.writeNamespace(kXsd, QStringLiteral("s"));
    w.writeNamespace(kNamespace, QStringLiteral("tns"));
    w.writeStartElement(kWsdl, QStringLiteral("definitions"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("kal_pointages"));
    w.writeAttribute(QStringLiteral("targetNamespace"), kNamespace);

    w.writeStartElement(kWsdl, QStringLiteral("types"));
    w.writeStartElement(kXsd, QStringLiteral("schema"));
    w.writeAttribute(QStringLiteral("targetNamespace"), kNamespace);
    w.writeAttribute(QStringLiteral("elementFormDefault"), QStringLiteral("qualified"));
    // Named types come first, each a sequence; a list is a sequence of one element that may repeat
    // and is named after its item type.
    for (const QString& name : m_order) {
        w.writeStartElement(kXsd, QStringLiteral("complexType"));
        w.writeAttribute(QStringLiteral("name"), name);
        w.writeStartElement(kXsd, QStringLiteral("sequence"));
        if (isList(name)) {
            const QString item = itemType(name);
            w.writeEmptyElement(kXsd, QStringLiteral("element"));
            w.writeAttribute(QStringLiteral("name"), item);
            w.writeAttribute(QStringLiteral("type"), xsdType(item));
            // Lists may be empty. Fields are optional in the same way below, which agrees with
            // write() leaving out null values.
            w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
        } else {
            for (const Field& f : m_records.value(name)) {
                w.writeEmptyElement(kXsd, QStringLiteral("element"));
                w.writeAttribute(QStringLiteral("name"), f.name);
                w.writeAttribute(QStringLiteral("type"), xsdType(f.type));
                w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
            }
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    // The wrappers have anonymous types: the answer records already hold the
    // names "...Response".
    auto wrapper = [&](const QString& element, const QString& child, const QString& type) {
        // Declares a global element holding a single optional child of the given type. Three
        // elements are opened here and closed below; the child is an empty element and needs no
        // end of its own.
        w.writeStartElement(kXsd, QStringLiteral("element"));
        w.writeAttribute(QStringLiteral("name"), element);
        w.writeStartElement(kXsd, QStringLiteral("complexType"));
        w.writeStartElement(kXsd, QStringLiteral("sequence"));
        w.writeEmptyElement(kXsd, QStringLiteral("element"));
        w.writeAttribute(QStringLiteral("name"), child);
        w.writeAttribute(QStringLiteral("type"), xsdType(type));
        w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    };
    // Two wrappers per operation, one around the request and one around the result. These are the
    // elements the messages below point to.
    for (const Operation& op : m_operations) {
        wrapper(op.name, op.argumentElement(), op.requestType);
        wrapper(op.outputElement(), op.resultElement(), op.responseType);
    }
    w.writeEndElement(); // schema
    w.writeEndElement(); // types

    for (const Operation& op : m_operations) {
        // The input message refers to the wrapper named like the operation itself, the output
        // message to the answer's wrapper.
        for (const auto& [message, element] :
             {std::pair{op.name + QStringLiteral("SoapIn"), op.name},
              std::pair{op.name + QStringLiteral("SoapOut"), op.outputElement()}}) {
            w.writeStartElement(kWsdl, QStringLiteral("message"));
            w.writeAttribute(QStringLiteral("name"), message);
            w.writeEmptyElement(kWsdl, QStringLiteral("part"));
            w.writeAttribute(QStringLiteral("name"), QStringLiteral("parameters"));
            // The part names an element and not a type, as the document style with literal use
            // declared in the binding requires.
            w.writeAttribute(QStringLiteral("element"), QStringLiteral("tns:") + element);
            w.writeEndElement();
        }
    }

    w.writeStartElement(kWsdl, QStringLiteral("portType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("kal_pointagesSoap"));
    for (const Operation& op : m_operations) {
        w.writeStartElement(kWsdl, QStringLiteral("operation"));
        w.writeAttribute(QStringLiteral("name"), op.name);
        w.writeEmptyElement(kWsdl, QStringLiteral("input"));
        w.writeAttribute(QStringLiteral("message"),
                         QStringLiteral("tns:") + op.name + QStringLiteral("SoapIn"));
        w.writeEmptyElement(kWsdl, QStringLiteral("output"));
        w.writeAttribute(QStringLiteral("message"),
                         QStringLiteral("tns:") + op.name + QStringLiteral("SoapOut"));
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(kWsdl, QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("kal_pointagesSoap"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("tns:kal_pointagesSoap"));
    w.writeEmptyElement(kSoap, QStringLiteral("binding"));
    w.writeAttribute(QStringLiteral("transport"), QStringLiteral("http://schemas.xmlsoap.org/soap/http"));
    w.writeAttribute(QStringLiteral("style"), QStringLiteral("document"));
    for (const Operation& op : m_operations) {
        w.writeStartElement(kWsdl, QStringLiteral("operation"));
        w.writeAttribute(QStringLiteral("name"), op.name);
        w.writeEmptyElement(kSoap, QStringLiteral("operation"));
        // Taken from the operation so that the description and any code matching the SOAPAction
        // header share one source.
        w.writeAttribute(QStringLiteral("soapAction"), op.soapAction());
        w.writeAttribute(QStringLiteral("style"), QStringLiteral("document"));
        for (const char* dir : {"input", "output"}) {
            w.writeStartElement(kWsdl, QLatin1String(dir));
            w.writeEmptyElement(kSoap, QStringLiteral("body"));
            w.writeAttribute(QStringLiteral("use"), QStringLiteral("literal"));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(kWsdl, QStringLiteral("service"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("kal_pointages"));
    w.writeStartElement(kWsdl, QStringLiteral("port"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("kal_pointagesSoap"));
    w.writeAttribute(QStringLiteral("binding"), QStringLiteral("tns:kal_pointagesSoap"));
    w.writeEmptyElement(kSoap, QStringLiteral("address"));
    // The address comes from the caller, so a client reading this description sends its calls to
    // wherever the server is reached.
    w.writeAttribute(QStringLiteral("location"), endpoint.toString());
    w.writeEndElement();
    w.writeEndElement();

    w.writeEndElement(); // definitions
    w.writeEndDocument();
    return out;
}

// Appends one element and recurses by declared type: a list writes its items under the item type's
// name, a record its known fields, anything else is text. A value of the wrong shape counts as
// empty, so a string given for a list yields an empty element. The element name is copied without
// escaping and must be a valid XML name.
void SimulatorSchema::write(QString& out, const QString& element, const QString& type,
                            const QJsonValue& value) const {
    // Null or absent means no element at all, which differs from an empty value. It applies to
    // list items too, so a null in an array is skipped.
    if (value.isUndefined() || value.isNull())
        return;
    out += QLatin1Char('<');
    out += element;
    // Position of the '>' about to be written, kept as an offset because the string may be
    // reallocated while the children are added.
    const qsizetype empty = out.size();
    out += QLatin1Char('>');
    if (isList(type)) {
        const QString item = itemType(type);
        for (const QJsonValue& v : value.toArray())
            write(out, item, item, v);
    } else if (const auto record = m_records.constFind(type); record != m_records.constEnd()) {
        for (const auto& [i, v] : present(type, value.toObject()))
            write(out, record->at(i).name, record->at(i).type, v);
    } else {
        // Text returns early and so never takes the short form: an empty string gives <Nom></Nom>,
        // while an empty list gives <ListePersonnes/>.
        appendEscaped(out, simpleText(type, value));
        out += QStringLiteral("</") + element + QLatin1Char('>');
        return;
    }
    // Only the '>' has been added since the mark, so no child was written. Cutting back to the
    // mark removes it and leaves room for "/>".
    if (out.size() == empty + 1) {
        out.resize(empty);
        out += QStringLiteral("/>");
    } else {
        out += QStringLiteral("</") + element + QLatin1Char('>');
    }
}

// Pairs each known field of the object with its index in the record, in schema order. Keys the
// record doesn't declare are dropped, so extra scenario data never reaches an answer. Null values
// are kept here; write() is what leaves them out.
QList<std::pair<int, QJsonValue>> SimulatorSchema::present(const QString& recordType,
                                                           const QJsonObject& object) const {
    const QHash<QString, int>& index = m_fieldIndex[recordType];
    QList<std::pair<int, QJsonValue>> out;
    out.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        if (const auto at = index.constFind(it.key()); at != index.constEnd())
            out.append({*at, it.value()});
    // A JSON object is walked in alphabetical order of its keys. For an mbVersion holding
    // NomFichier and NumVersion, the loop finds indexes 2 then 0, and sorting puts NumVersion
    // first as the sequence demands.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// Writes each field once as finished UTF-8, paired with its index, so that a record repeated in
// many answers costs only a copy. The result is a snapshot: a later change to the object doesn't
// show in it.
SimulatorSchema::WrittenFields SimulatorSchema::writeFields(const QString& recordType,
                                                            const QJsonObject& object) const {
    const QList<Field> fields = m_records.value(recordType);
    WrittenFields out;
    QString text;
    for (const auto& [i, v] : present(recordType, object)) {
        text.clear();
        write(text, fields[i].name, fields[i].type, v);
        // write() adds nothing for a null, and an entry without bytes would serve no purpose.
        if (text.isEmpty())
            continue;
        QByteArray utf8 = text.toUtf8();
        // These arrays can be kept for as long as the data they come from, so spare capacity is
        // given back.
        utf8.squeeze();
        out.append({i, utf8});
    }
    return out;
}

// Writes the start tag at once; close() must be called to finish the element. The bytes go into
// the caller's buffer, so an inner element has to be closed before anything more is added to the
// outer one.
SimulatorSchema::Appender::Appender(QByteArray& out, QByteArrayView element)
    : m_out(out), m_element(element) {
    m_out += '<';
    m_out += m_element;
    m_out += '>';
    // Marks where the content begins, as an offset that survives growth of the buffer. close()
    // compares against it to tell whether the element stayed empty.
    m_start = m_out.size();
}

SimulatorSchema::Appender::Appender(QByteArray& out, QByteArrayView element, const WrittenFields& fields)
    : Appender(out, element) {
    // Only the address is kept, so the fields must outlive this object and a temporary can't be
    // passed.
    m_fields = &fields;
}

// Writes the prepared fields that come before the given index, letting the caller then add that
// child itself in its proper place. For an mbActivite, upTo(20) writes whatever is present of
// fields 0 to 19, and ListeElements can follow. Calls must use rising indexes.
void SimulatorSchema::Appender::upTo(int fieldIndex) {
    // The comparison is strict, so a prepared field at the index itself waits for a later call.
    // m_next only moves forward, which keeps a field from being written twice.
    while (m_fields && m_next < m_fields->size() && m_fields->at(m_next).first < fieldIndex)
        m_out += m_fields->at(m_next++).second;
}

void SimulatorSchema::Appender::close() {
    // No field has an index this high, so all that remain are written before the end tag.
    upTo(std::numeric_limits<int>::max());
    if (m_out.size() == m_start) {
        // Nothing followed the start tag, so its last byte is the '>', which makes way for the
        // short form.
        m_out.chop(1);
        m_out += "/>";
    } else {
        m_out += "</";
        m_out += m_element;
        m_out += '>';
    }
}

// Turns an element into JSON by its declared type: an array for a list, an object for a record, a
// string for the rest. Its own tag name isn't checked, so the caller chooses the type. Fields
// missing from the XML are missing from the object.
QJsonValue SimulatorSchema::read(const QDomElement& element, const QString& type) const {
    if (isList(type)) {
        QJsonArray items;
        const QString item = itemType(type);
        // Each child element is taken as an item whatever its name, so the items keep their order
        // and number.
        for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            items.append(read(c, item));
        return items;
    }
    if (m_records.contains(type)) {
        QJsonObject object;
        const QList<Field> fields = m_records.value(type);
        for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            // Clients choose their own prefixes, so the local name is compared. It is empty when
            // the document was parsed without namespace processing, and the full tag name then
            // stands in.
            const QString name = c.localName().isEmpty() ? c.tagName() : c.localName();
            for (const Field& f : fields) {
                if (f.name == name) {
                    // Elements the record doesn't declare are passed over in silence. If a field
                    // occurs twice, the second insert replaces the first.
                    object.insert(name, read(c, f.type));
                    break;
                }
            }
        }
        return object;
    }
    // Leaves stay text even for int, double and dateTime: <Page>2</Page> gives the string "2",
    // which QJsonValue::toInt() doesn't convert, so whoever uses the value must parse it.
    return element.text();
}
