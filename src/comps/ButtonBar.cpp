/*
 * Lays checkable buttons side by side without gaps and puts them in one exclusive group, so
 * checking one unchecks the others.
 */
#include "comps/ButtonBar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

ButtonBar::ButtonBar(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_group->setExclusive(true);
}

QPushButton* ButtonBar::addButton(const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setCheckable(true);
    // The id is the count before adding, so ids run 0, 1, 2 in the order of the row.
    m_group->addButton(button, m_group->buttons().size());
    m_row->addWidget(button);
    if (m_group->buttons().size() == 1)
        button->setChecked(true);
    return button;
}
