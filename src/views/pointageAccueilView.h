#pragma once

#include "comps/ptgView.h"
#include "model/personne.h"
#include "platform/widgets/ViewFactory.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class AutoComplete;
class Event;
class QLabel;
class QPushButton;
class WaitIndicator;
class majHandler;
class parametreHandler;
class pointageHandler;
class popupInfo;

// The home screen, first screen of the stack and start of every workflow:
// the connection road (version check, update, settings), the load, attendance
// and unloading roads, the options, the child search and quitting. The stack
// makes it anew at each return, so it works everything out when its creation
// completes; only the persisted "connected" and "verifOldPtg" outlive it.
class pointageAccueilView : public ptgView {
    Q_OBJECT
public:
    static inline const QString MSG_AUCUN_RESULTAT = QStringLiteral("Pas de résultat pour votre recherche");
    static inline const QString MSG_CODE_TABLETTE =
        QStringLiteral("Erreur de récupération des paramètres, veuillez vérifier le Code Tablette");
    static inline const QString MSG_BASE_DONNEES = QStringLiteral(
        "Erreur de récupération des paramètres, veuillez vérifier la connexion à la base de données.");
    static inline const QString MSG_AUCUN_PARAMETRE =
        QStringLiteral("Erreur de récupération des paramètres : aucun paramètre reçu.");
    static inline const QString MSG_CONNEXION_ETABLIE = QStringLiteral("Connexion établie");
    static inline const QString MSG_ECHEC_TELECHARGEMENT =
        QStringLiteral("Le téléchargement de la mise à jour a échoué.");
    static inline const QString QUESTION_DECHARGER = QStringLiteral(
        "Avant de pouvoir effectuer la mise à jour, vous devez décharger vos pointages en attentes.\n"
        "Voulez-vous être redirigé vers l'écran de déchargement ?");

    explicit pointageAccueilView(QWidget* parent = nullptr);
    ~pointageAccueilView() override;

    // The screens of the other roads, opened by this one: the load period
    // (with the number 0), the options (the number 0), a child's information
    // (a std::shared_ptr<personne>) and the search result (a
    // std::shared_ptr<PersonneList>, in the search's order). Tests put
    // stand-ins there; an empty one opens nothing.
    static ViewFactory& chargementFactory();
    static ViewFactory& optionsFactory();
    static ViewFactory& listeInfosFactory();
    static ViewFactory& resultRechercheFactory();
    // Ends the run; tests put their own in place.
    static std::function<void()>& quitApplication();

    QPushButton* btnConnection;
    QPushButton* btnCharger;
    QPushButton* btnPointer;
    QPushButton* btnDecharger;
    QPushButton* btnOptions;
    QPushButton* btnQuitter;
    AutoComplete* findfield;
    QPushButton* go;
    QWidget* containerPrincipal;
    QWidget* rechercheContainer;
    QWidget* imgGroupe;
    QLabel* logo;

    std::unique_ptr<parametreHandler> params;
    std::unique_ptr<majHandler> majHdl;
    std::unique_ptr<pointageHandler> ptgHandler;
    // "Nom Prenom" of every child, read at each creation: the data of the
    // child search field.
    QStringList nomsPersonnes;

    QPointer<WaitIndicator> waitingpopup;
    QPointer<WaitIndicator> chargmentPopup;
    // The question about finished records older than a month, while it is open.
    QPointer<popupInfo> popupDeleteOldPtg;
    // The search and settings messages, and the version and connection pop-ups.
    QPointer<popupInfo> popup;
    QPointer<popupInfo> popupInf;

    bool isConnected() const { return m_connected; }
    bool hasRecords() const { return m_hasRecords; }

protected:
    void creationComplete() override;

private:
    // Which answer the screen waits for: a road's answers count only while
    // it runs, so a road that a fault ended leaves nothing behind.
    enum class Road { None, Version, Settings, Download };

    void buildLayout();
    void listenToExchanges();
    // Constructs one store of each attendance table, in this order: people,
    // activities, elements, disciplines, attendance records; each builds its
    // table the first time in the run, the discipline store also the
    // element-discipline view, so they all exist once the home screen is shown.
    void constructStores();
    void checkOldRecords();
    void setConnected(bool connected, const QString& caption);

    void onConnectionClick();
    void onVersionResult();
    void startUpdate();
    void onDownloadProgress(Event& event);
    void onDownloadEnd(bool failed);
    void startSettings();
    void onSettingsResult(Event& event);
    void showConnectionDetails();
    QString connectionDetails();

    void onSearchClick();
    void onSelect(Event& event);
    void openChild(const std::shared_ptr<personne>& child);
    void open(const ViewFactory& factory, const ScreenData& data);

    WaitIndicator* showWait();
    void closeWait(QPointer<WaitIndicator>& indicator);
    // A message whose button also lets the device dim and sleep again.
    void showErrorMessage(const QString& text);

    Road m_road = Road::None;
    bool m_connected = false;
    bool m_hasRecords = false;
};
