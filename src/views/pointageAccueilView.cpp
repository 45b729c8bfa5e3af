/*
 * Drives the home screen: it builds the widgets, fills them from the stored data, and runs the
 * exchanges with the server that connect the tablet. A connection goes from the version answer,
 * through an optional update question, to the settings answer, and is recorded once that last
 * answer is accepted. The member m_road names the exchange being waited for; each answer callback
 * returns at once when the road is not its own, then clears it. The constructor creates the
 * handlers before it registers listeners on them, and creationComplete later reads the stores.
 * Other screens are reached through open, which pushes a factory on the navigator.
 */
#include "views/pointageAccueilView.h"

#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/activiteHandler.h"
#include "handler/critereHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/logHandler.h"
#include "handler/majHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/securityHandler.h"
#include "handler/structInfosCompHandler.h"
#include "model/WebServices/MobileParametreResponse.h"
#include "model/fichier.h"
#include "model/tovakSkin.h"
#include "org/tessaloom/components/AutoComplete.h"
#include "org/tessaloom/event/CustomEvent.h"
#include "platform/PersistedStore.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/System.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/chargementView.h"
#include "views/listeFichiersView.h"
#include "views/listeInfosView.h"
#include "views/optionsView.h"
#include "views/resultRecherche.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Key of the connection flag in PersistedStore. setConnected writes it; creationComplete and
// onConnectionClick read it back, so the state outlives this screen object.
const QString kConnected = QStringLiteral("connected");

// Swallows the device's search key everywhere in the application; the back
// and menu keys keep their default behaviour.
class SearchKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application object, this sees an event before its target does, and
    // returning true stops the delivery. ShortcutOverride is caught as well as press and release,
    // because Qt sends it ahead of the key press to let a widget claim the key.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Search)
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// One filter for the whole run, from the first home screen on.
void installSearchKeyFilter() {
    // The flag goes up only once an application object exists, so a call made too early leaves the
    // way open for a later one. The filter is a child of the application and is destroyed with it.
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(new SearchKeyFilter(QCoreApplication::instance()));
}

// The object name matters beyond debugging: the style sheets select these buttons by it. The icon
// is given without folder or extension, so "load" becomes ":/assets/load.svg".
QPushButton* homeButton(const QString& name, const QString& caption, const QString& icon, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QStringLiteral(":/assets/") + icon + QStringLiteral(".svg")));
    return button;
}

// One line of the connection details. For "PA_DATCHA" it gives a line break, "  - PA_DATCHA : "
// and the stored value; a setting that is absent leaves the part after the colon empty.
QString settingLine(parametreHandler& params, const char* code) {
    return QStringLiteral("\n  - ") + QLatin1String(code) + QStringLiteral(" : ") +
           params.getParametre(QLatin1String(code)).value_or(QString());
}
} // namespace

// The four factories below are function-local statics returned by reference: assigning through the
// reference changes the screen opened from then on, for every home screen of the run. An empty
// factory is tolerated, since open logs it and stays where it is.
ViewFactory& pointageAccueilView::chargementFactory() {
    static ViewFactory factory = ViewFactory::of<chargementView>();
    return factory;
}

ViewFactory& pointageAccueilView::optionsFactory() {
    static ViewFactory factory = ViewFactory::of<optionsView>();
    return factory;
}

ViewFactory& pointageAccueilView::listeInfosFactory() {
    static ViewFactory factory = ViewFactory::of<listeInfosView>();
    return factory;
}

ViewFactory& pointageAccueilView::resultRechercheFactory() {
    static ViewFactory factory = ViewFactory::of<resultRecherche>();
    return factory;
}

// Also replaceable through the reference. The quit button tests it before calling, because calling
// an empty std::function throws.
std::function<void()>& pointageAccueilView::quitApplication() {
    static std::function<void()> quit = [] { QCoreApplication::exit(0); };
    return quit;
}

