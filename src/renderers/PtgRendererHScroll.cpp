#include "renderers/PtgRendererHScroll.h"

#include "comps/ListePointage.h"
#include "handler/parametreHandler.h"
#include "model/personne.h"
#include "model/tovakSkin.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace {
// The row's scroller: sideways only, by touch and by code, with no bar (a bar
// would eat the cells' height), which is what the program's rule for
// scrollers gives it. The wheel belongs to the list of rows.
class RowScroller : public QScrollArea {
public:
    explicit RowScroller(QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("scroller"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(false);
        setAutoFillBackground(false);
        viewport()->setObjectName(QStringLiteral("g"));
        viewport()->setAutoFillBackground(false);
        QScroller::grabGesture(viewport(), QScroller::TouchGesture);
        QScrollerProperties props = QScroller::scroller(viewport())->scrollerProperties();
        for (auto policy :
             {QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::VerticalOvershootPolicy})
            props.setScrollMetric(policy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
        QScroller::scroller(viewport())->setScrollerProperties(props);
    }

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// The strip of cells: it draws the row's lines in its own coordinates, so
// they scroll with the cells.
class Strip : public QWidget {
public:
    std::function<void(QPainter&)> draw;
    explicit Strip(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("hg"));
        // The row places the cells; they are not stretched over the strip.
        setProperty("placesItsCells", true);
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!draw)
            return;
        QPainter painter(this);
        draw(painter);
    }
};
} // namespace

PtgRendererHScroll::PtgRendererHScroll(QWidget* parent)
    : ItemRenderer(parent), m_size(tovakSkin::getInstance()->getbuttonHeight()),
      m_scroller(new RowScroller(this)), m_hg(new Strip(m_scroller)),
      m_cells(this, m_hg, [this] { setData(QVariant::fromValue(m_cells.child())); }) {
    ELEMENT_WIDTH = m_size;
    setPaddings(H_PADDING, H_PADDING);
    setFixedHeight(m_size);
    m_cells.imagesGrouped = true;
    m_cells.TypePtg = parametreHandler().getParametre(QStringLiteral("PA_TYPPTG")).value_or(QString());
    m_scroller->setWidget(m_hg);
    m_scroller->setStyleSheet(QStringLiteral("QScrollArea#scroller, QWidget#g, QWidget#hg"
                                             " { background: transparent; border: none; }"));
    static_cast<Strip*>(m_hg)->draw = [this](QPainter& p) {
        const int h = m_hg->height();
        // Along the whole strip, so the lines reach its right end at every position.
        const int w = qMax(width(), m_hg->width());
        p.setPen(QPen(borderColor(), 1));
        p.drawLine(0, 0, 0, h);
        p.drawLine(0, 0, w, 0);
        p.drawLine(0, h - 1, w, h - 1);
        const int pitch = ELEMENT_WIDTH + 5;
        m_cells.drawSeparators(p, h, borderColor(), [pitch](int i) { return i * pitch; });
    };
    connect(m_scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { horizontalScrollChange(); });
    // A row given the position before its strip had its width (a row just
    // made is sized when first shown) joins the others once it has it.
    connect(m_scroller->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (auto* list = qobject_cast<ListePointage*>(owner()))
            if (horizontalScrollPosition() != list->horizontalPosition())
                setHorizontalScrollPosition(list->horizontalPosition());
    });
}

PtgRendererHScroll::~PtgRendererHScroll() = default;

QWidget* PtgRendererHScroll::g() const {
    return m_scroller->viewport();
}

void PtgRendererHScroll::createChildren() {
    ItemRenderer::createChildren();
    m_cells.attachToRow();
}

QSize PtgRendererHScroll::measure() const {
    return QSize(ItemRenderer::measure().width(), m_size);
}

void PtgRendererHScroll::setData(const QVariant& data) {
    if (!data.value<std::shared_ptr<personne>>())
        return;
    ensureChildren();
    m_cells.setRowData(data);
}

double PtgRendererHScroll::horizontalScrollPosition() const {
    return m_scroller->horizontalScrollBar()->value();
}

void PtgRendererHScroll::setHorizontalScrollPosition(double position) {
    m_scroller->horizontalScrollBar()->setValue(int(std::lround(position)));
}

void PtgRendererHScroll::horizontalScrollChange() {
    if (auto* list = qobject_cast<ListePointage*>(owner()))
        list->dispatchHorizontalScrollEvent(this, horizontalScrollPosition());
}

int PtgRendererHScroll::stripWidth(int width, int columns, int ew) {
    const int s = contentWidth(columns, ew);
    // A row narrower than the name's share gets an empty strip.
    return s + NAME_WIDTH > width ? qMax(0, width - NAME_WIDTH) : s;
}

QRectF PtgRendererHScroll::cellRect(int height, int i, int ew) {
    Q_UNUSED(height);
    // The strip is as high as a cell and centred in the row.
    return QRectF(i * (ew + 5) + 2.5, 0, ew, ew);
}

int PtgRendererHScroll::labelWidth(int width, int columns, int ew, int iconWidth) {
    return qMax(0, stripX(width, columns, ew) - 20 - iconWidth);
}

void PtgRendererHScroll::layoutContents(int width, int height) {
    if (!labelDisplay())
        return;
    const int ew = ELEMENT_WIDTH;
    const int n = m_cells.nbColonne;
    const int s = stripWidth(width, n, ew);
    const QRect place(width - s, int(std::lround((height - ew) / 2.0)), s, ew);
    if (m_scroller->geometry() != place)
        m_scroller->setGeometry(place);
    const QSize content(qMax(s, contentWidth(n, ew)), ew);
    if (m_hg->size() != content)
        m_hg->resize(content);
    m_cells.layoutCells(
        [ew](int i) {
            const QRectF cell = cellRect(ew, i, ew);
            return QPoint(int(std::floor(cell.x())), int(cell.y()));
        },
        ew);
    m_cells.placeNameAndIcon(height, labelWidth(width, n, ew, iconSize().width()));
}
