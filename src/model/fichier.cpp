/*
 * Holds a day's state, counts and list texts, and announces changes field by field. Nothing
 * derived follows by itself: after setEtat the icon needs setIcon, and after setADate or setTotal
 * the row texts need SetLabel. That method, with a capital S, composes both texts, while setLabel
 * stores just the one it is given.
 */
#include "model/fichier.h"

#include "events/PropertyChangeEvent.h"
#include "handler/pointageHandler.h"
#include "utils/dateutils/DateUtils.h"

// Matches the initial state ETAT_ATTENTE_CHARGEMENT, so a new day shows the right icon before
// setIcon is called.
fichier::fichier() : m_icon(imgAttenteChargement) {}

void fichier::setEtat(int value) {
    PropertyChangeEvent::change(*this, m_etat, value, QStringLiteral("etat"));
}
void fichier::setADate(const QDateTime& value) {
    PropertyChangeEvent::change(*this, m_aDate, value, QStringLiteral("aDate"));
}
void fichier::setTotal(int value) {
    PropertyChangeEvent::change(*this, m_total, value, QStringLiteral("total"));
}
void fichier::setListEnfants(const QVariantList& value) {
    PropertyChangeEvent::change(*this, m_listEnfants, value, QStringLiteral("listEnfants"));
}
void fichier::setSelected(bool value) {
    PropertyChangeEvent::change(*this, m_selected, value, QStringLiteral("selected"));
}
void fichier::setLabel(const QString& value) {
    PropertyChangeEvent::change(*this, m_label, value, QStringLiteral("label"));
}
void fichier::setInfo(const QString& value) {
    PropertyChangeEvent::change(*this, m_info, value, QStringLiteral("info"));
}
void fichier::setTermine(bool value) {
    PropertyChangeEvent::change(*this, m_Termine, value, QStringLiteral("Termine"));
}
void fichier::setInfoDechargement(const QString& value) {
    PropertyChangeEvent::change(*this, m_infoDechargement, value, QStringLiteral("infoDechargement"));
}
void fichier::setIconPath(const QString& value) {
    PropertyChangeEvent::change(*this, m_icon, value, QStringLiteral("icon"));
}
void fichier::setNbCharg(int value) {
    PropertyChangeEvent::change(*this, m_nbCharg, value, QStringLiteral("nbCharg"));
}
void fichier::setNbDecharg(int value) {
    PropertyChangeEvent::change(*this, m_nbDecharg, value, QStringLiteral("nbDecharg"));
}
void fichier::setNbPtg(int value) {
    PropertyChangeEvent::change(*this, m_nbPtg, value, QStringLiteral("nbPtg"));
}

// Goes through setIconPath so that the new icon is announced under the name "icon".
void fichier::setIcon() {
    switch (m_etat) {
    case ETAT_ATTENTE_CHARGEMENT:
        setIconPath(imgAttenteChargement);
        break;
    case ETAT_POINTAGE:
        setIconPath(imgPointage);
        break;
    case ETAT_DECHARGEMENT:
        setIconPath(imgDechargement);
        break;
    case ETAT_TERMINE:
        setIconPath(imgTermine);
        break;
    default:
        break;
    }
}

// The first text is refreshed for any context, even one that leaves the second alone. With 3
// records to unload and a total of 12, "pointage" gives "3/12 pointage(s)"; "chargement" gives "12
// enfant(s)" without querying the store.
void fichier::SetLabel(const QString& context) {
    setLabel(DateUtils::DateToString(m_aDate));
    const QString total = QString::number(m_total);
    if (context == CONTEXTE_CHARGEMENT) {
        setInfo(total + QStringLiteral(" enfant(s)"));
        return;
    }
    if (context != CONTEXTE_POINTAGE && context != CONTEXTE_DECHARGEMENT)
        return;
    pointageHandler store;
    // Converted to local time before the day is taken: at UTC+1, local midnight is 23:00 UTC of
    // the previous day, whose date would count the wrong records.
    const QString pending = QString::number(store.getNbrPointagesADecharger(m_aDate.toLocalTime().date()));
    setInfo(pending + QStringLiteral("/") + total +
            (context == CONTEXTE_POINTAGE ? QStringLiteral(" pointage(s)")
                                          : QStringLiteral(" pointage(s) à décharger")));
}
