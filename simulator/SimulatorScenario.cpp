/*
 * Loads a JSON scenario into children, activities, sub-items and a flat list of dated records,
 * then answers the service's operations by filtering those records. The records point back to
 * their owners by index, while each sub-item lists the indexes of its records, so both lists must
 * stay in the order in which loading built them. Loading also prepares the XML of the parts that
 * do not depend on a request, and the paged list of children splices these pieces together. The
 * other operations build a JSON answer that the schema then writes as XML. The request methods are
 * const and read what the last successful load left behind.
 */
#include "simulator/SimulatorScenario.h"

#include "simulator/SimulatorSchema.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <algorithm>

namespace {
const QString kJour = QStringLiteral("Jour");
// A record takes these fields from its activity when it does not carry them itself, which lets the
// criteria be read from the record alone.
const QStringList kOrganisation = {"CodeStr",    "LibelleStr",   "CodeGroupe", "LibelleGroupe",
                                   "CodeEcole",  "LibelleEcole", "CodeNiveau", "LibelleNiveau",
                                   "CodeClasse", "LibelleClasse"};
// Applies when a request gives no page size, or one that is zero, negative or unreadable.
constexpr int kDefaultPageSize = 50;
// In days, compared with the distance between the two ends: a range whose ends are 400 days apart
// is still answered, one of 401 is not.
constexpr int kLongestPeriod = 400;

// The object is taken by value, so the caller's source keeps the removed keys. Loading uses this
// to separate an item's own fields from the nested lists it walks itself.
QJsonObject without(QJsonObject object, const QStringList& keys) {
    for (const QString& k : keys)
        object.remove(k);
    return object;
}

// Lets a scenario or request give a code as a number or as text: 12 and "12" both compare as "12".
// A missing key, null, a boolean or a nested value gives an empty string, which callers treat as
// absent.
QString str(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// Accepts a JSON number or numeric text with spaces around it, and drops the fraction: " 2.9 "
// gives 2. The fallback serves a missing key as well as text that is not a number.
int number(const QJsonObject& o, const QString& key, int fallback = 0) {
    const QJsonValue v = o.value(key);
    if (v.isDouble())
        return static_cast<int>(v.toDouble());
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<int>(d) : fallback;
}

// Sets a default only. A key that is already there wins even if its value is empty or null, and an
// undefined, null or empty default adds nothing, so no blank field appears through this path.
void fill(QJsonObject& target, const QString& key, const QJsonValue& value) {
    if (!target.contains(key) && !value.isUndefined() && !value.isNull() && value != QJsonValue(QString()))
        target.insert(key, value);
}
} // namespace

// A text with a time zone or offset is converted to UTC first, so 23:30 at offset -02:00 belongs
// to the next day. A text without one keeps the day it is written with, whatever the machine's own
// zone. Unreadable text gives an invalid date, which callers must test or be able to ignore.
QDate SimulatorScenario::dayOf(const QString& text) {
    const QString t = text.trimmed();
    const QDateTime moment = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (moment.isValid() && moment.timeSpec() != Qt::LocalTime)
        return moment.toUTC().date();
    return QDate::fromString(t.left(10), Qt::ISODate);
}

// Reports an unreadable file and unusable content separately. Valid JSON whose top level is an
// array is refused too, since the rest of the loading works on an object.
bool SimulatorScenario::loadFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    return load(doc.object(), error);
}

