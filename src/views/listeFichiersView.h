#pragma once

#include "comps/ptgListeView.h"
#include "model/WebServices/ErreursTraitementPointages.h"
#include "model/critere.h"
#include "model/fichier.h"
#include "platform/widgets/ViewFactory.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class PooledList;
class CalloutButton;
class QPushButton;
class parametreHandler;
class pointageHandler;
class popupInfo;
class totalJourHandler;
class personneHandler;
class infosCompHandler;
class dechargementHandler;
class Event;

// The list of days to work on, in one of three contexts: the local days to
// take attendance on ("pointage", one day chosen, finished days kept apart
// behind a menu that also deletes days), the days of a load period as the
// server counts them ("chargement") and the days whose records wait to be
// unloaded ("dechargement"). The screen lists, chooses, deletes and counts;
// the load and the unloading of the chosen days start from its next button.
// It keeps nothing in its screen data: each creation builds the list anew.
class listeFichiersView : public ptgListeView {
    Q_OBJECT
public:
    static constexpr int NORMAL = 1;
    static constexpr int TERMINE_OUI = 2;
    static constexpr int TERMINE_NON = 3;

    static inline const QString QUESTION_ECRASEMENT =
        QStringLiteral("Attention des pointages n'ont pas été déchargés, ils vont être écrasés.");
    static inline const QString REFUS_TERMINE = QStringLiteral(
        "Attention, des pointages ont été marqué comme \"terminés\" pour cette date. Veuillez les supprimer "
        "manuellement avant de procéder à leur chargement.");
    static inline const QString QUESTION_SUPPRESSION = QStringLiteral(
        "Attention ce fichier contient des pointages en attentes de déchargement.\nEtes-vous sûr "
        "de vouloir les supprimer ? ");
    static inline const QString ECHEC_SUPPRESSION = QStringLiteral("Le fichier n'a pas pu être supprimé.");
    static inline const QString ECHEC_SUPPRESSIONS =
        QStringLiteral("Les fichiers n'ont pas pu être supprimés.");
    static inline const QString ECHEC_CHARGEMENT = QStringLiteral(
        "Les pointages des journées choisies n'ont pas pu être supprimés : chargement annulé.");
    static inline const QString ERREUR_TIMEOUT = QStringLiteral(
        "Erreur de TimeOut au niveau du web service. Veuillez régler la taille des pages dans les options.");
    static inline const QString EN_ATTENTE = QStringLiteral("En attente des données ...");
    static inline const QString INTERRUPTION_DECHARGEMENT =
        QStringLiteral("Le déchargement a été interrompu : les pointages non envoyés restent à décharger.");
    static inline const QString AFFICHER = QStringLiteral("Afficher les fichiers terminés");
    static inline const QString MASQUER = QStringLiteral("Masquer les fichiers terminés");
    static inline const QString SUPPRIMER = QStringLiteral("Supprimer le fichier selectionné");
    static inline const QString SUPPRIMER_TOUS = QStringLiteral(" Supprimer tous les fichiers terminés ");

    explicit listeFichiersView(QWidget* parent = nullptr);
    ~listeFichiersView() override;

    QString contxt;
    QDateTime debut;
    QDateTime fin;
    std::shared_ptr<CritereList> listParents;

    QList<std::shared_ptr<fichier>> _fichiers;
    QList<std::shared_ptr<fichier>> _fichiersTermines;
    bool afficher = false;
    int lineHeight = 65;
    // The list's current day: the row tapped last, or the preselected day.
    std::shared_ptr<fichier> currentDay;

    PooledList* lstFichiers;
    // The menu of the attendance context and its entries.
    CalloutButton* callOutBot = nullptr;
    QPushButton* btnSupprimer = nullptr;
    QPushButton* btnAfficher = nullptr;
    QPushButton* btnSupprimerTous = nullptr;
    // The question or message open, if any.
    QPointer<popupInfo> message;

    // A load of the chosen days: their dates as sent (shifted for the time
    // zone) and when it started.
    QList<QDateTime> DateRef;
    QDateTime startTiming;

    // An unloading run: its days, the day being sent, the records sent, the
    // server's rejections of this run, and the answer for every later day
    // (kept for the screen's life).
    QList<std::shared_ptr<fichier>> listFileSelect;
    int nbFichierDech = 0;
    int nbPointageADech = 0;
    QList<ErreursTraitementPointages> erreursDech;
    int paramDech = NORMAL;

    // The tick image of a day's row.
    QPixmap getDecorator(const fichier& day) const;

    void myList_clickHandler(int index);
    void rowTapped(int index) override { myList_clickHandler(index); }
    void selAll_click() override;
    void onSuppClick();
    void onAffClick();
    void suppAll();
    void gotoNextView() override;
    // The screen after a completed load, with its data in the bar.
    ViewFactory goToNextPage();
    void handleSwipe(int offsetX) override;

protected:
    void creationComplete() override;

    std::unique_ptr<pointageHandler> ptgHandler;
    std::unique_ptr<parametreHandler> paramHandler;
    std::unique_ptr<totalJourHandler> totalHandler;
    // New for every load, so that a load stopped by a first fault leaves no
    // listener behind for the next press.
    std::unique_ptr<personneHandler> persHandler;
    std::unique_ptr<infosCompHandler> infosHandler;
    std::unique_ptr<dechargementHandler> dechHandler;

private:
    // The load of the chosen days ("Charger") and their unloading
    // ("Decharger"), in listeFichiersViewChargement.cpp.
    void chargerFichiers();
    void dechargerFichiers();

    // Load steps.
    // The wait text of a progress: the count of children between two texts.
    void showCount(const QString& before, Event& progress, const QString& after);
    void onPersonnesProgress(Event& event);
    void onPersonnesResult();
    void onPersonnesFault();
    void onInfosCompProgress(Event& event);
    void onInfosCompResult();
    void onInfosCompFault();
    // Unloading steps.
    void dechargementFichier();
    void onWbsDechReception();
    void onWbsDechReceptionError();
    void popupDechOui();
    void popupDechNon();
    void popupDechOuiTous();
    void popupDechNonTous();
    void dechargementFichierSuivant();
    void afficherDetailsDecharg();
    QString afficherErreursDechargement() const;
    void PopupClick();
    QString codeTablette() const;
    // The day of a day file, as the attendance store takes it.
    static QDate dayOf(const fichier& day);
    // The rejections the unloading store held before the day being sent.
    int m_erreursAvant = 0;

    void creationPointage();
    void afficherFichier();
    void creationChargement();
    void afficherTotaux();
    void creationDechargement();
    void buildMenu();
    void closeMenu();
    void preselectionner();
    void supprimerFichier(const std::shared_ptr<fichier>& day);
    void calculerTotal();
    void updateNextButton();
    bool anySelected() const;
    void sortByDate();
    void showMessage(const QString& text, int type, std::function<void()> onYes = {});
    // A one-button message that a tap anywhere on it closes.
    void showTapMessage(const QString& text);
    void refreshRows();
};
