#include "pointage.h"

#include "Version.h"
#include "comps/ConnectionErrorPopUp.h"
#include "handler/handler.h"
#include "handler/logHandler.h"
#include "handler/securityHandler.h"
#include "handler/sqlHandler.h"
#include "model/tovakSkin.h"
#include "platform/DatabaseCheck.h"
#include "platform/Directories.h"
#include "platform/PersistedStore.h"
#include "platform/PrivateFiles.h"
#include "platform/System.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/SplashScreen.h"
#include "platform/widgets/StartupMessage.h"
#include "platform/widgets/ViewNavigator.h"
#include "skins/PointageStyle.h"
#include "views/pointageAccueilView.h"

#include <QDesktopServices>
#include <QDir>
#include <QLayout>
#include <QLocale>
#include <QLockFile>
#include <QPixmap>
#include <QPushButton>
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

const QString pointage::MSG_DEJA_OUVERTE = QStringLiteral("L'application est déjà ouverte.");

QString pointage::startFailureMessage(const DatabaseCheck& check) {
    const QString path = QDir::toNativeSeparators(check.path);
    switch (check.problem) {
    case DatabaseCheck::Problem::None:
        return QString();
    case DatabaseCheck::Problem::Damaged:
        return QStringLiteral("La base de données est endommagée ou n'est pas une base de données :\n") +
               path +
               QStringLiteral("\nLe fichier a été laissé tel quel. L'application ne peut pas démarrer.");
    case DatabaseCheck::Problem::ReadOnly:
        return QStringLiteral(
                   "La base de données ne peut pas être modifiée : le fichier ou son dossier est en "
                   "lecture seule.\n") +
               path + QStringLiteral("\nL'application ne peut pas démarrer.");
    case DatabaseCheck::Problem::DiskFull:
        return QStringLiteral("Le disque est plein : la base de données ne peut pas être enregistrée.\n") +
               path + QStringLiteral("\nLibérez de la place, puis relancez l'application.");
    case DatabaseCheck::Problem::CannotOpen:
        break;
    }
    return QStringLiteral("La base de données ne peut pas être ouverte :\n") + path +
           QStringLiteral("\nL'application ne peut pas démarrer.");
}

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
    // Before anything of the storage is touched: a second instance would
    // clear the first one's run state and send its records a second time.
    if (!takeInstanceLock()) {
        refuseStart(MSG_DEJA_OUVERTE);
        return;
    }
    dispatchEvent(Event(QStringLiteral("preinitialize")));
    dispatchEvent(Event(QStringLiteral("initialize")));
    if (!m_startFailure.isEmpty()) {
        logHandler::getInstance()->error(
            QString(m_startFailure).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        refuseStart(m_startFailure);
        return;
    }
    navigator()->pushView(firstView);
    m_splash->dismiss();
}

bool pointage::takeInstanceLock() {
    const QString path = Directories::storageFile(QStringLiteral("pointage.lock"));
    m_instanceLock = std::make_unique<QLockFile>(path);
    // The lock's own stale rule: a lock whose process is gone (a crash) is
    // taken over at once. A live instance keeps its lock however long it
    // runs, as the system lock held on the file refuses its removal; the
    // age decides only for a file naming no process of this tablet (cut
    // short by a power failure, or written under a former host name), which
    // must not lock the tablet out for good.
    if (m_instanceLock->tryLock(0)) {
        PrivateFiles::restrict(path);
        return true;
    }
    // A folder that refuses the lock file is told by the database check.
    return m_instanceLock->error() != QLockFile::LockFailedError;
}

void pointage::refuseStart(const QString& reason) {
    m_startupMessage = new StartupMessage(reason, m_window.get());
    connect(m_startupMessage, &StartupMessage::closed, this, [] { QCoreApplication::exit(1); });
    navigator()->hide();
    m_window->layout()->addWidget(m_startupMessage);
    if (QScreen* screen = m_window->screen())
        m_window->setGeometry(screen->geometry());
    m_window->showFullScreen();
    m_startupMessage->quitter->setFocus();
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
    // A tablet must not take attendance on a file it cannot keep.
    const DatabaseCheck& check = sqlHandler::getInstance()->startCheck();
    if (!check.usable()) {
        m_startFailure = startFailureMessage(check);
        return;
    }
    // Its creation builds the settings table and loads the sheet of the size
    // class.
    tovakSkin::getInstance();
    // Covering the screen also where no window manager applies the request.
    if (QScreen* screen = m_window->screen())
        m_window->setGeometry(screen->geometry());
    m_window->showFullScreen();
    m_splash->start();
    handler::removeWsl();
}
