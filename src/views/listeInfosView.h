#pragma once

#include "comps/ptgView.h"
#include "model/infosCompGraph.h"
#include "model/personne.h"

#include <QList>
#include <QString>
#include <memory>

class BottomBar;
class InfoCard;
class QPushButton;
class QScrollArea;
class QTabBar;
class QVBoxLayout;

// One child's complementary information as cards, in the blocks' order.
// A child with several family files sees the blocks of no file on top, then
// one tab per file with only that file's blocks under it. The screen reads
// everything at each creation and writes nothing.
class listeInfosView : public ptgView {
    Q_OBJECT
public:
    static inline const QString TITRE = QStringLiteral("Informations complémentaires");
    static inline const QString TITRE_DOSSIER = QStringLiteral("Informations propres au dossier ");

    explicit listeInfosView(QWidget* parent = nullptr);
    ~listeInfosView() override;

    std::shared_ptr<personne> pers;
    bool multiDoss = false;
    // The child's file numbers, in the order of its records.
    QStringList dossiers;

    QPushButton* backButton;
    BottomBar* botBar;
    QScrollArea* scrllr;
    QWidget* lstInfos;
    // Only for a child with several files: the tabs and one panel per file,
    // of which only the selected one is shown.
    QTabBar* tabDossiers = nullptr;
    QList<QWidget*> panels;

    // The card of a block by its display type; null for any other type.
    static InfoCard* makeCard(const infosCompGraph& block, QWidget* parent);
    void selectDossier(int index);

protected:
    void initialize() override;
    void creationComplete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCard(const infosCompGraph& block, QWidget* parent, QVBoxLayout* into);
    void fitTabs();
    // The tabs' text size of the size class.
    static int tabFont();

    QVBoxLayout* m_cards;
    // The text size the tabs' sheet holds.
    int m_tabFont = 0;
};
