#pragma once

#include "platform/EventDispatcher.h"
#include "renderers/GridColumns.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class Activite;
class AdvancedTextInput;
class CalloutButton;
class GridScreen;
class QHBoxLayout;
class QPushButton;
class SubListe;
class personne;

// The header bar above the attendance grid: the name filter field, then per
// activity a title above its column buttons, one per column group of the
// rows below (GridColumns::walk), right-aligned at the rows' pitch. Column
// buttons show present/total counts; a presence column's button opens a
// callout holding its select-all. Events: "inputChange" (no data, no
// bubbling) on each change the user makes to the field; "headerClick"
// (headerClickEvent) on a select-all. The screen writes lstPersView,
// activites and isUpdatable before the bar is first shown, when it builds.
class header : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    static inline const QString SEPARATOR = GridColumns::SEPARATOR;
    static inline const QString INPUT_CHANGE = QStringLiteral("inputChange");
    static inline const QString TOUT_SELECTIONNER = QStringLiteral("Tout sélectionner");
    static inline const QString PROMPT = QStringLiteral("Entrer le Nom/Prénom de l'enfant...");
    // The filter group's width wherever the blocks leave room for it.
    static constexpr int FILTER_WIDTH = 300;

    explicit header(QWidget* parent = nullptr);
    ~header() override;

    bool isUpdatable() const { return m_isUpdatable; }
    // Also enables or disables every title and column button built.
    void setIsUpdatable(bool value);

    GridScreen* lstPersView() const { return m_lstPersView; }
    void setLstPersView(GridScreen* screen) { m_lstPersView = screen; }

    const QList<std::shared_ptr<Activite>>& activites() const { return m_activites; }
    // Empties the button maps; the bar builds from the list at creation complete.
    void setActivites(const QList<std::shared_ptr<Activite>>& activites);

    AdvancedTextInput* recherche() const { return m_recherche; }
    QString TypePtg() const { return m_TypePtg; }
    int elementWidth() const { return m_elementWidth; }

    QHash<QString, QPushButton*> CBActiArray;
    QHash<QString, QPushButton*> CBArray;
    QHash<QString, int> TotalArray;
    QHash<QString, int> PresentArray;

    virtual void setHorizontalScrollPosition(double position);
    void initTotalisation(const QList<std::shared_ptr<personne>>& children);
    void afficherTotalisation();
    void setTotalisation(const QString& codeActi, const QString& code, int creneau, bool present);
    // The bar's sub-item of that code in its activity of that code; else a
    // new blank sub-item of its last activity; none when it has no activity.
    std::shared_ptr<SubListe> getElement(const QString& codeActi, const QString& code) const;

    bool isCreationComplete() const { return m_creationComplete; }

    QSize sizeHint() const override;
    // The bar takes the width the screen gives it: the filter group gives way.
    QSize minimumSizeHint() const override;

protected:
    virtual void creationCompleteHandler();
    // Builds the filter group and the blocks.
    virtual void afficherElements();
    // The filter group holding the field, at least minWidth wide.
    QWidget* buildFilterGroup(int minWidth);
    // Every activity's block, in the order of activites.
    QList<QWidget*> buildBlocks();
    // The block of one activity, its title and column buttons.
    QWidget* buildBlock(const std::shared_ptr<Activite>& activite, const QList<GridColumn>& columns);
    void onHeaderClick(QPushButton* selectAll);
    void onInputChange();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Places the filter group and the blocks in the bar's width.
    virtual void placeChildren();

    QHBoxLayout* m_layout = nullptr;
    QWidget* m_filterGroup = nullptr;
    // The fixed bar's blocks, left to right.
    QList<QWidget*> m_blocks;

private:
    QPushButton* makeButton(QWidget* parent, const QString& text, int width, int fontSize);
    void styleButton(QPushButton* button, int width, int fontSize);
    // A presence column's button: a callout button whose callout holds the
    // column's select-all, named by the column key.
    QPushButton* makeSelectAllColumn(QWidget* parent, const QString& text, int width, const QString& codeActi,
                                     const SubListe& subItem);

    bool m_creationComplete = false;
    // Counts made before the buttons were built are written once they are.
    bool m_counted = false;
    bool m_isUpdatable = true;
    GridScreen* m_lstPersView = nullptr;
    QList<std::shared_ptr<Activite>> m_activites;
    AdvancedTextInput* m_recherche = nullptr;
    QString m_TypePtg;
    QString m_titreParam;
    int m_elementWidth = 0;
    int m_heightsize = 0;
    int m_fontsize = 0;
};
