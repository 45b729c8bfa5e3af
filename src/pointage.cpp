#include "pointage.h"

#include "Version.h"
#include "comps/ConnectionErrorPopUp.h"
#include "handler/handler.h"
#include "handler/logHandler.h"
#include "handler/securityHandler.h"
#include "model/tovakSkin.h"
#include "platform/PersistedStore.h"
#include "platform/System.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/SplashScreen.h"
#include "platform/widgets/ViewNavigator.h"
#include "skins/PointageStyle.h"
#include "views/pointageAccueilView.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

namespace {
// In force from the start until the first size style sheet replaces it; it
// shows the same three images as the sheets.
const char* const kBuiltInStyle =
    "ApplicationWindow { background-color: #FFFFFF; background-image: url(:/assets/kal_img_logo.png);"
    " background-repeat: no-repeat; background-position: center; }"
    "View { background-color: #FFFFFF; color: #000000; }"
    "ActionBar { background-color: #E4F3E4; color: #000000; }"
    "QPushButton#btnConnection:disabled, QPushButton#btnCharger:disabled, QPushButton#btnDecharger:disabled,"
    " QPushButton#btnPointer:disabled, QPushButton#btnOptions:disabled, QPushButton#btnQuitter:disabled,"
    " QPushButton#go:disabled { color: #A0A0A0; }"
    "MonthCalendar CalendarArrowButton#prevMonth { qproperty-image: url(:/assets/prev.svg); }"
    "MonthCalendar CalendarArrowButton#nextMonth { qproperty-image: url(:/assets/suiv.svg); }";
} // namespace

pointage::pointage(int& argc, char** argv) : GuardedApplication(argc, argv) {
    setApplicationName(QStringLiteral("pointage"));
    setOrganizationName(QString());
    setApplicationVersion(QStringLiteral(POINTAGE_VERSION));
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    // The style beneath the sheets gives the controls their default skins.
    PointageStyle::install();
    setStyleSheet(QString::fromLatin1(kBuiltInStyle));
    // The data layer's connection error shows as the screens' pop-up.
    ConnectionErrorNotifier::install(std::make_unique<ConnectionErrorPopUp>());
    System::setDesktopOpener(
        [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    firstView = ViewFactory::of<pointageAccueilView>();

    m_window = std::make_unique<ApplicationWindow>();
    m_window->setWindowTitle(QStringLiteral("pointage"));
    m_splash = new SplashScreen(QPixmap(QStringLiteral(":/assets/kal_img_logo.png")),
                                splashScreenMinimumDisplayTime, m_window.get());

    addEventListener(QStringLiteral("preinitialize"), [this](Event&) { onPreinitialize(); });
    addEventListener(QStringLiteral("initialize"), [this](Event&) { onInitialize(); });
}

// The window and its screens go before the application object.
pointage::~pointage() {
    m_window.reset();
}

ViewNavigator* pointage::navigator() const {
    return m_window->navigator();
}

void pointage::start() {
    if (m_started)
        return;
    m_started = true;
    dispatchEvent(Event(QStringLiteral("preinitialize")));
    dispatchEvent(Event(QStringLiteral("initialize")));
    navigator()->pushView(firstView);
    m_splash->dismiss();
}

void pointage::onPreinitialize() {
    logHandler* log = logHandler::getInstance();
    const QString stars(34, QLatin1Char('*'));
    log->info(stars);
    log->info(QStringLiteral("*** Ouverture de l'application ***"));
    log->info(stars);

    // Only fresh run state: disconnected, outside the security mode.
    PersistedStore::clear();
    PersistedStore::setValue(QStringLiteral("connected"), false);
    PersistedStore::setValue(securityHandler::SECURITY_MODE_PROPERTY, false);
    PersistedStore::setValue(QStringLiteral("verifOldPtg"), false);

    System::setIdleMode(System::IdleMode::KeepAwake);
    log->info(System::systemName());
}

void pointage::onInitialize() {
    // Its creation opens the database, builds the settings table and loads
    // the sheet of the size class.
    tovakSkin::getInstance();
    // Covering the screen also where no window manager applies the request.
    if (QScreen* screen = m_window->screen())
        m_window->setGeometry(screen->geometry());
    m_window->showFullScreen();
    m_splash->start();
    handler::removeWsl();
}
