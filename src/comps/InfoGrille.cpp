/*
 * Shows a block as a title over a column of fixed-height labels, one per line. Each fill deletes
 * the former labels and builds new ones, so pointers obtained from rows() do not outlive the next
 * setInfo().
 */
#include "comps/InfoGrille.h"

#include <QVBoxLayout>

InfoGrilleInnerClass0::InfoGrilleInnerClass0(const QString& text, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("InfoGrilleInnerClass0"));
    setTextFormat(Qt::PlainText);
    setText(text);
    setFixedHeight(ROW_HEIGHT);
    setContentsMargins(0, 0, 0, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

InfoGrille::InfoGrille(QWidget* parent) : InfoCard(parent) {
    setObjectName(QStringLiteral("InfoGrille"));
    lstValue = new QWidget(this);
    lstValue->setObjectName(QStringLiteral("lstValue"));
    m_rows = new QVBoxLayout(lstValue);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    valueArea()->addWidget(lstValue);
}

QList<InfoGrilleInnerClass0*> InfoGrille::rows() const {
    // Only direct children count, which are the labels setInfo() creates in lstValue.
    return lstValue->findChildren<InfoGrilleInnerClass0*>(Qt::FindDirectChildrenOnly);
}

void InfoGrille::setInfo(const infosCompGraph& info) {
    setTitle(info);
    for (InfoGrilleInnerClass0* row : rows())
        delete row;
    for (const auto& line : info.lstInfosComp)
        m_rows->addWidget(new InfoGrilleInnerClass0(line ? line->Value : QString(), lstValue));
}
