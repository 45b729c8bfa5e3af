/*
 * Borrows the widgets a screen offers, lays them out in one row of three areas, and hands them
 * back when another screen is shown or the bar is destroyed. Placing starts with a release, so the
 * list of placed widgets and the remembered view belong to the same screen.
 */
#include "platform/widgets/ActionBar.h"

#include "platform/widgets/View.h"

#include <QHBoxLayout>

ActionBar::ActionBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    m_navigation = new QHBoxLayout();
    m_titleArea = new QHBoxLayout();
    m_action = new QHBoxLayout();
    row->addLayout(m_navigation);
    // Only the title area stretches, so it takes the width the two side areas leave.
    row->addLayout(m_titleArea, 1);
    row->addLayout(m_action);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleDisplay"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_titleArea->addWidget(m_title);
    setFixedHeight(62);
}

// The contents belong to their screen: hand them back before the bar goes.
ActionBar::~ActionBar() {
    release();
}

void ActionBar::setBarHeight(int height) {
    setFixedHeight(height);
}

void ActionBar::place(QHBoxLayout* layout, QWidget* widget) {
    layout->addWidget(widget);
    widget->show();
    m_placed.append(widget);
}

void ActionBar::showContentOf(View* view) {
    release();
    m_view = view;
    if (!view) {
        m_title->clear();
        m_title->show();
        return;
    }
    for (QWidget* w : view->navigationContent())
        place(m_navigation, w);
    if (QWidget* content = view->titleContent()) {
        m_title->hide();
        place(m_titleArea, content);
    } else {
        m_title->setText(view->title());
        m_title->show();
    }
    for (QWidget* w : view->actionContent())
        place(m_action, w);
}

void ActionBar::release() {
    // The list is emptied before any widget is touched, so a nested call finds nothing to hand
    // back twice.
    const auto placed = m_placed;
    m_placed.clear();
    for (const auto& w : placed) {
        // Null when the widget was deleted while it stood in the bar.
        if (!w)
            continue;
        w->hide();
        // Back under its screen, which owns it; with the screen gone it goes too.
        if (m_view)
            w->setParent(m_view);
        else
            w->deleteLater();
    }
    // Forgotten last, because the loop needs the view as the new parent.
    m_view = nullptr;
}