// Only widgets and listeners are set up here; what depends on stored data waits for
// creationComplete. Both handlers are made in the initialiser list because listenToExchanges
// dereferences them.
pointageAccueilView::pointageAccueilView(QWidget* parent)
    : ptgView(parent), params(std::make_unique<parametreHandler>()), majHdl(std::make_unique<majHandler>()) {
    setObjectName(QStringLiteral("pointageAccueilView"));
    buildLayout();
    listenToExchanges();
}

pointageAccueilView::~pointageAccueilView() = default;

void pointageAccueilView::buildLayout() {
    auto* outer = new QVBoxLayout(this);
    containerPrincipal = new QWidget(this);
    containerPrincipal->setObjectName(QStringLiteral("containerPrincipal"));
    // Its disabled buttons' grey is in the size sheets and the built-in style,
    // by the buttons' names: a sheet of its own would make Qt restyle the
    // whole screen one widget at a time at each change of size class.
    outer->addStretch(1);
    // The equal stretches above and below centre the block vertically, and the alignment keeps it
    // at its own width instead of filling the screen.
    outer->addWidget(containerPrincipal, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(containerPrincipal);
    column->setContentsMargins(0, 0, 0, 0);

    imgGroupe = new QWidget(containerPrincipal);
    imgGroupe->setObjectName(QStringLiteral("imgGroupe"));
    auto* logoRow = new QHBoxLayout(imgGroupe);
    logoRow->setContentsMargins(0, 0, 0, 0);
    logo = new QLabel(imgGroupe);
    logo->setObjectName(QStringLiteral("kal_img_logo"));
    logo->setAlignment(Qt::AlignCenter);
    logoRow->addWidget(logo);
    column->addWidget(imgGroupe);

    rechercheContainer = new QWidget(containerPrincipal);
    rechercheContainer->setObjectName(QStringLiteral("rechercheContainer"));
    auto* searchRow = new QHBoxLayout(rechercheContainer);
    searchRow->setContentsMargins(0, 0, 0, 0);
    findfield = new AutoComplete(rechercheContainer);
    findfield->setObjectName(QStringLiteral("findfield"));
    // This button has no caption, only an icon, so the tooltip carries its wording. Its size is
    // fixed in creationComplete from the height of the field.
    go = homeButton(QStringLiteral("go"), QString(), QStringLiteral("search"), rechercheContainer);
    go->setToolTip(QStringLiteral("Rechercher"));
    searchRow->addWidget(findfield, 1);
    searchRow->addWidget(go);
    column->addWidget(rechercheContainer);

    auto* buttons = new QWidget(containerPrincipal);
    buttons->setObjectName(QStringLiteral("boutons"));
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    btnConnection = homeButton(QStringLiteral("btnConnection"), QStringLiteral("   Connecter"),
                               QStringLiteral("connect"), buttons);
    btnCharger = homeButton(QStringLiteral("btnCharger"), QStringLiteral("   Charger"),
                            QStringLiteral("load"), buttons);
    btnPointer = homeButton(QStringLiteral("btnPointer"), QStringLiteral("   Pointer"),
                            QStringLiteral("list"), buttons);
    btnDecharger = homeButton(QStringLiteral("btnDecharger"), QStringLiteral("   Décharger"),
                              QStringLiteral("load"), buttons);
    btnOptions = homeButton(QStringLiteral("btnOptions"), QStringLiteral("   Options"),
                            QStringLiteral("settings"), buttons);
    btnQuitter = homeButton(QStringLiteral("btnQuitter"), QStringLiteral("   Quitter"),
                            QStringLiteral("cancel"), buttons);
    // The connection first, then the three roads, then the options and quitting.
    grid->addWidget(btnConnection, 0, 0);
    grid->addWidget(btnCharger, 0, 1);
    grid->addWidget(btnPointer, 1, 0);
    grid->addWidget(btnDecharger, 1, 1);
    grid->addWidget(btnOptions, 2, 0);
    grid->addWidget(btnQuitter, 2, 1);
    column->addWidget(buttons);

    // The lambdas call the factory accessors at the moment of the press, not now, so a factory
    // replaced after construction is still taken into account.
    connect(btnConnection, &QPushButton::clicked, this, &pointageAccueilView::onConnectionClick);
    connect(btnCharger, &QPushButton::clicked, this, [this] { open(chargementFactory(), 0); });
    // Recording and unloading share the same list screen; the contxt value passed with it tells
    // the two uses apart.
    connect(btnPointer, &QPushButton::clicked, this, [this] {
        ScreenParams data;
        data.contxt = fichier::CONTEXTE_POINTAGE;
        open(ViewFactory::of<listeFichiersView>(), data);
    });
    connect(btnDecharger, &QPushButton::clicked, this, [this] {
        ScreenParams data;
        data.contxt = fichier::CONTEXTE_DECHARGEMENT;
        open(ViewFactory::of<listeFichiersView>(), data);
    });
    connect(btnOptions, &QPushButton::clicked, this, [this] { open(optionsFactory(), 0); });
    connect(btnQuitter, &QPushButton::clicked, this, [] {
        if (quitApplication())
            quitApplication()();
    });
    connect(go, &QPushButton::clicked, this, &pointageAccueilView::onSearchClick);
}

void pointageAccueilView::listenToExchanges() {
    // Once per screen: a road that a first fault ended told the screen
    // nothing, and the next press must not hear every later answer twice.
    majHdl->addEventListener(
        SoapResultEvent::RESULT, [this](Event&) { onVersionResult(); }, this);
    majHdl->addEventListener(
        ProgressEvent::PROGRESS, [this](Event& event) { onDownloadProgress(event); }, this);
    // Success and failure of the download end in the same method, so the road and the indicator
    // are released in one place whichever comes.
    majHdl->addEventListener(
        majHandler::COMPLETE, [this](Event&) { onDownloadEnd(false); }, this);
    majHdl->addEventListener(
        majHandler::IO_ERROR, [this](Event&) { onDownloadEnd(true); }, this);
    // The settings answer has the same event name as the version answer but comes from another
    // handler, hence a separate listener.
    params->addEventListener(
        SoapResultEvent::RESULT, [this](Event& event) { onSettingsResult(event); }, this);
}

// Fills the built widgets with stored data. The base class goes first, and the order of the steps
// counts: ptgHandler must exist before checkOldRecords uses it.
void pointageAccueilView::creationComplete() {
    ptgView::creationComplete();
    tovakSkin* skin = tovakSkin::getInstance();
    // A skin that has no button height yet gives 50, hence buttons of at least 250 by 50 with
    // icons of 30 by 30.
    const int height = skin->getbuttonHeight() > 0 ? skin->getbuttonHeight() : 50;
    for (QPushButton* button :
         {btnConnection, btnCharger, btnPointer, btnDecharger, btnOptions, btnQuitter}) {
        button->setMinimumSize(height * 5, height);
        button->setIconSize(QSize(height * 6 / 10, height * 6 / 10));
    }
    // The search button as high as the field, whose height is its own.
    const int fieldHeight = findfield->sizeHint().height();
    // A field 40 high gives a 40 by 40 button with a 20 by 20 icon.
    go->setFixedSize(fieldHeight, fieldHeight);
    go->setIconSize(QSize(fieldHeight / 2, fieldHeight / 2));
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/kal_img_logo.png"))
                        .scaledToHeight(height * 2, Qt::SmoothTransformation));

    // 1. The search key does nothing from now to the end of the run.
    installSearchKeyFilter();
    // 2. The names of the children, and the choice of one.
    nomsPersonnes = personneHandler().getListeNomsPersonnes();
    findfield->setDataProvider(QList<QVariant>(nomsPersonnes.cbegin(), nomsPersonnes.cend()));
    findfield->setText(QString());
    findfield->addEventListener(
        AutoComplete::SELECT, [this](Event& event) { onSelect(event); }, this);
    // 3.
    btnConnection->setEnabled(params->canConnect());
    // 4.
    m_connected = PersistedStore::boolValue(kConnected);
    // Loading and unloading are offered only while connected. The flag comes from the store, so a
    // new home screen shows the state left by the previous one.
    btnCharger->setEnabled(m_connected);
    btnDecharger->setEnabled(m_connected);
    btnConnection->setText(m_connected ? QStringLiteral("   Deconnecter") : QStringLiteral("   Connecter"));
    // 5.
    ptgHandler = std::make_unique<pointageHandler>();
    // Recording needs at least one existing record, connected or not; the same answer decides
    // whether old records are looked for.
    m_hasRecords = ptgHandler->existPointage();
    btnPointer->setEnabled(m_hasRecords);
    if (m_hasRecords)
        checkOldRecords();
    // 6.
    titleBar->setText(QStringLiteral("(") + majHandler::getNumVersion() + QStringLiteral(")   -   Accueil"));
    // 7.
    constructStores();
}

