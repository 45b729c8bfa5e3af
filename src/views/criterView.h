#pragma once

#include "comps/ptgListeView.h"
#include "model/CriterePersistenceList.h"
#include "model/critere.h"
#include "model/restrictionDate.h"
#include "platform/widgets/ViewFactory.h"

#include <QDateTime>
#include <QString>
#include <memory>

class PooledList;
class QPushButton;
class critereHandler;
class parametreHandler;
class popupInfo;
class restrictionDateHandler;

// One step of the chain of criterion steps: the values of one criterion,
// from the server over the load period ("chargement") or from the day's own
// records ("pointage"), with their counts; the user keeps some of them. The
// criteria chosen travel along the chain in the one shared `listParents`.
// Before it opens the next screen a step saves its state as its screen
// data, and rebuilds itself from it, without a query, when it comes back.
class criterView : public ptgListeView {
    Q_OBJECT
public:
    static inline const QString CONTEXTE_CHARGEMENT = QStringLiteral("chargement");
    static inline const QString CONTEXTE_POINTAGE = QStringLiteral("pointage");
    static inline const QString TITRE = QStringLiteral("Sélection du critère : ");
    static inline const QString AUCUN_POINTAGE =
        QStringLiteral("Aucun pointage disponible pour les critères que vous avez sélectionnés.");

    explicit criterView(QWidget* parent = nullptr);
    ~criterView() override;

    // The attendance screen of a day, which follows the last step of the
    // attendance chain (listePersonnes; tests put a stand-in there).
    static ViewFactory& listePersonnesFactory();

    QString contxt;
    // Index of the criterion shown.
    int compt = 0;
    QDateTime debut;
    QDateTime fin;
    QDateTime date;
    std::shared_ptr<CritereList> listParents;
    // The criterion shown, a fresh record; null when there is none at `compt`.
    std::shared_ptr<critere> critereCourant;
    // The values shown.
    QList<std::shared_ptr<restrictionDate>> dp;
    bool allSelected = true;
    // Whether the rows show the displayed codes (PA_AFFCRI "C").
    bool afficherCodes = false;

    PooledList* lstCritere;
    QPointer<popupInfo> message;

    // The text a row shows for a value.
    QString rowLabel(const restrictionDate& value) const;
    static QString rowMessage(const restrictionDate& value);

    // A tap on the value at that index.
    void rowTapped(int index) override;
    void selAll_click() override;
    // The next screen, from the next button or a swipe to the left.
    void gotoNextView() override;
    void handleSwipe(int offsetX) override;

protected:
    void creationComplete() override;

private:
    void firstDisplayChargement(const ScreenParams& params);
    void firstDisplayPointage(const ScreenParams& params);
    void onRestrictionsReceived();
    void onRestrictionsFault();
    void restore(const CriterePersistenceList& saved);
    // Passing on by itself with the one value, or none.
    void passOn();
    void SauvegarderParamVue();
    ViewFactory goToNextPage(int nextIndex) const;
    void setCurrentCriterion(int index);
    void showTitle();
    void selectAll(bool selected);
    void calculerTotal();
    void updateNextButton();
    void refreshRows();

    std::unique_ptr<critereHandler> m_criteres;
    std::unique_ptr<parametreHandler> m_parametres;
    std::unique_ptr<restrictionDateHandler> m_restrictions;
};
