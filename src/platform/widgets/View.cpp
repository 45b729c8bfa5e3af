/*
 * Holds a screen's data, title and action bar widgets and reports changes to them: data straight
 * to the navigator, the rest by signals that the navigator listens to while the screen is on top.
 * The navigator starts it through attach().
 */
#include "platform/widgets/View.h"

#include "platform/widgets/ViewNavigator.h"

#include <QIcon>
#include <QPushButton>

View::View(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
}

View::~View() = default;

ViewNavigator* View::navigator() const {
    return m_navigator;
}

void View::attach(ViewNavigator* navigator, const ScreenData& data) {
    // Navigator and data are set before the hooks run, so initialize() can already read both, and
    // a setData() made there reaches the navigator.
    m_navigator = navigator;
    m_data = data;
    initialize();
    creationComplete();
}

void View::setData(const ScreenData& data) {
    m_data = data;
    // Before attach() there is no navigator to tell, and attach() then overwrites the data set
    // here.
    if (m_navigator)
        m_navigator->viewDataChanged(this);
}

void View::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

namespace {
// Skips widgets that were destroyed after being handed over, so callers get no dangling pointers.
QList<QWidget*> alive(const QList<QPointer<QWidget>>& list) {
    QList<QWidget*> out;
    for (const auto& w : list)
        if (w)
            out.append(w);
    return out;
}

QList<QPointer<QWidget>> guarded(const QList<QWidget*>& list) {
    QList<QPointer<QWidget>> out;
    for (QWidget* w : list)
        out.append(w);
    return out;
}
} // namespace

void View::setTitleContent(QWidget* content) {
    m_titleContent = content;
    emit actionBarContentChanged();
}

QList<QWidget*> View::navigationContent() const {
    return alive(m_navigationContent);
}

void View::setNavigationContent(const QList<QWidget*>& widgets) {
    m_navigationContent = guarded(widgets);
    emit actionBarContentChanged();
}

QList<QWidget*> View::actionContent() const {
    return alive(m_actionContent);
}

void View::setActionContent(const QList<QWidget*>& widgets) {
    m_actionContent = guarded(widgets);
    emit actionBarContentChanged();
}

QPushButton* View::addHomeButton() {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("homeButton"));
    button->setIcon(QIcon(QStringLiteral(":/assets/home.svg")));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(QStringLiteral("Accueil"));
    // Nothing lays this child out in the screen, so left visible it would show in the screen's top
    // left corner.
    button->hide();
    connect(button, &QPushButton::clicked, this, [this] {
        if (m_navigator)
            m_navigator->popToFirstView();
    });
    // Going through the getter and setter keeps the earlier widgets, drops destroyed ones and
    // announces the change.
    QList<QWidget*> nav = navigationContent();
    nav.append(button);
    setNavigationContent(nav);
    return button;
}