void pointageAccueilView::checkOldRecords() {
    // Once per run, at the first home screen that finds records.
    if (PersistedStore::boolValue(QStringLiteral("verifOldPtg")))
        return;
    // Counted before the question because the number is part of its text. The flag is then set
    // whatever the count and whatever the user replies, so a refusal is not followed by the same
    // question at the next home screen.
    const int count = ptgHandler->getOldPointageTermine();
    PersistedStore::setValue(QStringLiteral("verifOldPtg"), true);
    if (count <= 0)
        return;
    // The "btn2Click" event is the yes of a two-button message. No action is given for the other
    // button, so a no leaves the records in place.
    popupDeleteOldPtg = PopUpUtils::showMessage(
        containerPrincipal,
        QStringLiteral("Il existe ") + QString::number(count) +
            QStringLiteral(" pointage(s) terminé(s) qui ont plus d'un mois.\nSouhaitez-vous les supprimer ?"),
        popupInfo::TYPE_OUINON,
        {{QStringLiteral("btn2Click"), [this] { ptgHandler->removeOldPointageTermine(); }}});
}

// The handlers are locals, destroyed on return: nothing here keeps them, and only the effects of
// building them can outlast the call.
void pointageAccueilView::constructStores() {
    personneHandler people;
    activiteHandler activities;
    elementHandler elements;
    disciplineHandler disciplines;
    pointageHandler records;
}

