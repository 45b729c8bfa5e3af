/*
 * Builds the window as a single navigator filling it without margins, then registers that
 * navigator as the main one and the window itself as the default host of pop-ups.
 */
#include "platform/widgets/ApplicationWindow.h"

#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/ViewNavigator.h"

#include <QVBoxLayout>

ApplicationWindow::ApplicationWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("applicationWindow"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_navigator = new ViewNavigator(this);
    column->addWidget(m_navigator);
    ViewNavigator::setMainNavigator(m_navigator);
    PopUpManager::setDefaultHost(this);
}

ApplicationWindow::~ApplicationWindow() = default;
