#pragma once

#include "platform/widgets/ItemRenderer.h"
#include "renderers/PtgRowCells.h"

#include <QRectF>
#include <memory>

class Activite;
class fichier;
class personne;

// One row of the attendance grid: a child's sex icon, name and one cell per
// column of the day (PtgRowCells), right-aligned at the column pitch so that
// each cell stands under its column button of the header bar. The list binds
// it to children by index (data: a std::shared_ptr<personne>); a binding
// makes no widget.
class PtgRenderer : public ItemRenderer {
    Q_OBJECT
public:
    static constexpr int IMAGE_WIDTH = 16;
    static constexpr int IMAGE_HEIGHT = 16;
    static constexpr int V_PADDING = 10;
    static constexpr int H_PADDING = 10;
    // The cell size, the row height of the size class; set by every row made.
    static inline int ELEMENT_WIDTH = 50;

    explicit PtgRenderer(QWidget* parent = nullptr);
    ~PtgRenderer() override;

    // The day and the columns; the cell table is built once both are known.
    const std::shared_ptr<fichier>& Fichier() const { return m_cells.Fichier(); }
    void setFichier(std::shared_ptr<fichier> day) { m_cells.setFichier(std::move(day)); }
    const QList<std::shared_ptr<Activite>>& activites() const { return m_cells.activites(); }
    void setActivites(const QList<std::shared_ptr<Activite>>& activites) { m_cells.setActivites(activites); }
    void initActi(const QList<std::shared_ptr<Activite>>& activites, const std::shared_ptr<fichier>& day) {
        m_cells.initActi(activites, day);
    }

    const QString& TypePtg() const { return m_cells.TypePtg; }
    int nbColonne() const { return m_cells.nbColonne; }
    int size() const { return m_size; }
    PtgRowCells& cells() { return m_cells; }
    const std::shared_ptr<personne>& child() const { return m_cells.child(); }

    // Binds the row to a child (a std::shared_ptr<personne>); anything else
    // leaves it unchanged.
    void setData(const QVariant& data) override;
    void removeRendererEventListener() { m_cells.removeRendererEventListener(); }
    QPixmap getIcon(const std::shared_ptr<personne>& child) const { return m_cells.getIcon(child); }

    // Geometry of a row W x H with n columns of cells of ew: the left edge of
    // column i, its cell, the name label's width and the separator before it.
    static double columnLeft(int width, int columns, int i, int ew);
    static QRectF cellRect(int width, int height, int columns, int i, int ew);
    static int labelWidth(int width, int columns, int ew, int iconWidth = IMAGE_WIDTH);
    static int separatorX(int width, int columns, int i, int ew);

    // The narrowest name a row of the size class shows beside its cells.
    static int minimumNameWidth(int sizeClass);
    // Whether a row W wide holds n columns of ew beside a name of that width:
    // a day that does not is shown by the scrolling rows.
    static bool fits(int width, int columns, int ew, int sizeClass);

protected:
    void createChildren() override;
    QSize measure() const override;
    void drawBackground(QPainter& painter, int width, int height) override;
    void layoutContents(int width, int height) override;

private:
    int m_size;
    PtgRowCells m_cells;
};