// Keeps four things in step: the member, the two buttons that need a connection, the caption and
// the stored flag. Changing one of them elsewhere would let the screen disagree with what the next
// home screen reads.
void pointageAccueilView::setConnected(bool connected, const QString& caption) {
    m_connected = connected;
    btnCharger->setEnabled(connected);
    btnDecharger->setEnabled(connected);
    btnConnection->setText(caption);
    PersistedStore::setValue(kConnected, connected);
}

// ---- Connection road ----

void pointageAccueilView::onConnectionClick() {
    // The button is a toggle steered by the stored flag. When disconnected, a press asks the
    // server for its version; when connected, it only drops the flag, without any exchange started
    // here.
    logHandler::getInstance()->info(QStringLiteral("Tentative de connexion."));
    // A road that a fault ended had its indicator taken off the screen only.
    closeWait(waitingpopup);
    closeWait(chargmentPopup);
    // Clearing the road makes a late answer to an abandoned attempt be ignored, unless the same
    // kind of exchange has been started again by then.
    m_road = Road::None;
    if (!PersistedStore::boolValue(kConnected)) {
        // Set before the request is made, since onVersionResult discards an answer that finds
        // another road.
        m_road = Road::Version;
        majHdl->loadWbsData();
        waitingpopup = showWait();
        return;
    }
    // Reached only when connected. Without what canConnect requires, the options screen opens and
    // the tablet stays marked as connected.
    if (!params->canConnect()) {
        open(optionsFactory(), 0);
        return;
    }
    setConnected(false, QStringLiteral("Connecter"));
}

