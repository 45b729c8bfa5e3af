#pragma once

#include "comps/GridScreen.h"
#include "comps/ptgView.h"
#include "model/critere.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewFactory.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class Activite;
class BottomBar;
class CalloutButton;
class CollectionView;
class Event;
class ListePointage;
class QButtonGroup;
class QPushButton;
class QRadioButton;
class QuestionEvent;
class WaitIndicator;
class fichier;
class header;
class headerClickEvent;
class parametreHandler;
class personne;
class personneHandler;
class pointageHandler;
class popupInfo;
struct PersonnePersistenceList;

// The attendance screen of one day: the children that have records on the
// day under the chosen criteria, as a grid under its header bar. It reads
// the children once, keeps the header counts in step with the taps, asks
// the cancel question of the records and stores its answer, applies a
// column's select-all in one transaction, moves to the previous or next day
// with records, and opens a child's information on a tap on its name. It
// comes back from its saved state (PersonnePersistenceList) after that
// screen without reading the children again.
class listePersonnes : public ptgView, public GridScreen {
    Q_OBJECT
public:
    static inline const QString CONTEXTE = QStringLiteral("pointage");
    static inline const QString CHARGEMENT = QStringLiteral("Chargement des personnes à pointer ...");
    static inline const QString PROGRESSION = QStringLiteral("Chargement des personnes à pointer : \n");
    static inline const QString AUCUN_POINTAGE = QStringLiteral(
        "Aucun pointage ne correspond aux critères choisis. Voulez vous retournez à l'acceuil ?");
    static inline const QString TRI_NOM = QStringLiteral("Trier par nom + prénom");
    static inline const QString TRI_PRENOM = QStringLiteral("Trier par prénom");
    static inline const QString TOUT_SELECTIONNER = QStringLiteral("Tout sélectionner");
    static inline const QString TOUT_DESELECTIONNER = QStringLiteral("Tout déselectionner");
    static inline const QString ECHEC_COLONNE =
        QStringLiteral("Les pointages de la colonne n'ont pas pu être enregistrés.");

    explicit listePersonnes(QWidget* parent = nullptr);
    ~listePersonnes() override;

    // The information screen of a child, opened with a std::shared_ptr<personne>
    // on a tap on its name; none until that screen is part of the program.
    static ViewFactory& listeInfosFactory();

    QString contexte;
    int compteur = 0;
    QDateTime currentDate;
    std::shared_ptr<CritereList> listParents;
    // The children shown; each new collection is given to the list.
    std::shared_ptr<CollectionView> _enfant;
    QList<std::shared_ptr<Activite>> listAct;
    std::shared_ptr<fichier> dayFile;
    bool hscrollActivated = false;

    // The bar in use: with PA_HSCROLL "true", or for a day whose columns
    // leave no readable name beside them, the scrolling bar (also held as
    // headHScroll, made when first needed) and the scrolling rows.
    header* head = nullptr;
    header* headHScroll = nullptr;
    ListePointage* listPers = nullptr;
    PooledList::RendererFactory ptgRenderer;
    PooledList::RendererFactory ptgRendererHScroll;

    QWidget* vgPage = nullptr;
    BottomBar* botBar = nullptr;
    QPushButton* homeButton = nullptr;
    QPushButton* prevDay = nullptr;
    QPushButton* nxtDay = nullptr;
    CalloutButton* btnTri = nullptr;
    QButtonGroup* tri = nullptr;
    QRadioButton* TriNom = nullptr;
    QRadioButton* TriPrenom = nullptr;
    QPointer<WaitIndicator> waitingpopup;
    QPointer<popupInfo> popupInf;
    std::unique_ptr<pointageHandler> ptgHdlr;
    std::unique_ptr<personneHandler> persHdlr;

    // The children shown, as the filter and the sort leave them.
    QList<std::shared_ptr<personne>> shownChildren() const;

    void dispatchHorizontalScrollEvent(double position) override;

    // Whether the scrolling bar and rows show the day.
    bool scrollingShown() const { return m_scrolling; }

protected:
    void initialize() override;
    void creationComplete() override;
    void resizeEvent(QResizeEvent* event) override;
    // Notes the list's position before each resize of the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    header* makeHeader(bool scrolling);
    // The grid a screen of that width shows the day in.
    bool needsScrolling(int width) const;
    // Shows the day in the scrolling grid or in the fixed one.
    void useGrid(bool scrolling);
    PooledList::RendererFactory makeRow(bool scrolling) const;
    void applyRowFactory();
    void takeScreenData();
    void startReading();
    void onProgress(Event& event);
    void onResult();
    void onReadError();
    void childrenShown();
    void setChildren(std::shared_ptr<CollectionView> children);
    bool nameFilter(const personne& child) const;
    void applyFilter();
    void applySort();
    void totalisation();
    void onQuestion(Event& event);
    void answerQuestion(bool stamp);
    void cancelQuestion();
    void onHoraireErreur(Event& event);
    void selectAll(headerClickEvent& click);
    void onLabelClick();
    void sauvegarderEtat();
    void moveToDay(const QDateTime& day, bool previous);
    void waitForScrollPosition(double position);
    void showMessage(const QString& text, int type);
    void closeWaitingPopup();

    std::unique_ptr<parametreHandler> settings;
    header* m_fixedHead = nullptr;
    bool m_scrolling = false;
    bool m_termine = false;
    int m_columns = 0;
    int m_cellSize = 0;
    int m_sizeClass = 0;
    // The list's position before its last resize.
    int m_positionBeforeResize = 0;
    std::shared_ptr<PersonnePersistenceList> m_saved;
    std::shared_ptr<QuestionEvent> evt;
    QDate m_day;
    QString m_filterText;
};
