/*
 * Gives a screen a centred title label and a size taken from tovakSkin. The constructor hands the
 * label's row to View as title content; initialize then stores the size and passes it on as the
 * height of the navigator's action bar.
 */
#include "comps/ptgView.h"

#include "model/tovakSkin.h"
#include "platform/widgets/ActionBar.h"
#include "platform/widgets/ViewNavigator.h"

#include <QHBoxLayout>
#include <QLabel>

ptgView::ptgView(QWidget* parent) : View(parent) {
    setTitle(QStringLiteral("ptgView"));
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("titleRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    titleBar = new QLabel(row);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setTextFormat(Qt::PlainText);
    titleBar->setAlignment(Qt::AlignCenter);
    layout->addWidget(titleBar);
    row->hide();
    setTitleContent(row);
}

void ptgView::setSize(int size) {
    // An unchanged value emits nothing: with m_size still 62, setSize(62) returns here.
    if (m_size == size)
        return;
    m_size = size;
    emit sizeChanged();
}

void ptgView::initialize() {
    View::initialize();
    // Must come before the bar's height is set, which reads m_size.
    setSize(tovakSkin::getInstance()->getbuttonHeight());
    // Shared by every screen of the navigator.
    if (navigator())
        navigator()->actionBar()->setBarHeight(m_size);
}
