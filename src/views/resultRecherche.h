#pragma once

#include "comps/ptgView.h"
#include "model/personne.h"
#include "platform/widgets/ViewFactory.h"

#include <memory>

class BottomBar;
class PooledList;

// The children that a search of the home screen found, in the search's
// order; a tap opens the tapped child's information. Rebuilt from the same
// list at each return.
class resultRecherche : public ptgView {
    Q_OBJECT
public:
    static inline const QString TITRE = QStringLiteral("Liste des enfants correspondant à votre recherche");

    explicit resultRecherche(QWidget* parent = nullptr);
    ~resultRecherche() override;

    // The information screen of a child (listeInfosView).
    static ViewFactory& listeInfosFactory();

    std::shared_ptr<PersonneList> personnes;
    PooledList* lstPersonnes;
    BottomBar* botBar;

protected:
    void creationComplete() override;

private:
    void onRowTap();
};
