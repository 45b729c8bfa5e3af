/*
 * Lays out one row of the attendance grid, with the name on the left and the square cells packed
 * against the right edge. The static functions derive positions from the row width, the column
 * count and the cell size; layout and separator drawing both go through them, so lines and cells
 * stay in step. The content of the cells is left to m_cells.
 */
#include "renderers/PtgRenderer.h"

#include "handler/parametreHandler.h"
#include "model/personne.h"
#include "model/tovakSkin.h"

#include <QPainter>
#include <cmath>

PtgRenderer::PtgRenderer(QWidget* parent)
    : ItemRenderer(parent), m_size(tovakSkin::getInstance()->getbuttonHeight()),
      m_cells(this, this, [this] { setData(QVariant::fromValue(m_cells.child())); }) {
    ELEMENT_WIDTH = m_size;
    setPaddings(H_PADDING, H_PADDING);
    setFixedHeight(m_size);
    // The row places its cells itself; they are not stretched over it.
    setProperty("placesItsCells", true);
    m_cells.TypePtg = parametreHandler().getParametre(QStringLiteral("PA_TYPPTG")).value_or(QString());
}

PtgRenderer::~PtgRenderer() = default;

void PtgRenderer::createChildren() {
    ItemRenderer::createChildren();
    m_cells.attachToRow();
}

QSize PtgRenderer::measure() const {
    return QSize(ItemRenderer::measure().width(), m_size);
}

void PtgRenderer::setData(const QVariant& data) {
    // A value without a person is ignored, and the row keeps what it showed.
    if (!data.value<std::shared_ptr<personne>>())
        return;
    ensureChildren();
    m_cells.setRowData(data);
}

// Columns count back from the right edge, each taking a cell and a gap of 5. With width 800, 4
// columns and cells of 50, column 0 starts at 580 and column 3 at 745; the cell itself is inset by
// 2.5, half the gap.
double PtgRenderer::columnLeft(int width, int columns, int i, int ew) {
    return width - double(columns - i) * (ew + 5);
}

QRectF PtgRenderer::cellRect(int width, int height, int columns, int i, int ew) {
    return QRectF(columnLeft(width, columns, i, ew) + 2.5, std::lround((height - ew) / 2.0), ew, ew);
}

// With those same numbers the first cell starts at 582, which leaves 562 for the name before the
// icon is taken off; a crowded row gives 0, not a negative width.
int PtgRenderer::labelWidth(int width, int columns, int ew, int iconWidth) {
    const int firstCell = int(std::floor(columnLeft(width, columns, 0, ew) + 2.5));
    return qMax(0, firstCell - 20 - iconWidth);
}

int PtgRenderer::separatorX(int width, int columns, int i, int ew) {
    return int(std::floor(columnLeft(width, columns, i, ew)));
}

int PtgRenderer::minimumNameWidth(int sizeClass) {
    // About sixteen letters of the class's row font (15, 20 and 20 pixels):
    // most names show whole.
    static constexpr int widths[] = {140, 180, 200};
    return widths[qBound(0, sizeClass, 2)];
}

bool PtgRenderer::fits(int width, int columns, int ew, int sizeClass) {
    return labelWidth(width, columns, ew) >= minimumNameWidth(sizeClass);
}

void PtgRenderer::layoutContents(int width, int height) {
    if (!labelDisplay())
        return;
    const int ew = ELEMENT_WIDTH;
    const int n = m_cells.nbColonne;
    m_cells.layoutCells(
        [&](int i) {
            const QRectF place = cellRect(width, height, n, i, ew);
            return QPoint(int(std::floor(place.x())), int(place.y()));
        },
        ew);
    m_cells.placeNameAndIcon(height, labelWidth(width, n, ew, iconSize().width()));
}

void PtgRenderer::drawBackground(QPainter& painter, int width, int height) {
    ItemRenderer::drawBackground(painter, width, height);
    painter.setPen(QPen(borderColor(), 1));
    painter.drawLine(H_PADDING + IMAGE_WIDTH, 0, H_PADDING + IMAGE_WIDTH, height);
    painter.drawLine(0, 0, width, 0);
    // The last pixel line of the row is height - 1; a line drawn at height would fall outside it.
    painter.drawLine(0, height - 1, width, height - 1);
    const int n = m_cells.nbColonne;
    m_cells.drawSeparators(painter, height, borderColor(),
                           [&](int i) { return separatorX(width, n, i, ELEMENT_WIDTH); });
}