// Two flags give four outcomes. Valid and nothing new: on to the settings. Valid and a new
// version: the user chooses. Not valid but a new version: the update is the only way on. Neither:
// the connection stops with the minimum version shown.
void pointageAccueilView::onVersionResult() {
    if (m_road != Road::Version)
        return;
    // Released before any message is shown: while the user decides no exchange is pending, and a
    // repeated answer does nothing.
    m_road = Road::None;
    closeWait(waitingpopup);
    if (!majHdl->nouvelleVersion && majHdl->versionValide) {
        startSettings();
    } else if (majHdl->nouvelleVersion && majHdl->versionValide) {
        // Yes starts the update; no carries on with the connection under the present version,
        // which is still accepted.
        popupInf = PopUpUtils::showMessage(containerPrincipal,
                                           QStringLiteral("Une nouvelle version est disponible (") +
                                               majHdl->newVersion +
                                               QStringLiteral(") , voulez vous effectuez une mise à jour ?"),
                                           popupInfo::TYPE_OUINON,
                                           {{QStringLiteral("btn2Click"), [this] { startUpdate(); }},
                                            {QStringLiteral("btnClick"), [this] { startSettings(); }}});
    } else if (majHdl->nouvelleVersion) {
        // A single button, which leads to the update and not to the settings, so this branch
        // cannot end in a connection by itself.
        popupInf = PopUpUtils::showMessage(
            containerPrincipal,
            QStringLiteral("Pour continuer, vous devez mettre à jour l'application vers la version ") +
                majHdl->newVersion + QStringLiteral("."),
            popupInfo::TYPE_SIMPLE, {{QStringLiteral("btnClick"), [this] { startUpdate(); }}});
    } else {
        popupInf = PopUpUtils::showMessage(containerPrincipal,
                                           QStringLiteral("Connexion impossible : \n la version minimale "
                                                          "attendue est : ") +
                                               majHdl->versionMin,
                                           popupInfo::TYPE_SIMPLE);
    }
}

// Records still to be unloaded come before an update. In that case no download starts, whichever
// button is pressed: yes opens the unloading list, no just closes the question, and the user has
// to press connect again. The null test covers a call made before creationComplete has built
// ptgHandler.
void pointageAccueilView::startUpdate() {
    if (ptgHandler && ptgHandler->isPointagesADecharger()) {
        popupInf = PopUpUtils::showMessage(containerPrincipal, QUESTION_DECHARGER, popupInfo::TYPE_OUINON,
                                           {{QStringLiteral("btn2Click"), [this] {
                                                 ScreenParams data;
                                                 data.contxt = fichier::CONTEXTE_DECHARGEMENT;
                                                 open(ViewFactory::of<listeFichiersView>(), data);
                                             }}});
        return;
    }
    m_road = Road::Download;
    majHdl->loadFile(majHdl->newRowID);
    chargmentPopup = showWait();
}

// The indicator is tested as well as the road because it is a guarded pointer, which becomes null
// if the widget is destroyed while bytes are still arriving.
void pointageAccueilView::onDownloadProgress(Event& event) {
    if (m_road != Road::Download || !chargmentPopup)
        return;
    // The unchecked cast relies on this method being registered for ProgressEvent::PROGRESS alone.
    // The percentage is worked out against newSize held by majHdl, not against a total taken from
    // the event.
    const auto& progress = static_cast<ProgressEvent&>(event);
    chargmentPopup->msg->setText(QStringLiteral("Téléchargement de la mise à jour : \n") +
                                 majHandler::pourcentage(progress.bytesLoaded(), majHdl->newSize) +
                                 QStringLiteral(" %"));
}

// Failure shows a message; success only removes the indicator. The connection is not resumed in
// either case, as the road goes back to None.
void pointageAccueilView::onDownloadEnd(bool failed) {
    if (m_road != Road::Download)
        return;
    m_road = Road::None;
    closeWait(chargmentPopup);
    // The exchange has logged why; the user is told that nothing was installed.
    if (failed)
        popupInf =
            PopUpUtils::showMessage(containerPrincipal, MSG_ECHEC_TELECHARGEMENT, popupInfo::TYPE_SIMPLE);
}

// Second half of a connection, entered straight from the version answer or from the no to an
// optional update.
void pointageAccueilView::startSettings() {
    m_road = Road::Settings;
    params->loadWbsData();
    waitingpopup = showWait();
}

