/*
 * Fills the application's local database with generated children, so that a benchmark can start
 * from known data without a server. The builders nest XML strings from the inside out: records go
 * into sub-items, sub-items into activities, activities into one mbPersonne element per child.
 * storePeople then parses one child at a time and passes its root to personneHandler, inside a
 * single transaction on the shared connection. isolate has to run before the application object
 * exists and before a handler opens the database, because it works by changing environment
 * variables that are read at those moments.
 */
#pragma once

// The day the benchmarks read: 1,000 children with 2 activities each (one of
// elements, one of disciplines) and 3 sub-items per activity, each with its
// record, written through the people store as a load writes them.

#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "platform/SqlConnection.h"
#include "platform/XmlTreeBuilder.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace BenchDay {
// Everything the run writes (database, logs, settings) goes to that folder.
inline bool isolate(const QTemporaryDir& folder) {
    // A temporary folder that could not be created ends the call before a variable is changed, so
    // the caller must stop on false or the run would use the real user folders.
    if (!folder.isValid())
        return false;
    // Each variable gets a subfolder that bears its own name, so HOME becomes the folder's path
    // followed by /HOME. The subfolders are not created here.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QString(folder.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    // A platform the caller has already chosen is kept. Qt reads this variable when the
    // application object is constructed, so setting it later would have no effect.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

inline constexpr int kChildren = 1000;
inline constexpr int kSubItems = 3;
// Lies inside the 2030-03-01 to 2030-06-30 span that child gives its activities.
inline const QDate kDay(2030, 3, 5);

inline QTextStream& out() {
    // The static of an inline function is one object for the whole program. The stream buffers, so
    // text appears once it is flushed, as Qt::endl does.
    static QTextStream stream(stdout);
    return stream;
}

// The two-argument arg replaces both places in one pass, so a "%1" inside the value stays as it
// is. The value is not escaped: callers pass text free of XML markup characters.
inline QString field(const QString& name, const QString& value) {
    return QStringLiteral("<%1>%2</%1>").arg(name, value);
}

// A record belongs either to an element or to a discipline: the caller passes an empty string for
// the other one, which still yields its tag with no content. The day is written as midnight, for
// example 2030-03-05T00:00:00.
inline QString record(const QString& pers, const QString& acti, const QString& element, const QString& disc,
                      int creneau, const QDate& day = kDay) {
    return QStringLiteral("<mbPointage>") + field("CodePers", pers) + field("CodeActi", acti) +
           field("CodeElement", element) + field("CodeDiscipline", disc) +
           field("CodeCreneau", QString::number(creneau)) +
           field("Jour", day.toString(Qt::ISODate) + QStringLiteral("T00:00:00")) + field("Valeur", "") +
           field("NumeroDossier", "D-" + pers) + field("IndicateurPrevu", "P") +
           field("IndicateurReel", "P") + field("Heudeb", "830") + field("Heufin", "1130") +
           field("Lsheudeb", "830") + field("Lsheufin", "1130") + field("CodeGroupe", "G1") +
           field("LibelleGroupe", "Groupe 1") + QStringLiteral("</mbPointage>");
}

// One child of a people answer: activity A1 of three elements, activity A2 of
// three disciplines in slot 1, each sub-item with its record of the day.
inline QString child(int i) {
    // Padding to four digits gives P0000 to P0999 for the 1,000 children, so the codes are unique
    // and sort in the order of i.
    const QString pers = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
    QString elements, disciplines;
    // One pass builds both lists: s = 2 gives element E2 and discipline D2, both with ordre 2.
    // Element records take slot 0 and discipline records slot 1.
    for (int s = 1; s <= kSubItems; ++s) {
        const QString e = QStringLiteral("E%1").arg(s), d = QStringLiteral("D%1").arg(s);
        elements += QStringLiteral("<mbElement>") + field("CodePers", pers) + field("CodeActi", "A1") +
                    field("CodeElement", e) + field("LibelleElem", "Element " + e) + field("TypePtg", "N") +
                    field("ordre", QString::number(s)) + QStringLiteral("<ListePointages>") +
                    record(pers, "A1", e, "", 0) + QStringLiteral("</ListePointages></mbElement>");
        disciplines += QStringLiteral("<mbDiscipline>") + field("CodePers", pers) + field("CodeActi", "A2") +
                       field("CodeDiscipline", d) + field("LibelleDisc", "Discipline " + d) +
                       field("TypePtg", "N") + field("ordre", QString::number(s)) +
                       QStringLiteral("<ListePointages>") + record(pers, "A2", "", d, 1) +
                       QStringLiteral("</ListePointages></mbDiscipline>");
    }
    // items arrives already wrapped in its ListeElements or ListeDisciplines tag, so one builder
    // serves both kinds of activity.
    auto activity = [&](const QString& acti, int ordre, int isTap, const QString& items) {
        return QStringLiteral("<mbActivite>") + field("CodePers", pers) + field("CodeActi", acti) +
               field("CodeActiEdi", acti) + field("LibelleActi", "Activite " + acti) +
               field("DateDebut", "2030-03-01T00:00:00") + field("DateFin", "2030-06-30T00:00:00") +
               field("TypePtg", "P") + field("IsTap", QString::number(isTap)) +
               field("ordre", QString::number(ordre)) + field("CodeGroupe", "G1") +
               field("LibelleGroupe", "Groupe 1") + items + QStringLiteral("</mbActivite>");
    };
    // Surnames repeat every 97 children: 0, 97 and 194 are all NOM000. CodePers and the first name
    // tell them apart.
    return QStringLiteral("<mbPersonne>") + field("CodePers", pers) +
           field("Nom", QStringLiteral("NOM%1").arg(i % 97, 3, 10, QLatin1Char('0'))) +
           field("Prenom", QStringLiteral("Prenom%1").arg(i)) + field("Sexe", i % 2 ? "F" : "M") +
           field("Age", "8") + field("NumDossier", "D-" + pers) + field("TypeIns", "A") +
           QStringLiteral("<ListeActivites>") +
           activity("A1", 1, 0,
                    QStringLiteral("<ListeElements>") + elements + QStringLiteral("</ListeElements>")) +
           activity("A2", 2, 1,
                    QStringLiteral("<ListeDisciplines>") + disciplines +
                        QStringLiteral("</ListeDisciplines>")) +
           QStringLiteral("</ListeActivites></mbPersonne>");
}

// The period of the load benchmark: 1,000 children with 3 activities of 3
// elements each over 5 days, 45,000 attendance records.
inline constexpr int kPeriodActivities = 3;
inline constexpr int kPeriodElements = 3;
inline const QDate kPeriodFirstDay(2030, 3, 4);
inline constexpr int kPeriodDays = 5;
// 1,000 x 3 x 3 x 5 = 45,000. The load benchmark compares the number of stored rows with this
// product, so it has to follow from the same constants as the data.
inline constexpr int kPeriodRecords = kChildren * kPeriodActivities * kPeriodElements * kPeriodDays;

inline QString periodChildCode(int i) {
    // The same form as the codes of the load benchmark's scenario, for example C0007 for 7.
    return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
}
inline QString periodActivityCode(int a) {
    return QStringLiteral("ACT%1").arg(a);
}

// The i-th child of the period as a people answer holds it: activities ACT1
// to ACT3, each of elements E1 to E3 with a record per day.
inline QString periodChild(int i) {
    const QString pers = periodChildCode(i);
    QString activities;
    // Activities and elements count from 1 because the number is part of their code and their
    // ordre, whereas days count from 0 as offsets from the first day: 0 to 4 gives 2030-03-04 to
    // 2030-03-08.
    for (int a = 1; a <= kPeriodActivities; ++a) {
        const QString acti = periodActivityCode(a);
        QString elements;
        for (int e = 1; e <= kPeriodElements; ++e) {
            const QString code = QStringLiteral("E%1").arg(e);
            QString records;
            for (int d = 0; d < kPeriodDays; ++d)
                records += record(pers, acti, code, "", 0, kPeriodFirstDay.addDays(d));
            elements += QStringLiteral("<mbElement>") + field("CodePers", pers) + field("CodeActi", acti) +
                        field("CodeElement", code) + field("LibelleElem", "Element " + code) +
                        field("TypePtg", "N") + field("ordre", QString::number(e)) +
                        QStringLiteral("<ListePointages>") + records +
                        QStringLiteral("</ListePointages></mbElement>");
        }
        // The group depends on the child and not on the activity: odd children are in PET and even
        // ones in GRA for all their activities.
        activities += QStringLiteral("<mbActivite>") + field("CodePers", pers) + field("CodeActi", acti) +
                      field("CodeActiEdi", acti) + field("LibelleActi", "Activite " + acti) +
                      field("DateDebut", "2030-01-01T00:00:00") + field("DateFin", "2030-06-30T00:00:00") +
                      field("TypePtg", "P") + field("IsTap", "0") + field("ordre", QString::number(a)) +
                      field("CodeGroupe", i % 2 ? "PET" : "GRA") + field("LibelleGroupe", "Groupe") +
                      QStringLiteral("<ListeElements>") + elements +
                      QStringLiteral("</ListeElements></mbActivite>");
    }
    // Unlike in child, the surname number is not padded, so child 5 is NOM5 and sorts after NOM10
    // as text.
    return QStringLiteral("<mbPersonne>") + field("CodePers", pers) +
           field("Nom", QStringLiteral("NOM%1").arg(i % 97)) +
           field("Prenom", QStringLiteral("Prenom%1").arg(i)) + field("Sexe", i % 2 ? "F" : "M") +
           field("Age", "8") + field("NumDossier", "F" + pers) + field("TypeIns", "ENF") +
           QStringLiteral("<ListeActivites>") + activities + QStringLiteral("</ListeActivites></mbPersonne>");
}

// Writes count children of a people answer (childXml(i) is the i-th one's
// mbPersonne element) in one transaction, as a load's page does.
inline bool storePeople(int count, const std::function<QString(int)>& childXml) {
    // The home screen's order of construction.
    personneHandler people;
    // These four are not called below. They are constructed in this order before the transaction
    // begins and live until the function returns.
    activiteHandler activities;
    elementHandler elements;
    disciplineHandler disciplines;
    pointageHandler records;
    SqlConnection* connection = sqlHandler::getInstance()->sqlConnection();
    if (!connection->begin())
        return false;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        // Each child is parsed as a document of its own, so one tree at a time is in memory
        // however large count is.
        const std::shared_ptr<const XmlTree> doc = XmlTreeBuilder::parse(childXml(i).toUtf8(), {});
        if (!doc)
            return false;
        // The first child the store refuses ends the loop through ok.
        ok = people.setXmlPersonne(doc->root(), false, false, false);
    }
    // The commit stands first so that it runs even when a child was refused: the children written
    // before it are kept and the transaction is closed, while the result is still false.
    return connection->commit() && ok;
}

inline bool buildDay() {
    return storePeople(kChildren, child);
}
} // namespace BenchDay
