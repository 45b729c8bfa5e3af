#pragma once

#include "platform/EventDispatcher.h"
#include "renderers/GridColumns.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Activite;
class DateSelectorComponent;
class Event;
class ItemRenderer;
class QLabel;
class QPainter;
class QWidget;
class SubListe;
class fichier;
class personne;
class ptg;
class ptgHoraireButton;
class ptgPresenceButton;

// The cells of one grid row and their binding to a child: the cell table
// (assoActi), the binding and clearing of listeners, the visibility and
// enabling rules, the icon choice and the handlers of the cells' and the
// records' events. A row (the plain one, or the scrolling one) composes it:
// the row is the listeners' owner and the dispatcher of what is passed up,
// the cells live in the row's cell parent, and the row places them.
class PtgRowCells {
public:
    // A time selector and an hour button on the same place, one shown.
    struct HourPair {
        QPointer<DateSelectorComponent> CB;
        QPointer<ptgHoraireButton> BU;
    };
    // A ticked and an unticked image on the same place, one shown.
    // In a scrolling row both stand in one group (GROUP), the widget placed.
    struct Images {
        QPointer<QLabel> COCHE;
        QPointer<QLabel> DECOCHE;
        QPointer<QWidget> GROUP;
    };
    struct SubEntry {
        bool hours = false;
        bool presence = false;
        HourPair DEB, FIN;
        Images PRE;
        // The check box while the day is not finished, else REELimages.
        QPointer<ptgPresenceButton> REEL;
        Images REELimages;
    };
    struct ActiEntry {
        bool horaire = false;
        HourPair DEB, FIN;
        QHash<QString, SubEntry> subs; // by sub-item id (code "#" slot)
    };

    // row: owner of every listener and dispatcher of what is passed up;
    // cellParent: where the cells are made; rebind: binds the row again to
    // its current child.
    PtgRowCells(ItemRenderer* row, QWidget* cellParent, std::function<void()> rebind);
    ~PtgRowCells();

    QString TypePtg;
    int nbColonne = 0;
    // Ticked and unticked images made from now on stand in a group of their own.
    bool imagesGrouped = false;
    QHash<QString, ActiEntry> assoActi;

    const std::shared_ptr<fichier>& Fichier() const { return m_fichier; }
    void setFichier(std::shared_ptr<fichier> day);
    const QList<std::shared_ptr<Activite>>& activites() const { return m_activites; }
    void setActivites(const QList<std::shared_ptr<Activite>>& activites);
    bool termine() const;
    // The columns of the day, walked once the table is built.
    const QList<GridColumn>& columns() const { return m_columns; }

    void initActi(const QList<std::shared_ptr<Activite>>& activites, const std::shared_ptr<fichier>& day);
    // Binds the cells to a child; none leaves them as they are.
    void bind(const std::shared_ptr<personne>& child);
    void removeRendererEventListener();
    const std::shared_ptr<personne>& child() const { return m_child; }

    ptgPresenceButton* getPtgGraph(const QString& codeActi, const QString& code, int creneau) const;
    const SubEntry* getPtgGraphTermine(const QString& codeActi, const QString& code, int creneau) const;
    const Images* getPtgGraphPre(const QString& codeActi, const QString& code, int creneau) const;
    const HourPair* getPtgGraphHor(const QString& codeActi, const QString& code, int creneau,
                                   int typeHeure) const;
    const HourPair* getPtgGraphPavun(const QString& codeActi, int typeHeure) const;

    // The widgets standing in a column, in the order they are placed.
    QList<QWidget*> cellsOf(const GridColumn& column) const;

    QPixmap getIcon(const std::shared_ptr<personne>& child) const;

    // What both rows do with their toolkit row: the icon 16 x 16 from the
    // child and the name tap announced by the owner list (once the row's
    // children exist); the label in the list's order, then the binding, then
    // the row's own data, label and icon; the icon at x = 5 and the name at
    // x = 15 + icon width, both vertically centred, the name cut to labelWidth.
    void attachToRow();
    void setRowData(const QVariant& data);
    void placeNameAndIcon(int height, int labelWidth);

    // Sizes every cell ew x ew and puts the cells of column i at place(i),
    // in the coordinates of the cell parent; the images are drawn at ew.
    void layoutCells(const std::function<QPoint(int)>& place, int ew);
    // The separator before each column, at x(i), height high: black when the
    // column opens a group, else the border colour.
    void drawSeparators(QPainter& painter, int height, const QColor& border,
                        const std::function<int(int)>& x) const;

    // Handlers (also called by tests as the events would).
    void changeEvent(Event& e);
    void questionEvent(Event& e);
    void onHorairePtgClick(Event& e);
    void onHorairePtgErreur(Event& e);
    void onHorairePavunClick(Event& e);
    void onHorairePavunErreur(Event& e);
    void dateSelectRetour(Event& e);
    void passUp(Event& e);

    // Images of the read-only cells and icons, drawn at the size asked.
    static QPixmap image(const QString& name, int size);

private:
    struct PendingHour {
        bool pavun = false;
        QString codeActi, codeEle;
        int creneau = 0;
        int typeHeure = 0;
        QDateTime heure;
    };
    HourPair makePair(const QString& codeActi, const QString& codeEle, int creneau, int typeHeure,
                      bool withCodes);
    Images makeImages();
    void attachRecordClick(QWidget* cell, const std::shared_ptr<ptg>& record);
    void hideSub(const SubEntry& entry);
    void hidePair(const HourPair& pair);
    void enablePair(const HourPair& pair, bool enabled);
    void clearPairListeners(const HourPair& pair);
    void applyAcceptedHour(const PendingHour& hour);
    void acceptedHour(Event& e, bool pavun);
    void refusedHour(Event& e, bool pavun);
    void flushPending();
    void openSelector(const PendingHour& at);
    void detachFromPrevious();

    ItemRenderer* m_row;
    QPointer<QWidget> m_cellParent;
    std::function<void()> m_rebind;
    std::shared_ptr<fichier> m_fichier;
    QList<std::shared_ptr<Activite>> m_activites;
    QList<GridColumn> m_columns;
    std::shared_ptr<personne> m_child;
    // Records the row listened to at its last binding, to detach them when it
    // shows another child.
    QList<std::weak_ptr<ptg>> m_listenedRecords;
    // The listener of each record's onClick on each hour cell.
    QHash<QPair<QObject*, const ptg*>, EventDispatcher::Token> m_clickTokens;
    int m_cellDispatch = 0;
    bool m_rebindPending = false;
    std::optional<PendingHour> m_pendingHour;
    std::optional<PendingHour> m_pendingOpen;
};