// Decides whether the connection is made. The order of the tests is the rule: the codes returned
// by the server first, then the stored tablet code, then the presence of settings, and only the
// last branch connects.
void pointageAccueilView::onSettingsResult(Event& event) {
    if (m_road != Road::Settings)
        return;
    m_road = Road::None;
    closeWait(waitingpopup);
    // An event of another type, or a result that is not a settings answer, leaves answer null and
    // code empty. It then falls through the first two tests and cannot reach the connecting
    // branch.
    const auto* result = dynamic_cast<SoapResultEvent*>(&event);
    const MobileParametreResponse* answer = result ? result->resultAs<MobileParametreResponse>() : nullptr;
    const QString code = answer ? answer->codeRetour() : QString();
    // A refused code is told whatever became of PA_CODE: a failed write of
    // "INCONNU" must not pass for a connection.
    if (code == MbPointageErreur::CODE_TABLETTE_INCONNUE) {
        showErrorMessage(MSG_CODE_TABLETTE);
    } else if (code == MbPointageErreur::CODE_BASE_INACCESSIBLE) {
        showErrorMessage(MSG_BASE_DONNEES);
    } else if (params->getParametre(QStringLiteral("PA_CODE")) == parametreHandler::INCONNU) {
        showErrorMessage(MSG_CODE_TABLETTE);
    } else if (!answer || answer->CodeTab.isNull()) {
        // Nothing was stored: the tablet has no settings to work with.
        showErrorMessage(MSG_AUCUN_PARAMETRE);
    } else {
        // The only place that sets the connected state; in security mode the details are offered
        // on top of it.
        setConnected(true, QStringLiteral("Déconnecter"));
        if (securityHandler::isModeSecurite())
            showConnectionDetails();
    }
}

// A message whose one button works twice: the first press unfolds the details, the second closes
// it. Whether the text box is hidden serves as the state between the two.
void pointageAccueilView::showConnectionDetails() {
    auto* details = new popupInfo(containerPrincipal);
    details->Type = popupInfo::TYPE_DETAILS_DECHARGEMENT;
    details->setLab(MSG_CONNEXION_ETABLIE);
    popupInf = details;
    // The popup holds this listener, so the listener refers to it through a guarded pointer, which
    // turns null if the popup is destroyed by another path.
    QPointer<popupInfo> guard(details);
    details->addEventListener(QStringLiteral("btnClick"), [this, guard](Event&) {
        if (!guard)
            return;
        if (guard->txtBox->isHidden()) {
            guard->btnPopup->setText(QStringLiteral("Ok"));
            // insertPlainText writes at the cursor, so it is first moved to the end to add after
            // whatever the box already holds.
            guard->txtBox->moveCursor(QTextCursor::End);
            guard->txtBox->insertPlainText(connectionDetails());
            // Read from the top.
            guard->txtBox->moveCursor(QTextCursor::Start);
            guard->afficherTxtBox();
            // Centred again because showing the text box changes the content after the first
            // centring.
            PopUpManager::centerPopUp(guard);
            return;
        }
        PopUpManager::removePopUp(guard);
        // Deletion is deferred because this code runs inside an event sent by the popup itself;
        // deleting it here would destroy it under its own dispatch.
        guard->deleteLater();
    });
    PopUpManager::addPopUp(details, containerPrincipal, true);
    PopUpManager::centerPopUp(details);
}

// Builds plain text in three parts: settings, restrictions, complementary information. The data is
// read at the time of the press, so the text follows what is stored then.
QString pointageAccueilView::connectionDetails() {
    QString text = QStringLiteral("Liste des Options :");
    for (const char* code : {"PA_LIBUTI", "PA_TYPPTG", "PA_TYPDEC", "PA_DATCHA", "PA_DATPER", "PA_AFFCRI"})
        text += settingLine(*params, code);
    text += QStringLiteral("\n \n Liste des Restrictions : ");
    for (const auto& criterion : critereHandler().getAllCritere()) {
        text +=
            QStringLiteral("\n (") + criterion->CodeCritere() + QStringLiteral(") ") + criterion->Libelle();
        // Values are indented by a tab under their criterion. A criterion without values keeps its
        // own line and has nothing beneath.
        for (const auto& value : criterion->listeRestri())
            text += QStringLiteral("\n \t (") + value->CodeRestriEdi + QStringLiteral(") ") +
                    value->LibelleRestri;
    }
    text += QStringLiteral("\n \n Liste des Infos complémentaires : ");
    for (const auto& kind : structInfosCompHandler().getAllInfosComp())
        text += QStringLiteral("\n (") + kind->Code + QStringLiteral(") ") + kind->Libelle;
    return text;
}