// Everything is built and checked in local lists, and the members are assigned only once no check
// can fail any more. A refused scenario therefore leaves the previous one in place and answering.
bool SimulatorScenario::load(const QJsonObject& scenario, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QList<Child> children;
    QList<Record> records;

    // A scenario without this list is accepted and simply has no children.
    QJsonArray sources = scenario.value(QStringLiteral("enfants")).toArray();
    QList<QJsonObject> sorted;
    for (const QJsonValue& v : sources)
        sorted.append(v.toObject());
    // The server lists children by name, as its pages do.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        // Names compare without regard to case, and CodePers separates children of the same name.
        // The order matters beyond display, because the pages are cut from it and must not shift
        // between two requests.
        const auto key = [](const QJsonObject& o) {
            return std::tuple(str(o, "Nom").toUpper(), str(o, "Prenom").toUpper(), str(o, "CodePers"));
        };
        return key(a) < key(b);
    });

    for (const QJsonObject& source : sorted) {
        Child child;
        // The nested lists are kept out of the fields because they are written per request, with
        // only the records that match.
        child.fields = without(source, {"ListeActivites", "infos"});
        const QString codePers = str(source, "CodePers");
        if (codePers.isEmpty())
            return fail(QStringLiteral("a child has no CodePers"));
        child.infos = source.value(QStringLiteral("infos")).toArray();
        for (const QJsonValue& av : source.value(QStringLiteral("ListeActivites")).toArray()) {
            const QJsonObject as = av.toObject();
            Activity activity;
            activity.fields = without(as, {"ListeElements", "ListeDisciplines"});
            // The owner's code is inserted, not filled in, so it replaces a differing one in the
            // scenario. The same holds for the sub-items and records below.
            activity.fields.insert(QStringLiteral("CodePers"), codePers);
            const QString codeActi = str(as, "CodeActi");
            if (codeActi.isEmpty())
                return fail(QStringLiteral("an activity of %1 has no CodeActi").arg(codePers));
            // The ACTI criterion reads CodeActiEdi, so an activity that gives none is known by its
            // CodeActi there.
            fill(activity.fields, QStringLiteral("CodeActiEdi"), codeActi);
            // Both kinds go into one list of sub-items, elements first, and the flag tells them
            // apart afterwards.
            for (const bool discipline : {false, true}) {
                const QString listKey =
                    discipline ? QStringLiteral("ListeDisciplines") : QStringLiteral("ListeElements");
                for (const QJsonValue& sv : as.value(listKey).toArray()) {
                    const QJsonObject ss = sv.toObject();
                    Sub sub;
                    sub.discipline = discipline;
                    sub.fields = without(ss, {"ListePointages"});
                    sub.fields.insert(QStringLiteral("CodePers"), codePers);
                    sub.fields.insert(QStringLiteral("CodeActi"), codeActi);
                    const QString code = discipline ? str(ss, "CodeDiscipline") : str(ss, "CodeElement");
                    if (code.isEmpty())
                        return fail(
                            QStringLiteral("a sub-item of %1/%2 has no code").arg(codePers, codeActi));
                    for (const QJsonValue& pv : ss.value(QStringLiteral("ListePointages")).toArray()) {
                        const QJsonObject ps = pv.toObject();
                        QStringList dayTexts;
                        // One entry with "jours" stands for several records that differ only by
                        // their day: three days give three records. An empty "jours" gives none,
                        // and "Jour" is not consulted in that case.
                        if (ps.contains(QStringLiteral("jours"))) {
                            for (const QJsonValue& d : ps.value(QStringLiteral("jours")).toArray())
                                dayTexts << d.toString();
                        } else {
                            dayTexts << str(ps, kJour);
                        }
                        for (const QString& dayText : dayTexts) {
                            Record r;
                            // The three owners are appended only after their contents are
                            // complete, so the current sizes are the indexes they will get. While
                            // the third child is being read, two are stored and its records carry
                            // 2. Appending an owner earlier would shift these by one.
                            r.child = children.size();
                            r.activity = child.activities.size();
                            r.sub = activity.subs.size();
                            r.day = dayOf(dayText);
                            if (!r.day.isValid())
                                return fail(QStringLiteral("a record of %1/%2 has no valid day (%3)")
                                                .arg(codePers, codeActi, dayText));
                            r.fields = without(ps, {"jours"});
                            // The day is rewritten in its plain ISO form, so a source text with a
                            // time or an offset is answered as the same day that the filters use.
                            r.fields.insert(kJour, r.day.toString(Qt::ISODate));
                            r.fields.insert(QStringLiteral("CodePers"), codePers);
                            r.fields.insert(QStringLiteral("CodeActi"), codeActi);
                            if (discipline) {
                                r.fields.insert(QStringLiteral("CodeDiscipline"), code);
                                fill(r.fields, QStringLiteral("LibelleDiscipline"), ss.value("LibelleDisc"));
                                // A discipline's record also needs an element code and a slot.
                                // They default to the discipline's own code and to 1, and values
                                // given by the record are kept.
                                fill(r.fields, QStringLiteral("CodeElement"), code);
                                fill(r.fields, QStringLiteral("CodeCreneau"), 1);
                            } else {
                                r.fields.insert(QStringLiteral("CodeElement"), code);
                            }
                            fill(r.fields, QStringLiteral("NumeroDossier"), source.value("NumDossier"));
                            // Runs after the record's own fields are in place, so a record can
                            // override its activity's group or class.
                            for (const QString& k : kOrganisation)
                                fill(r.fields, k, as.value(k));
                            // The index is taken before the append, so it designates the record
                            // added on the next line.
                            sub.records.append(records.size());
                            records.append(r);
                        }
                    }
                    activity.subs.append(sub);
                }
            }
            child.activities.append(activity);
        }
        children.append(child);
    }

    // From here on nothing can fail.
    m_source = scenario;
    m_tablets = scenario.value(QStringLiteral("tablettes")).toArray();
    m_settings = scenario.value(QStringLiteral("parametres")).toObject();
    m_criteria = scenario.value(QStringLiteral("criteres")).toArray();
    m_valuesPerDay = scenario.value(QStringLiteral("valeursParJour")).toArray();
    m_kinds = scenario.value(QStringLiteral("structuresInfosComp")).toArray();
    m_version = scenario.value(QStringLiteral("version")).toObject();
    m_rejections = scenario.value(QStringLiteral("refus")).toArray();
    const QJsonObject auth = scenario.value(QStringLiteral("authentification")).toObject();
    m_authLogin = str(auth, "login");
    m_authPassword = str(auth, "password");
    const QJsonObject pkg = m_version.value(QStringLiteral("paquet")).toObject();
    // A given text is served as it is. Otherwise the content is generated from its size alone, so
    // each load with the same size yields the same bytes and a download can be compared with them.
    if (pkg.contains(QStringLiteral("texte"))) {
        m_package = str(pkg, "texte").toUtf8();
    } else {
        // A negative size gives an empty package.
        const int size = std::max(0, number(pkg, "taille", 4096));
        m_package.resize(size);
        // The values run 3, 10, 17 and so on, wrapping at 251: position 36 gives 255 % 251 = 4.
        // The pattern repeats only after 251 bytes, so a shifted or missing block usually shows in
        // a comparison.
        for (int i = 0; i < size; ++i)
            m_package[i] = static_cast<char>((i * 7 + 3) % 251);
    }
    m_children = children;
    m_records = records;
    // Must follow the assignments above, because it stores the prepared XML inside the member
    // lists, not in the local ones.
    writeParts();
    return true;
}

