#pragma once

#include "comps/GridScreen.h"
#include "platform/widgets/ItemRenderer.h"
#include "renderers/PtgRowCells.h"

#include <QRectF>
#include <memory>

class Activite;
class QScrollArea;
class fichier;
class personne;

// The grid row of a day wider than the screen: the row of PtgRenderer (the
// same cell table, binding, icon and handlers, PtgRowCells) whose cells sit
// in a strip at its right that scrolls sideways, by touch and by code, while
// the child's name keeps at least 400 pixels. Its position is that of its
// scrolled group g; each change of it is passed to the owner list, which
// moves every other row and, through the screen, the scrolling header bar.
class PtgRendererHScroll : public ItemRenderer, public HorizontalScrollRow {
    Q_OBJECT
public:
    static constexpr int IMAGE_WIDTH = 16;
    static constexpr int IMAGE_HEIGHT = 16;
    static constexpr int V_PADDING = 10;
    static constexpr int H_PADDING = 10;
    // The name keeps at least this width; the strip takes the rest.
    static constexpr int NAME_WIDTH = 400;
    // The cell size, the row height of the size class; set by every row made.
    static inline int ELEMENT_WIDTH = 50;

    explicit PtgRendererHScroll(QWidget* parent = nullptr);
    ~PtgRendererHScroll() override;

    const std::shared_ptr<fichier>& Fichier() const { return m_cells.Fichier(); }
    void setFichier(std::shared_ptr<fichier> day) { m_cells.setFichier(std::move(day)); }
    const QList<std::shared_ptr<Activite>>& activites() const { return m_cells.activites(); }
    void setActivites(const QList<std::shared_ptr<Activite>>& activites) { m_cells.setActivites(activites); }

    const QString& TypePtg() const { return m_cells.TypePtg; }
    int nbColonne() const { return m_cells.nbColonne; }
    int size() const { return m_size; }
    PtgRowCells& cells() { return m_cells; }
    const std::shared_ptr<personne>& child() const { return m_cells.child(); }

    void setData(const QVariant& data) override;
    QPixmap getIcon(const std::shared_ptr<personne>& child) const { return m_cells.getIcon(child); }

    // The scrolled viewport, whose position is the row's, and the strip of
    // cells inside it.
    QWidget* g() const;
    QWidget* hg() const { return m_hg; }
    QScrollArea* scroller() const { return m_scroller; }

    double horizontalScrollPosition() const override;
    void setHorizontalScrollPosition(double position) override;

    // Geometry of a row W wide with n columns of cells of ew (pitch ew + 5):
    // the strip's width (never below 0), its left edge in the row, a cell's
    // place in the strip, the strip's content width and the name's width.
    static int stripWidth(int width, int columns, int ew);
    static int stripX(int width, int columns, int ew) { return width - stripWidth(width, columns, ew); }
    static QRectF cellRect(int height, int i, int ew);
    static int contentWidth(int columns, int ew) { return columns * (ew + 5); }
    static int labelWidth(int width, int columns, int ew, int iconWidth = IMAGE_WIDTH);

protected:
    void createChildren() override;
    QSize measure() const override;
    void layoutContents(int width, int height) override;

private:
    void horizontalScrollChange();

    int m_size;
    QScrollArea* m_scroller;
    QWidget* m_hg;
    PtgRowCells m_cells;
};