// ---- Search ----

void pointageAccueilView::onSearchClick() {
    // No match gives a message, a single match skips the result list and opens the child directly,
    // and several go to the result screen as one shared list.
    const PersonneList found = personneHandler().getPersonnesRecherchees(findfield->text());
    if (found.isEmpty())
        showErrorMessage(MSG_AUCUN_RESULTAT);
    else if (found.size() == 1)
        openChild(found.first());
    else
        open(resultRechercheFactory(), std::make_shared<PersonneList>(found));
}

// Called when a name is picked in the field. The pick is only a string, so the child has to be
// looked up again; an empty one, or an event of another type, is ignored.
void pointageAccueilView::onSelect(Event& event) {
    const auto* select = dynamic_cast<CustomEvent*>(&event);
    const QString chosen = select ? select->data.toString() : QString();
    if (chosen.isEmpty())
        return;
    const PersonneList found = personneHandler().getPersonnesRecherchees(chosen);
    if (found.isEmpty()) {
        showErrorMessage(MSG_AUCUN_RESULTAT);
        return;
    }
    // The child of that very name; a name that only holds it comes after.
    std::shared_ptr<personne> child = found.first();
    // The search may return more than the picked name: for "Roy Ann" it could give "Roy Anna"
    // first, and the exact comparison moves on to the right child. Without an exact match the
    // first result stays; between two identical names the first one wins.
    for (const auto& candidate : found) {
        if (candidate->Nom() + QLatin1Char(' ') + candidate->Prenom() == chosen) {
            child = candidate;
            break;
        }
    }
    openChild(child);
}

// Shared end of both search paths. The information screen receives the shared pointer, so the
// child outlives the result list it came from.
void pointageAccueilView::openChild(const std::shared_ptr<personne>& child) {
    open(listeInfosFactory(), child);
}

// Every change of screen made here passes through this method. An empty factory is logged, while a
// screen that has no navigator does nothing, silently.
void pointageAccueilView::open(const ViewFactory& factory, const ScreenData& data) {
    if (!factory) {
        logHandler::getInstance()->info(QStringLiteral("Écran indisponible."));
        return;
    }
    if (navigator())
        navigator()->pushView(factory, data);
}

// ---- Pop-ups ----

WaitIndicator* pointageAccueilView::showWait() {
    // The caller must keep the returned pointer in one of the guarded members, since closeWait
    // needs it to take the indicator down again.
    auto* indicator = new WaitIndicator(containerPrincipal);
    PopUpManager::addPopUp(indicator, containerPrincipal, true);
    PopUpManager::centerPopUp(indicator);
    return indicator;
}

// Takes the pointer by reference to clear the caller's own member. A null one is accepted, so it
// can be called at the start of a road without knowing how the last one ended.
void pointageAccueilView::closeWait(QPointer<WaitIndicator>& indicator) {
    if (!indicator)
        return;
    PopUpManager::removePopUp(indicator);
    // The widget lives on until the event loop runs, so the guarded pointer would not be null yet;
    // it is cleared by hand so that later tests see no indicator.
    indicator->deleteLater();
    indicator = nullptr;
}

// Closing the message also puts the device's idle mode back to normal, so this is more than a
// plain message: use it where that effect is wanted.
void pointageAccueilView::showErrorMessage(const QString& text) {
    popup = PopUpUtils::showMessage(
        containerPrincipal, text, popupInfo::TYPE_SIMPLE,
        {{QStringLiteral("btnClick"), [] { System::setIdleMode(System::IdleMode::Normal); }}});
}
