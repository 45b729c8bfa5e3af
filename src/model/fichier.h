#pragma once

#include "model/model.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

// One day of attendance records as the day lists show it: the day, its
// counts, its state with the state's icon, and the two texts of a list row.
// The lists redraw a row when one of its fields changes ("propertyChange").
class fichier : public model {
public:
    // Offered by the server, no local records.
    static constexpr int ETAT_ATTENTE_CHARGEMENT = 0;
    // Loaded and open for entry, nothing to unload.
    static constexpr int ETAT_POINTAGE = 1;
    // Records wait to be unloaded.
    static constexpr int ETAT_DECHARGEMENT = 2;
    // At least one record is finished: the day is read-only.
    static constexpr int ETAT_TERMINE = 3;

    // The state icons, as resource paths.
    static inline const QString imgAttenteChargement =
        QStringLiteral(":/assets/fichier_attente_chargement.svg");
    static inline const QString imgPointage = QStringLiteral(":/assets/fichier_pointage.svg");
    static inline const QString imgDechargement = QStringLiteral(":/assets/fichier_dechargement.svg");
    static inline const QString imgTermine = QStringLiteral(":/assets/fichier_termine.svg");

    // Contexts of the day lists.
    static inline const QString CONTEXTE_POINTAGE = QStringLiteral("pointage");
    static inline const QString CONTEXTE_DECHARGEMENT = QStringLiteral("dechargement");
    static inline const QString CONTEXTE_CHARGEMENT = QStringLiteral("chargement");

    fichier();

    int etat() const { return m_etat; }
    void setEtat(int value);
    const QDateTime& aDate() const { return m_aDate; }
    void setADate(const QDateTime& value);
    // The day's time value in milliseconds since 1970 UTC, the sort key of
    // the lists; 0 without a day.
    qint64 aDate_Time() const { return m_aDate.isValid() ? m_aDate.toMSecsSinceEpoch() : 0; }
    int total() const { return m_total; }
    void setTotal(int value);
    const QVariantList& listEnfants() const { return m_listEnfants; }
    void setListEnfants(const QVariantList& value);
    bool selected() const { return m_selected; }
    void setSelected(bool value);
    const QString& label() const { return m_label; }
    void setLabel(const QString& value);
    const QString& info() const { return m_info; }
    void setInfo(const QString& value);
    bool Termine() const { return m_Termine; }
    void setTermine(bool value);
    const QString& infoDechargement() const { return m_infoDechargement; }
    void setInfoDechargement(const QString& value);
    const QString& icon() const { return m_icon; }
    void setIconPath(const QString& value);
    int nbCharg() const { return m_nbCharg; }
    void setNbCharg(int value);
    int nbDecharg() const { return m_nbDecharg; }
    void setNbDecharg(int value);
    int nbPtg() const { return m_nbPtg; }
    void setNbPtg(int value);

    // The icon of the current state; a value outside the four states keeps
    // the icon it had.
    void setIcon();
    // The day as a French long date, and the second line for the context:
    // the records to unload over the total for "pointage" and
    // "dechargement", the children announced for "chargement". Any other
    // context leaves the second line as it was.
    void SetLabel(const QString& context);

private:
    int m_etat = ETAT_ATTENTE_CHARGEMENT;
    QDateTime m_aDate;
    int m_total = 0;
    QVariantList m_listEnfants;
    bool m_selected = false;
    QString m_label;
    QString m_info;
    bool m_Termine = false;
    QString m_infoDechargement;
    QString m_icon;
    int m_nbCharg = 0;
    int m_nbDecharg = 0;
    int m_nbPtg = 0;
};