// The set removes duplicates but has no order of its own, hence the sort.
QList<QDate> SimulatorScenario::days() const {
    QSet<QDate> set;
    for (const Record& r : m_records)
        set.insert(r.day);
    QList<QDate> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

QJsonObject SimulatorScenario::ok() const {
    return QJsonObject{{"CodeRetour", "0"}, {"LibelleErreur", ""}};
}

// The first child with this code is returned when several share it. The pointer leads into the
// loaded list, so it must not be kept across another load; null means that the code is unknown.
const SimulatorScenario::Child* SimulatorScenario::child(const QString& code) const {
    for (const Child& c : m_children)
        if (str(c.fields, "CodePers") == code)
            return &c;
    return nullptr;
}

// Gives the code and label that a record has under a criterion. Filtering, listing the possible
// values and counting per day all go through here, so they agree on which value a record belongs
// to. ACTI is read from the activity, the others from the record's own fields.
std::pair<QString, QString> SimulatorScenario::valueOf(const QString& criterion, const Record& r) const {
    const QJsonObject& activity = m_children[r.child].activities[r.activity].fields;
    QString code, label;
    const QString upper = criterion.toUpper();
    if (upper == QLatin1String("ACTI")) {
        code = str(activity, "CodeActiEdi");
        label = str(activity, "LibelleActi");
    } else if (upper == QLatin1String("DISC")) {
        code = str(r.fields, "CodeDiscipline");
        label = str(r.fields, "LibelleDiscipline");
    } else if (upper == QLatin1String("GRP")) {
        code = str(r.fields, "CodeGroupe");
        label = str(r.fields, "LibelleGroupe");
    } else {
        // A criterion code X names the record's CodeX and LibelleX, whatever the case.
        for (auto it = r.fields.begin(); it != r.fields.end(); ++it) {
            if (it.key().compare(QStringLiteral("Code") + criterion, Qt::CaseInsensitive) == 0)
                code = str(r.fields, it.key());
            else if (it.key().compare(QStringLiteral("Libelle") + criterion, Qt::CaseInsensitive) == 0)
                label = str(r.fields, it.key());
        }
    }
    // A record without a code still belongs to a value, VIDE, which can be listed, counted and
    // chosen like the others. For GRP its label becomes "Sans GRP"; a label found without a code
    // is dropped.
    if (code.isEmpty())
        return {QStringLiteral("VIDE"), QStringLiteral("Sans ") + criterion};
    return {code, label};
}

// Turns the request's parent criteria into sets of accepted values. No criteria at all gives an
// empty list, which lets every record pass, whereas a criterion with no usable restriction keeps
// an empty set, which lets none pass.
QList<SimulatorScenario::Choice> SimulatorScenario::parents(const QJsonValue& critereParent) const {
    QList<Choice> out;
    for (const QJsonValue& v : critereParent.toArray()) {
        const QJsonObject c = v.toObject();
        Choice choice;
        choice.code = str(c, "CodeCritere");
        if (choice.code.isEmpty())
            continue;
        for (const QJsonValue& rv : c.value(QStringLiteral("Restrictions")).toArray()) {
            const QJsonObject r = rv.toObject();
            // A restriction may name its value by either code, so both are accepted when both are
            // given.
            for (const char* key : {"CodeRestri", "CodeRestriEdi"})
                if (!str(r, key).isEmpty())
                    choice.values.insert(str(r, key));
        }
        out.append(choice);
    }
    return out;
}

// The choices combine with "and", the values inside one choice with "or": two activities and one
// group select the records of either activity within that group.
bool SimulatorScenario::passes(const Record& r, const QList<Choice>& choices) const {
    for (const Choice& c : choices) {
        const QString value = valueOf(c.code, r).first;
        if (c.values.contains(value))
            continue;
        // valueOf gives an activity's CodeActiEdi, so a request that names it by CodeActi needs
        // this second look.
        if (c.code.toUpper() == QLatin1String("ACTI") &&
            c.values.contains(str(m_children[r.child].activities[r.activity].fields, "CodeActi")))
            continue;
        return false;
    }
    return true;
}

// A list written in the scenario is returned untouched, even when it is empty. Only a criterion
// without one has its values gathered from the records.
QJsonArray SimulatorScenario::criterionValues(const QJsonObject& criterion) const {
    if (criterion.contains(QStringLiteral("listeRestri")))
        return criterion.value(QStringLiteral("listeRestri")).toArray();
    const QString code = str(criterion, "CodeCritere");
    QMap<QString, std::pair<QString, QString>> values; // code -> label, kind
    for (const Record& r : m_records) {
        const auto [value, label] = valueOf(code, r);
        // The first record with a code decides its label and kind. The map then sorts by code, so
        // the order numbers, from 1, follow the codes and not the order of the records.
        if (!values.contains(value)) {
            const QString kind = code.toUpper() == QLatin1String("ACTI")
                                     ? str(m_children[r.child].activities[r.activity].fields, "TypePtg")
                                     : QString();
            values.insert(value, {label, kind});
        }
    }
    QJsonArray out;
    int order = 1;
    for (auto it = values.begin(); it != values.end(); ++it)
        out.append(QJsonObject{{"CodeCri", code},
                               {"CodeRestri", it.key()},
                               {"CodeRestriEdi", it.key()},
                               {"LibelleRestri", it.value().first},
                               {"TypePtg", it.value().second},
                               {"ordre", order++}});
    return out;
}

QJsonObject SimulatorScenario::errorAnswer(const QString& operation, const QString& code) const {
    const QString label = code == QLatin1String("1")
                              ? QStringLiteral("Connexion à la base de données impossible")
                          : code == QLatin1String("2") ? QStringLiteral("Code tablette inconnu")
                                                       : QStringLiteral("Erreur");
    // This operation carries its return code at the top of the answer, with a count, while the
    // others hold it inside "Erreurs".
    if (operation == QLatin1String("TraitePointages"))
        return QJsonObject{{"CodeRetour", code}, {"LibelleErreur", label}, {"NombrePointagesTraites", 0}};
    return QJsonObject{{"Erreurs", QJsonObject{{"CodeRetour", code}, {"LibelleErreur", label}}}};
}

// A scenario that declares no tablets accepts any tablet code. As soon as it declares one, a code
// outside the list gets return code 2.
QJsonObject SimulatorScenario::mobileParametre(const QJsonObject& request) const {
    const QString code = str(request, "CodeTab");
    QJsonObject tablet;
    if (!m_tablets.isEmpty()) {
        bool known = false;
        for (const QJsonValue& t : m_tablets) {
            if (str(t.toObject(), "CodeTab") == code) {
                tablet = t.toObject();
                known = true;
            }
        }
        if (!known)
            return errorAnswer(QStringLiteral("MobileParametre"), QStringLiteral("2"));
    }
    // Later layers win: the general settings, then the tablet's own values, then the fields set
    // below, which neither of the two can override.
    QJsonObject answer = m_settings;
    for (auto it = tablet.begin(); it != tablet.end(); ++it)
        answer.insert(it.key(), it.value());
    answer.insert(QStringLiteral("CodeTab"), code);
    answer.insert(QStringLiteral("ListStructureInfosComp"), m_kinds);
    answer.insert(QStringLiteral("Erreurs"), ok());
    QJsonArray criteria;
    for (const QJsonValue& v : m_criteria) {
        QJsonObject c = v.toObject();
        // The values are always sent along, computed from the records when the criterion does not
        // list them.
        c.insert(QStringLiteral("listeRestri"), criterionValues(c));
        criteria.append(c);
    }
    answer.insert(QStringLiteral("ListeCriteres"), criteria);
    return answer;
}

QJsonObject SimulatorScenario::mobileMaj(const QJsonObject&) const {
    QJsonObject answer;
    for (const char* key : {"VersionMin", "VersionSup"}) {
        if (!m_version.contains(QLatin1String(key)))
            continue;
        QJsonObject v = m_version.value(QLatin1String(key)).toObject();
        // The announced size follows the package actually held unless the scenario states one,
        // which allows it to announce a size that differs.
        if (QLatin1String(key) == QLatin1String("VersionSup"))
            fill(v, QStringLiteral("TailleFichier"), static_cast<int>(m_package.size()));
        answer.insert(QLatin1String(key), v);
    }
    for (const char* key : {"schemaDos", "baseRetour"})
        if (m_version.contains(QLatin1String(key)))
            answer.insert(QLatin1String(key), m_version.value(QLatin1String(key)));
    answer.insert(QStringLiteral("Erreurs"), ok());
    return answer;
}

// Stops at the first match and writes nothing, which makes it cheap enough to run on the children
// of earlier pages that only need counting.
bool SimulatorScenario::hasRecord(const Child& c, const Keep& keep) const {
    for (const Activity& a : c.activities)
        for (const Sub& s : a.subs)
            for (int r : s.records)
                if (keep(m_records[r]))
                    return true;
    return false;
}

// Does once per load the conversion that would otherwise be repeated for each request. A record is
// written as a whole element because it is either sent entire or left out; its owners are written
// as separate fields, because the list placed among them depends on the request. Changing any
// fields later without running this again would leave stale XML.
void SimulatorScenario::writeParts() {
    const SimulatorSchema& schema = SimulatorSchema::instance();
    for (Record& r : m_records) {
        QString text;
        schema.write(text, QStringLiteral("mbPointage"), QStringLiteral("mbPointage"), r.fields);
        r.element = text.toUtf8();
        // Kept for the server's life: without the room left by the conversion.
        r.element.squeeze();
    }
    for (Child& c : m_children) {
        c.written = schema.writeFields(QStringLiteral("mbPersonne"), c.fields);
        for (Activity& a : c.activities) {
            a.written = schema.writeFields(QStringLiteral("mbActivite"), a.fields);
            for (Sub& sub : a.subs)
                sub.written = schema.writeFields(sub.discipline ? QStringLiteral("mbDiscipline")
                                                                : QStringLiteral("mbElement"),
                                                 sub.fields);
        }
    }
}

// Expects a child for which hasRecord is true with the same filter: the person element and its
// activity list are not taken back, so another child would appear with an empty list.
void SimulatorScenario::appendChild(QByteArray& out, const Child& c, const Keep& keep) const {
    // Written in place: a sub-item or an activity without a kept record is
    // taken back out.
    const SimulatorSchema& schema = SimulatorSchema::instance();
    using Appender = SimulatorSchema::Appender;
    Appender person(out, "mbPersonne", c.written);
    // The list must stand at its place among the other fields, so the fields ahead of it are
    // written first.
    person.upTo(schema.fieldIndex(QStringLiteral("mbPersonne"), QStringLiteral("ListeActivites")));
    Appender activities(out, "ListeActivites");
    for (const Activity& a : c.activities) {
        // The size is noted before the element is opened, so truncating to it removes the opening
        // as well as whatever followed. The list and sub-item marks below work the same way.
        const qsizetype activityStart = out.size();
        bool any = false;
        Appender activity(out, "mbActivite", a.written);
        for (const bool discipline : {false, true}) {
            const QString listName =
                discipline ? QStringLiteral("ListeDisciplines") : QStringLiteral("ListeElements");
            const QString type = discipline ? QStringLiteral("mbDiscipline") : QStringLiteral("mbElement");
            const QByteArray element = type.toLatin1();
            const int recordsAt = schema.fieldIndex(type, QStringLiteral("ListePointages"));
            activity.upTo(schema.fieldIndex(QStringLiteral("mbActivite"), listName));
            const qsizetype listStart = out.size();
            const QByteArray listElement = listName.toLatin1();
            Appender list(out, listElement);
            bool listed = false;
            for (const Sub& s : a.subs) {
                // The sub-items share one list, so each pass picks out its own kind.
                if (s.discipline != discipline)
                    continue;
                const qsizetype subStart = out.size();
                Appender sub(out, element, s.written);
                sub.upTo(recordsAt);
                Appender records(out, "ListePointages");
                bool kept = false;
                for (int r : s.records)
                    if (keep(m_records[r])) {
                        out += m_records[r].element;
                        kept = true;
                    }
                if (!kept) {
                    // The records list and the sub-item both vanish with this cut, so neither is
                    // closed. Closing them would add end tags without a start.
                    out.truncate(subStart);
                    continue;
                }
                records.close();
                sub.close();
                listed = true;
            }
            if (listed)
                list.close();
            else
                out.truncate(listStart);
            // An activity stays if either of its two lists kept something; the second pass must
            // not erase the first one's result.
            any = any || listed;
        }
        if (any)
            activity.close();
        else
            out.truncate(activityStart);
    }
    activities.close();
    person.close();
}

// Writes its XML directly instead of going through a JSON answer. An unreadable requested date
// matches nothing, since loaded records have valid days, and a request without dates gives an
// empty list of people.
QByteArray SimulatorScenario::mobilePersonne(const QJsonObject& request) const {
    QSet<QDate> wanted;
    for (const QJsonValue& d : request.value(QStringLiteral("ListeDates")).toArray())
        wanted.insert(dayOf(d.toString()));
    const QList<Choice> choices = parents(request.value(QStringLiteral("CritereParent")));
    int pageSize = number(request, "TaillePage");
    if (pageSize <= 0)
        pageSize = kDefaultPageSize;
    // Pages count from 1; zero and negative numbers are read as the first page.
    const int page = std::max(1, number(request, "Page", 1));
    // Holds the dates and choices by reference, so it may only be used during this call.
    const Keep keep = [&](const Record& r) { return wanted.contains(r.day) && passes(r, choices); };

    // The children with a record kept, in the server's order; only those of
    // the page are written, the ones before it are merely counted.
    const SimulatorSchema& schema = SimulatorSchema::instance();
    const QString type = QStringLiteral("MobilePersonneResponse");
    const SimulatorSchema::WrittenFields fields = schema.writeFields(type, {{"Erreurs", ok()}});
    QByteArray out;
    SimulatorSchema::Appender result(out, "MobilePersonneResult", fields);
    result.upTo(schema.fieldIndex(type, QStringLiteral("ListePersonnes")));
    SimulatorSchema::Appender people(out, "ListePersonnes");
    // Page 3 with 50 per page gives first = 100: matching children 0 to 99 are counted, 100 to 149
    // are written, and the loop ends once 150 have been seen. The widening comes before the
    // multiplication so that a large page number does not overflow an int.
    const qsizetype first = static_cast<qsizetype>(page - 1) * pageSize;
    qsizetype listed = 0;
    for (const Child& c : m_children) {
        if (listed >= first + pageSize)
            break;
        if (!hasRecord(c, keep))
            continue;
        // The position is compared before it is increased, so it counts from 0 like first.
        if (listed++ >= first)
            appendChild(out, c, keep);
    }
    people.close();
    result.close();
    return out;
}

// Unknown people are skipped without an error. The Id runs on across people, from 1, so it is
// unique in the answer; a person requested twice gets the same lines again under new numbers.
QJsonObject SimulatorScenario::mobileInfoComplementaire(const QJsonObject& request) const {
    QJsonArray lines;
    int id = 1;
    for (const QJsonValue& pv : request.value(QStringLiteral("listePersonne")).toArray()) {
        const QString code = str(pv.toObject(), "CodePers");
        const Child* c = child(code);
        if (!c)
            continue;
        for (const QJsonValue& lv : c->infos) {
            QJsonObject line = lv.toObject();
            line.insert(QStringLiteral("CodePers"), code);
            line.insert(QStringLiteral("Id"), id++);
            lines.append(line);
        }
    }
    return QJsonObject{{"Erreurs", ok()}, {"listeInfosComp", lines}};
}

// Lists a criterion's values per day, from one of two sources: the values written in the scenario
// for that criterion, or else a count of the matching records. An unreadable start or end gives an
// empty list with a success code.
QJsonObject SimulatorScenario::mobileRestrictionDate(const QJsonObject& request) const {
    const QString code = str(request, "CodeCri");
    const QDate from = dayOf(str(request, "DateDebut"));
    const QDate to = dayOf(str(request, "DateFin"));
    QJsonArray out;
    if (!from.isValid() || !to.isValid())
        return QJsonObject{{"ListeRestrictionsDate", out}, {"Erreurs", ok()}};

    bool explicitValues = false;
    for (const QJsonValue& v : m_valuesPerDay) {
        const QJsonObject value = v.toObject();
        if (str(value, "CodeCri") != code)
            continue;
        // Set before the day is tested: once the scenario states values for a criterion, a period
        // outside them gives an empty list and never falls back to counting. The parent criteria
        // are not applied to these stated values.
        explicitValues = true;
        const QDate day = dayOf(str(value, "DateSel"));
        if (day < from || day > to)
            continue;
        QJsonObject item = value;
        fill(item, QStringLiteral("CodeRestriEdi"), value.value("CodeRestri"));
        out.append(item);
    }
    if (explicitValues)
        return QJsonObject{{"ListeRestrictionsDate", out}, {"Erreurs", ok()}};

    // A criterion the scenario does not declare can still be counted, using its code alone.
    QJsonObject criterion{{"CodeCritere", code}};
    for (const QJsonValue& v : m_criteria)
        if (str(v.toObject(), "CodeCritere") == code)
            criterion = v.toObject();
    // The order and kind come from the criterion's full list of values, so a value keeps the same
    // order number whatever the period. A value found in a record but absent from a stated list
    // gets order 0 and an empty kind.
    QHash<QString, QJsonObject> known;
    for (const QJsonValue& v : criterionValues(criterion))
        known.insert(str(v.toObject(), "CodeRestri"), v.toObject());

    const QList<Choice> choices = parents(request.value(QStringLiteral("CritereParent")));
    // The key gives the output its order, by day and then by code. The label is part of it, so one
    // code under two labels gives two lines.
    QMap<std::tuple<QDate, QString, QString>, int> totals;
    for (const Record& r : m_records) {
        if (r.day < from || r.day > to || !passes(r, choices))
            continue;
        const auto [value, label] = valueOf(code, r);
        // Counts records, not children: a child with two records of the same value on one day adds
        // 2.
        ++totals[{r.day, value, label}];
    }
    for (auto it = totals.begin(); it != totals.end(); ++it) {
        const auto& [day, value, label] = it.key();
        const QJsonObject k = known.value(value);
        out.append(
            QJsonObject{{"CodeCri", code},
                        {"CodeRestri", value},
                        {"CodeRestriEdi", k.contains("CodeRestriEdi") ? k.value("CodeRestriEdi") : value},
                        {"LibelleRestri", label},
                        {"TypePtg", k.value("TypePtg").toString()},
                        {"ordre", k.value("ordre").toInt()},
                        {"DateSel", day.toString(Qt::ISODate)},
                        {"total", it.value()}});
    }
    return QJsonObject{{"ListeRestrictionsDate", out}, {"Erreurs", ok()}};
}

// Counts the children present on each day, both ends included. Days without a matching record are
// left out instead of being sent as 0, and an unreadable or overlong period gives an empty list
// with a success code.
QJsonObject SimulatorScenario::totalJour(const QJsonObject& request) const {
    const QDate from = dayOf(str(request, "DateDebut"));
    const QDate to = dayOf(str(request, "DateFin"));
    QJsonArray out;
    if (from.isValid() && to.isValid() && from.daysTo(to) <= kLongestPeriod) {
        const QList<Choice> choices = parents(request.value(QStringLiteral("CritereParent")));
        // Child indexes are kept in a set so that a child with three records on one day counts
        // once.
        QMap<QDate, QSet<int>> children;
        for (const Record& r : m_records)
            if (r.day >= from && r.day <= to && passes(r, choices))
                children[r.day].insert(r.child);
        for (auto it = children.begin(); it != children.end(); ++it)
            out.append(QJsonObject{{"aDate", it.key().toString(Qt::ISODate)},
                                   {"total", static_cast<int>(it.value().size())}});
    }
    return QJsonObject{{"ListeDates", out}, {"Erreurs", ok()}};
}

// Sorts the received records into processed and refused ones without storing them, so the loaded
// scenario stays as it was and the same request gets the same answer again.
QJsonObject SimulatorScenario::traitePointages(const QJsonObject& request) const {
    int processed = 0;
    QJsonArray refused;
    for (const QJsonValue& pv : request.value(QStringLiteral("Pointage")).toArray()) {
        const QJsonObject p = pv.toObject();
        const QString person = str(p, "NumeroIndividu");
        const Child* c = child(person);
        QString why;
        if (!c)
            why = QStringLiteral("Individu inconnu");
        // The first matching rule decides, and an unknown person is refused before any rule is
        // looked at.
        for (const QJsonValue& rv : m_rejections) {
            const QJsonObject rule = rv.toObject();
            if (!why.isEmpty())
                break;
            if (str(rule, "NumeroIndividu") != person)
                continue;
            // A rule without an activity applies to all of the person's records; one with an
            // activity only to that activity's.
            if (rule.contains(QStringLiteral("CodeActivite")) &&
                str(rule, "CodeActivite") != str(p, "CodeActivite"))
                continue;
            why = str(rule, "LibelleErreur");
            if (why.isEmpty())
                why = QStringLiteral("Pointage refusé");
        }
        if (why.isEmpty()) {
            ++processed;
            continue;
        }
        QJsonObject error{{"DatePointage", str(p, "DatePointage")},
                          {"HeurePointage", str(p, "HeurePointage")},
                          {"LibelleErreur", why}};
        // An unknown person has no names or labels to report, so only the date, the time and the
        // reason are sent.
        if (c) {
            error.insert(QStringLiteral("NomIndividu"), str(c->fields, "Nom"));
            error.insert(QStringLiteral("PrenomIndividu"), str(c->fields, "Prenom"));
            error.insert(QStringLiteral("NumeroDossier"), str(c->fields, "NumDossier"));
            for (const Activity& a : c->activities) {
                if (str(a.fields, "CodeActi") != str(p, "CodeActivite"))
                    continue;
                error.insert(QStringLiteral("LibelleActivite"), str(a.fields, "LibelleActi"));
                // A record that names a discipline is described by it, even if it also carries an
                // element code.
                const QString sub =
                    str(p, "CodeDiscipline").isEmpty() ? str(p, "CodeElement") : str(p, "CodeDiscipline");
                for (const Sub& s : a.subs)
                    if (str(s.fields, s.discipline ? "CodeDiscipline" : "CodeElement") == sub)
                        error.insert(QStringLiteral("LibelleElement"),
                                     str(s.fields, s.discipline ? "LibelleDisc" : "LibelleElem"));
            }
        }
        refused.append(error);
    }
    // The call as a whole succeeds even when records are refused. The refusals are told only by
    // the list and by a count lower than the number sent.
    return QJsonObject{{"CodeRetour", "0"},
                       {"LibelleErreur", ""},
                       {"NombrePointagesTraites", processed},
                       {"ErreursTraitementPointages", refused}};
}

// MobilePersonne has no branch here because resultOf writes it directly. It and unknown names give
// an empty object.
QJsonObject SimulatorScenario::answer(const QString& operation, const QJsonObject& request) const {
    if (operation == QLatin1String("MobileParametre"))
        return mobileParametre(request);
    if (operation == QLatin1String("MobileMAJ"))
        return mobileMaj(request);
    if (operation == QLatin1String("MobileInfoComplementaire"))
        return mobileInfoComplementaire(request);
    if (operation == QLatin1String("MobileRestrictionDate"))
        return mobileRestrictionDate(request);
    if (operation == QLatin1String("TotalJour"))
        return totalJour(request);
    if (operation == QLatin1String("TraitePointages"))
        return traitePointages(request);
    return {};
}

// The operation must be one the schema knows, since the schema supplies both the name of the
// result element and the type that governs how the answer is written.
QByteArray SimulatorScenario::written(const QString& operation, const QJsonObject& answer) {
    const SimulatorSchema& schema = SimulatorSchema::instance();
    const SimulatorSchema::Operation* op = schema.operation(operation);
    QString out;
    schema.write(out, op->resultElement(), op->responseType, answer);
    return out.toUtf8();
}

// The single way to an operation's XML. The list of people takes its own path, built from the
// pieces prepared at load; the rest go through JSON and the schema.
QByteArray SimulatorScenario::resultOf(const QString& operation, const QJsonObject& request) const {
    if (operation == QLatin1String("MobilePersonne"))
        return mobilePersonne(request);
    return written(operation, answer(operation, request));
}

bool SimulatorScenario::documentRequested(const QUrlQuery& form, const QString& query) const {
    const QJsonObject sup = m_version.value(QStringLiteral("VersionSup")).toObject();
    // When the scenario states the query text, it must match exactly, including the order and
    // encoding of its fields, and the separate fields are not looked at.
    if (sup.contains(QStringLiteral("ComplementUrlRecupDoc")))
        return query == str(sup, "ComplementUrlRecupDoc");
    const QString base = str(m_version, "baseRetour");
    auto field = [&](const char* name) {
        return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    // The same base value is expected under two names. A field missing from the form reads as
    // empty, so it matches when the scenario does not give that value either.
    return field("Connexion") == base && field("base") == base &&
           field("schemaDos") == str(m_version, "schemaDos") && field("Dossier") == str(sup, "DosGED") &&
           field("Piece") == str(sup, "NumDocGED");
}
