#include "renderers/PtgRenderer.h"

#include "comps/ListePointage.h"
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
    setIconSize(IMAGE_WIDTH, IMAGE_HEIGHT);
    setIconFunction([this](const QVariant& v) { return getIcon(v.value<std::shared_ptr<personne>>()); });
    labelDisplay()->addEventListener(
        CLICK, [this](Event&) { clickOnLabel(); }, this);
}

QSize PtgRenderer::measure() const {
    return QSize(ItemRenderer::measure().width(), m_size);
}

void PtgRenderer::setData(const QVariant& data) {
    const auto child = data.value<std::shared_ptr<personne>>();
    if (!child)
        return;
    ensureChildren();
    auto* list = qobject_cast<ListePointage*>(owner());
    const bool prenomFirst = list && list->sortLabel() == ListePointage::SORT_PRENOM;
    setLabelFunction([prenomFirst](const QVariant& v) {
        const auto p = v.value<std::shared_ptr<personne>>();
        return prenomFirst ? p->Prenom() + QLatin1Char(' ') + p->Nom()
                           : p->Nom() + QLatin1Char(' ') + p->Prenom();
    });
    m_cells.bind(child);
    // Label and icon, then the layout of the cells the binding showed.
    ItemRenderer::setData(data);
}

void PtgRenderer::clickOnLabel() {
    if (auto* list = qobject_cast<ListePointage*>(owner()))
        list->dispatchLabelClickEvent();
}

double PtgRenderer::columnLeft(int width, int columns, int i, int ew) {
    return width - double(columns - i) * (ew + 5);
}

QRectF PtgRenderer::cellRect(int width, int height, int columns, int i, int ew) {
    return QRectF(columnLeft(width, columns, i, ew) + 2.5, std::lround((height - ew) / 2.0), ew, ew);
}

int PtgRenderer::labelWidth(int width, int columns, int ew, int iconWidth) {
    const int firstCell = int(std::floor(columnLeft(width, columns, 0, ew) + 2.5));
    return qMax(0, firstCell - 20 - iconWidth);
}

int PtgRenderer::separatorX(int width, int columns, int i, int ew) {
    return int(std::floor(columnLeft(width, columns, i, ew)));
}

void PtgRenderer::layoutContents(int width, int height) {
    if (!labelDisplay())
        return;
    const int ew = ELEMENT_WIDTH;
    const int n = m_cells.nbColonne;
    for (const GridColumn& column : m_cells.columns()) {
        const QRectF place = cellRect(width, height, n, column.index, ew);
        const QRect cell(int(std::floor(place.x())), int(place.y()), ew, ew);
        for (QWidget* w : m_cells.cellsOf(column))
            if (w->geometry() != cell)
                w->setGeometry(cell);
    }
    for (QLabel* image : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (image != labelDisplay() && image != iconDisplay() && image->pixmap().width() != ew)
            image->setPixmap(PtgRowCells::image(image->objectName(), ew));
    const int labelH = label().isEmpty() ? 0 : labelDisplay()->sizeHint().height();
    const int labelW = labelWidth(width, n, ew, iconSize().width());
    iconDisplay()->setGeometry(5, int(std::lround((height - IMAGE_HEIGHT) / 2.0)), IMAGE_WIDTH, IMAGE_HEIGHT);
    labelDisplay()->setGeometry(15 + iconSize().width(), int(std::lround((height - labelH) / 2.0)), labelW,
                                labelH);
    labelDisplay()->setText(labelDisplay()->fontMetrics().elidedText(label(), Qt::ElideRight, labelW));
}

void PtgRenderer::drawBackground(QPainter& painter, int width, int height) {
    ItemRenderer::drawBackground(painter, width, height);
    painter.setPen(QPen(borderColor(), 1));
    painter.drawLine(H_PADDING + IMAGE_WIDTH, 0, H_PADDING + IMAGE_WIDTH, height);
    painter.drawLine(0, 0, width, 0);
    painter.drawLine(0, height - 1, width, height - 1);
    const int n = m_cells.nbColonne;
    for (const GridColumn& column : m_cells.columns()) {
        const int x = separatorX(width, n, column.index, ELEMENT_WIDTH);
        painter.setPen(QPen(column.opensGroup ? QColor(Qt::black) : borderColor(), 1));
        painter.drawLine(x, 0, x, height - 1);
    }
}
