// Opening the attendance screen on a day of 1,000 children: from the push of
// the screen to its grid shown (children read, header counted, rows laid
// out), and the resident memory then. Goals: under 1000 ms and 150 MiB.

#include "comps/ListePointage.h"
#include "events/sqlHandlerEvent.h"
#include "handler/logHandler.h"
#include "handler/personneHandler.h"
#include "platform/CollectionView.h"
#include "platform/LocalTimeZone.h"
#include "platform/SqlEvents.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/widgets/ScreenParams.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/listePersonnes.h"

#include "BenchDay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

namespace {
// VmRSS of /proc/self/status, in MiB.
double residentMib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    // As the program does at start.
    LocalTimeZone::pinSystemZone();
    QTemporaryDir folder;
    if (!BenchDay::isolate(folder))
        return 2;

    int rc = 1;
    {
        GuardedApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("pointage"));
        QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
        logHandler::getInstance();
        if (!BenchDay::buildDay()) {
            BenchDay::out() << "open_day: the day could not be built" << Qt::endl;
            return 1;
        }

        ViewNavigator::setTransitionsEnabled(false);
        ApplicationWindow window;
        window.resize(1280, 800);
        window.show();

        ScreenParams params;
        params.contxt = listePersonnes::CONTEXTE;
        params.date = QDateTime(BenchDay::kDay, QTime(0, 0));
        params.listParents = std::make_shared<CritereList>();

        QElapsedTimer timer;
        timer.start();
        window.navigator()->pushView(ViewFactory::of<listePersonnes>(), params);
        auto* screen = qobject_cast<listePersonnes*>(window.navigator()->activeView());

        // Heard after the screen's own listener: the children are shown by then.
        screen->persHdlr->addEventListener(sqlHandlerEvent::RESULT, [&](Event&) {
            screen->listPers->layoutRows();
            const double openMs = double(timer.nsecsElapsed()) / 1e6;
            const int shown = screen->_enfant ? screen->_enfant->length() : 0;
            BenchDay::out() << "open_day children=" << shown << " open_ms=" << QString::number(openMs, 'f', 1)
                            << " rss_mib=" << QString::number(residentMib(), 'f', 1) << Qt::endl;
            rc = shown == BenchDay::kChildren && !PopUpUtils::hasVisiblePopups() ? 0 : 1;
            QCoreApplication::quit();
        });
        screen->persHdlr->addEventListener(SQLErrorEvent::ERROR, [](Event&) { QCoreApplication::quit(); });
        app.exec();
    }
    return rc;
}
