/*
 * Holds one attendance record and converts it to and from the service's fields. The moment exists
 * three times, as a full date and as separate day and time texts, and the direction decides which
 * leads: on the tablet setDateComplete derives the texts from the date, whereas fromSoap takes all
 * three from the node. toSoap writes whatever the fields hold and derives nothing.
 */
#include "model/WebServices/Pointage.h"

#include "platform/SoapNode.h"

// Both texts come from the same local conversion, so they agree across midnight: at UTC+1,
// 23:30:00 UTC on 31 January 2024 gives "01/02/2024" and "00:30:00". An invalid date empties both.
// Texts set by hand must be set after this call, which overwrites them.
void Pointage::setDateComplete(const QDateTime& value) {
    m_DateComplete = value;
    const QDateTime local = value.toLocalTime();
    m_DatePointage = value.isValid() ? local.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    m_HeurePointage = value.isValid() ? local.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QVariantMap Pointage::toSoap() const {
    QVariantMap m;
    m.insert(QStringLiteral("DatePointage"), m_DatePointage);
    // An invalid date leaves its key out of the map, while the two texts are inserted even when
    // empty.
    if (m_DateComplete.isValid())
        m.insert(QStringLiteral("DateComplete"), m_DateComplete);
    m.insert(QStringLiteral("HeurePointage"), m_HeurePointage);
    m.insert(QStringLiteral("NumeroIndividu"), NumeroIndividu);
    m.insert(QStringLiteral("TypeIndividu"), TypeIndividu);
    m.insert(QStringLiteral("CodeBarre"), CodeBarre);
    m.insert(QStringLiteral("NumeroInscription"), NumeroInscription);
    m.insert(QStringLiteral("CodeActivite"), CodeActivite);
    m.insert(QStringLiteral("CodeActiviteUtilisateur"), CodeActiviteUtilisateur);
    m.insert(QStringLiteral("CodeElement"), CodeElement);
    // Map keys are case-sensitive: this one and CodeDisciplineutilisateur have a small "u", unlike
    // CodeActiviteUtilisateur, and fromSoap reads the same spellings.
    m.insert(QStringLiteral("CodeElementutilisateur"), CodeElementutilisateur);
    m.insert(QStringLiteral("CodeDiscipline"), CodeDiscipline);
    m.insert(QStringLiteral("CodeDisciplineutilisateur"), CodeDisciplineutilisateur);
    m.insert(QStringLiteral("CodeCreneau"), CodeCreneau);
    m.insert(QStringLiteral("CodeIndividuCVQ"), CodeIndividuCVQ);
    m.insert(QStringLiteral("NombreUnitesDixMiliemes"), NombreUnitesDixMiliemes);
    m.insert(QStringLiteral("HeureDebut"), HeureDebut);
    m.insert(QStringLiteral("HeureFin"), HeureFin);
    m.insert(QStringLiteral("IdentifiantPointage"), IdentifiantPointage);
    m.insert(QStringLiteral("IndicPresenceAbsence"), IndicPresenceAbsence);
    m.insert(QStringLiteral("CodeTarif"), CodeTarif);
    return m;
}

Pointage Pointage::fromSoap(const SoapNode& node) {
    Pointage p;
    // Assigned directly, since setDateComplete would compute the two texts from the tablet's time
    // zone.
    p.m_DateComplete = node.toDateTime(QStringLiteral("DateComplete"));
    // The server's own text forms, as it sent them.
    p.m_DatePointage = node.text(QStringLiteral("DatePointage"));
    p.m_HeurePointage = node.text(QStringLiteral("HeurePointage"));
    p.NumeroIndividu = node.text(QStringLiteral("NumeroIndividu"));
    p.TypeIndividu = node.text(QStringLiteral("TypeIndividu"));
    p.CodeBarre = node.text(QStringLiteral("CodeBarre"));
    p.NumeroInscription = node.text(QStringLiteral("NumeroInscription"));
    p.CodeActivite = node.text(QStringLiteral("CodeActivite"));
    p.CodeActiviteUtilisateur = node.text(QStringLiteral("CodeActiviteUtilisateur"));
    p.CodeElement = node.text(QStringLiteral("CodeElement"));
    p.CodeElementutilisateur = node.text(QStringLiteral("CodeElementutilisateur"));
    p.CodeDiscipline = node.text(QStringLiteral("CodeDiscipline"));
    p.CodeDisciplineutilisateur = node.text(QStringLiteral("CodeDisciplineutilisateur"));
    p.CodeCreneau = node.toInt(QStringLiteral("CodeCreneau"));
    p.CodeIndividuCVQ = node.text(QStringLiteral("CodeIndividuCVQ"));
    p.NombreUnitesDixMiliemes = node.text(QStringLiteral("NombreUnitesDixMiliemes"));
    // Stays an hour number, not minutes: 8:30 is 830.
    p.HeureDebut = node.toInt(QStringLiteral("HeureDebut"));
    p.HeureFin = node.toInt(QStringLiteral("HeureFin"));
    p.IdentifiantPointage = node.text(QStringLiteral("IdentifiantPointage"));
    p.IndicPresenceAbsence = node.text(QStringLiteral("IndicPresenceAbsence"));
    p.CodeTarif = node.text(QStringLiteral("CodeTarif"));
    return p;
}
