/*
 * Installs one style for the application and, as widgets are polished, gives plain push buttons
 * their default skin; callouts fetch theirs through the static entry point.
 */
#include "skins/PointageStyle.h"

#include "skins/CustomButtonSkin.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>

namespace {
// QApplication owns the installed style and deletes it; QPointer then turns null instead of
// dangling.
QPointer<PointageStyle> s_installed;
}

PointageStyle::PointageStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

PointageStyle::~PointageStyle() = default;

void PointageStyle::install() {
    if (s_installed)
        return;
    s_installed = new PointageStyle();
    QApplication::setStyle(s_installed);
}

PointageStyle* PointageStyle::installed() {
    return s_installed;
}

std::unique_ptr<callOutBgSkin> PointageStyle::calloutSkin() {
    // The virtual call lets a derived style supply another skin.
    if (s_installed)
        return s_installed->createCalloutSkin();
    return std::make_unique<callOutBgSkin>();
}

std::unique_ptr<callOutBgSkin> PointageStyle::createCalloutSkin() const {
    return std::make_unique<callOutBgSkin>();
}

void PointageStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* button = qobject_cast<QPushButton*>(widget); button && !ButtonSkin::hasOwnSkin(button))
        ButtonSkin::setOn(button, new CustomButtonSkin());
}
