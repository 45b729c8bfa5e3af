#pragma once

#include "comps/GridScreen.h"
#include "platform/CollectionView.h"
#include "platform/widgets/View.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class Activite;
class ListePointage;
class PtgRenderer;
class PtgRendererHScroll;
class SubListe;
class fichier;
class header;
class headerHScroll;
class personne;
class ptg;

// Days, columns and children of the attendance grid built in memory, with the
// tables their records save into.
namespace GridFixture {
inline const QDate kDay(2026, 3, 5);

// A sub-item: "N" presence or "O" hours (with its PtgAuto), in a slot (0 for an element).
struct Sub {
    QString code;
    QString typePtg = QStringLiteral("N");
    QString ptgAuto;
    int creneau = 0;
    QString label;
};

void buildTables();
void clearTables();
// kind: "P" or "H"; isTap: disciplines instead of elements.
std::shared_ptr<Activite> activity(const QString& code, const QString& kind, const QList<Sub>& subs,
                                   int isTap = 0, const QString& label = QString());
std::shared_ptr<fichier> day(int etat);
// A child with its own copy of the grid's activities (all, or those named)
// and one record per sub-item: expected prevu, entered as given.
std::shared_ptr<personne> child(const QString& code, const QString& nom, const QString& prenom,
                                const QString& sexe, const QList<std::shared_ptr<Activite>>& grid,
                                const QString& prevu = "A", const QStringList& only = {});
// Writes the child's activity and sub-item rows, which the hour rules read.
void store(const personne& child);
} // namespace GridFixture

// The attendance screen as the grid needs one: header over list (the
// scrolling bar and rows when PA_HSCROLL is "true" at init), the counts
// after every tap in the list, the name filter, the select-all (one
// transaction) and the horizontal scroll loop; it notes questions and errors.
class StandInGridScreen : public View, public GridScreen {
    Q_OBJECT
public:
    explicit StandInGridScreen(QWidget* parent = nullptr);
    ~StandInGridScreen() override;

    void init(const std::shared_ptr<fichier>& day, const QList<std::shared_ptr<Activite>>& grid,
              const QList<std::shared_ptr<personne>>& children);

    void dispatchHorizontalScrollEvent(double position) override;

    header* bar = nullptr;
    ListePointage* list = nullptr;
    std::shared_ptr<CollectionView> view;
    QList<std::shared_ptr<personne>> children;
    QStringList questions;
    QStringList errors;
    int taps = 0;
    // Each position the screen was asked to bring the grid to.
    QList<double> headerPositions;
    bool scrolling = false;

    QList<std::shared_ptr<personne>> shownChildren() const;
    PtgRenderer* rowOf(int index) const;
    PtgRendererHScroll* scrollingRowOf(int index) const;
    headerHScroll* scrollingBar() const;

private:
    void makeBar(bool scrolling);
};
