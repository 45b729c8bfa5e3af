// Scrolling the attendance grid: a day of 1,000 children x 20 columns (an
// activity of kind "H", hours of each PtgAuto, presence in entry mode "P")
// read by the asynchronous reading into a temporary database, shown under
// the header bar at 1280 x 800 offscreen, and scrolled through the whole list
// by thirds of a row. A frame is the scroll and a render of the screen. Then
// check-box taps, each through the record's save and the header's count (the
// first tap also opens the statements of the save: it is shown apart too).
// With --hscroll (PA_HSCROLL "true"): the scrolling header bar and rows, and
// after the vertical scroll one row scrolled sideways across its whole range
// in steps of 10 pixels, each step moving the header and every shown row and
// rendering the screen.

#include "BenchDay.h"

#include "comps/GridScreen.h"
#include "comps/ListePointage.h"
#include "comps/header.h"
#include "comps/headerHScroll.h"
#include "comps/ptgPresenceButton.h"
#include "events/sqlHandlerEvent.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/fichier.h"
#include "model/personne.h"
#include "platform/CollectionView.h"
#include "platform/SqlConnection.h"
#include "platform/XmlTreeBuilder.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/widgets/ItemRenderer.h"
#include "renderers/GridRowFactory.h"
#include "renderers/PtgRenderer.h"
#include "renderers/PtgRendererHScroll.h"
#include <QScrollArea>
#include <QScrollBar>

#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <sys/resource.h>

namespace {
// main also compares the number of children read back with this figure, so a partial read ends the
// run instead of giving flattering times.
constexpr int kChildren = 1000;
// record writes this same day as a literal, and main uses the constant for the read and for the
// columns. The two have to change together, or the read would look at a day without records.
const QDate kDay(2030, 3, 5);

QString field(const QString& name, const QString& value) {
    return QStringLiteral("<%1>%2</%1>").arg(name, value);
}

// hours selects the planned indicator, "A" for an hours element and "P" for a presence one. The
// actual indicator starts as "A" for both.
QString record(const QString& pers, const QString& acti, const QString& element, bool hours) {
    return QStringLiteral("<mbPointage>") + field("CodePers", pers) + field("CodeActi", acti) +
           field("CodeElement", element) + field("CodeDiscipline", "") + field("CodeCreneau", "0") +
           field("Jour", "2030-03-05T00:00:00") + field("Valeur", "") + field("NumeroDossier", "D-" + pers) +
           field("IndicateurPrevu", hours ? "A" : "P") + field("IndicateurReel", "A") +
           field("Heudeb", "830") + field("Heufin", "1130") + field("Lsheudeb", "830") +
           field("Lsheufin", "1130") + field("CodeGroupe", "G1") + field("LibelleGroupe", "Groupe 1") +
           QStringLiteral("</mbPointage>");
}

// The type also decides the form of the nested record: "O" makes it an hours record, any other
// type a presence record.
QString element(const QString& pers, const QString& acti, const QString& code, const QString& type,
                const QString& ptgAuto, int ordre) {
    return QStringLiteral("<mbElement>") + field("CodePers", pers) + field("CodeActi", acti) +
           field("CodeElement", code) + field("LibelleElem", "Element " + code) + field("TypePtg", type) +
           field("PtgAuto", ptgAuto) + field("ordre", QString::number(ordre)) +
           QStringLiteral("<ListePointages>") + record(pers, acti, code, type == "O") +
           QStringLiteral("</ListePointages></mbElement>");
}

// A1 of kind "H" (3 elements, 2 columns); A2: hours "", "F", "O", "N" (6
// columns) and 6 presence elements (12 columns in mode "P").
QString child(int i) {
    const QString pers = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
    QString h, p;
    for (int s = 1; s <= 3; ++s)
        h += element(pers, "A1", QStringLiteral("H%1").arg(s), "N", "", s);
    const QStringList autos{"", "F", "O", "N"};
    // The four hours elements O0 to O3 take the four PtgAuto values in turn, with ordre 1 to 4, so
    // each variant of the hours column is on screen.
    for (int s = 0; s < 4; ++s)
        p += element(pers, "A2", QStringLiteral("O%1").arg(s), "O", autos[s], s + 1);
    // ordre runs from 11 to 16, which places these after the hours elements. The tap loop in main
    // looks up these codes, N1 to N6, so renaming them here would leave it without boxes to click.
    for (int s = 1; s <= 6; ++s)
        p += element(pers, "A2", QStringLiteral("N%1").arg(s), "N", "", 10 + s);
    auto activity = [&](const QString& acti, const QString& kind, int ordre, const QString& items) {
        return QStringLiteral("<mbActivite>") + field("CodePers", pers) + field("CodeActi", acti) +
               field("CodeActiEdi", acti) + field("LibelleActi", "Activite " + acti) +
               field("DateDebut", "2030-03-01T00:00:00") + field("DateFin", "2030-06-30T00:00:00") +
               field("TypePtg", kind) + field("IsTap", "0") + field("ordre", QString::number(ordre)) +
               field("CodeGroupe", "G1") + field("LibelleGroupe", "Groupe 1") +
               QStringLiteral("<ListeElements>") + items + QStringLiteral("</ListeElements></mbActivite>");
    };
    return QStringLiteral("<mbPersonne>") + field("CodePers", pers) +
           field("Nom", QStringLiteral("NOM%1").arg(i, 4, 10, QLatin1Char('0'))) +
           field("Prenom", QStringLiteral("Prenom%1").arg(i)) + field("Sexe", i % 2 ? "F" : "M") +
           field("Age", "8") + field("NumDossier", "D-" + pers) + field("TypeIns", "A") +
           QStringLiteral("<ListeActivites>") + activity("A1", "H", 1, h) + activity("A2", "P", 2, p) +
           QStringLiteral("</ListeActivites></mbPersonne>");
}

// child here is the one of this file, with its 13 elements, and not BenchDay's. Only the storing
// is shared.
bool buildDay() {
    return BenchDay::storePeople(kChildren, child);
}

// Peak resident memory of the run so far.
double rssMib() {
    // Linux gives ru_maxrss in KiB, hence the division by 1024 for MiB. It is a high-water mark:
    // it does not fall when memory is released, so the difference between two prints shows only
    // growth of the peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The attendance screen's share of the sideways loop: the rows through the
// list, then the header when it is elsewhere.
class BenchScreen : public GridScreen {
public:
    // Neither pointer is owned. list has to be set before the first sideways scroll because it is
    // used without a check, whereas bar stays null when the header is not the scrolling one.
    ListePointage* list = nullptr;
    headerHScroll* bar = nullptr;
    void dispatchHorizontalScrollEvent(double position) override {
        list->dispatchHorizontalScrollEvent(nullptr, position);
        // A header that already stands at the position is left alone, so a move that started there
        // is not set on it a second time.
        if (bar && bar->horizontalScrollPosition() != position)
            bar->setHorizontalScrollPosition(position);
    }
};

// The row class depends on the scrolling mode, so both are tried. A null row gives null as well,
// since qobject_cast accepts it, and callers can pass on the result of rendererAt directly.
PtgRowCells* cellsOf(ItemRenderer* row) {
    if (auto* plain = qobject_cast<PtgRenderer*>(row))
        return &plain->cells();
    if (auto* scrolling = qobject_cast<PtgRendererHScroll*>(row))
        return &scrolling->cells();
    return nullptr;
}

// Takes the value at rank ceil(p x n) of the sorted list. With 5 values and p = 0.5 that is
// ceil(2.5) = 3, so index 2, the middle one. The list is passed by value, so sorting leaves the
// caller's order intact, and main can still read the first tap from it.
double percentile(QList<double> values, double p) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // The clamp covers the ends: p = 0 would otherwise give index -1.
    const int at = std::clamp(int(std::ceil(p * values.size())) - 1, 0, int(values.size()) - 1);
    return values[at];
}
} // namespace

int main(int argc, char** argv) {
    // Declared first so that it is destroyed last, after the locals that may still use files in
    // it.
    QTemporaryDir folder;
    // Has to come before the application object, which reads the platform variable. Exit code 2
    // means no folder, while 1 means the run itself failed.
    if (!BenchDay::isolate(folder))
        return 2;

    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pointage"));
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    QTextStream out(stdout);
    logHandler::getInstance();
    const bool hscroll = QCoreApplication::arguments().contains(QStringLiteral("--hscroll"));
    // Both settings are stored before the data is read and before a widget is built. PA_HSCROLL
    // repeats the command-line choice, so code that reads the setting agrees with the classes
    // chosen below.
    parametreHandler().setParametre(QStringLiteral("PA_TYPPTG"), QStringLiteral("P"));
    parametreHandler().setParametre(QStringLiteral("PA_HSCROLL"), hscroll ? "true" : "false");
    if (!buildDay()) {
        out << "grid_scroll: the day could not be built" << Qt::endl;
        return 1;
    }

    personneHandler reader;
    bool read = false;
    // Both listeners end app.exec, and read tells which one did. Without the error listener a
    // failed read would leave the event loop waiting.
    reader.addEventListener(sqlHandlerEvent::RESULT, [&](Event&) {
        read = true;
        QCoreApplication::quit();
    });
    reader.addEventListener(QStringLiteral("error"), [&](Event&) { QCoreApplication::quit(); });
    reader.getAsynchAllPersonne(kDay, {});
    app.exec();
    const PersonneList children = reader.ListePersonne;
    if (!read || children.size() != kChildren) {
        out << "grid_scroll: the day could not be read" << Qt::endl;
        return 1;
    }

    out << "rss after the read: " << rssMib() << " MiB" << Qt::endl;
    // The grid's columns, as the attendance screen reads them.
    QList<std::shared_ptr<Activite>> grid;
    // The codes and kinds repeat those child gives its activities. CodeActi is filled before
    // initAllSubList because it is also the argument that selects the sub-items.
    for (const auto& [code, kind] : {std::pair{"A1", "H"}, std::pair{"A2", "P"}}) {
        auto a = std::make_shared<Activite>();
        a->CodeActi = a->CodeActiEdi = a->LibelleActi = QString::fromLatin1(code);
        a->TypePtg = QString::fromLatin1(kind);
        a->initAllSubList(a->CodeActi, kDay, {});
        grid.append(a);
    }
    auto day = std::make_shared<fichier>();
    day->setEtat(fichier::ETAT_POINTAGE);

    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header* bar = hscroll ? new headerHScroll(&screen) : new header(&screen);
    auto* list = new ListePointage(&screen);
    layout->addWidget(bar);
    layout->addWidget(list, 1);
    // The loop receives its list and bar before either widget is given a pointer to it, so a
    // scroll cannot reach it half set up. The cast leaves bar null in the plain mode.
    BenchScreen loop;
    loop.list = list;
    loop.bar = qobject_cast<headerHScroll*>(bar);
    bar->setLstPersView(&loop);
    list->setLstPersView(&loop);
    bar->setActivites(grid);
    // The rows are built from the same grid as the header, which keeps their columns in line.
    list->setItemRenderer(gridRowFactory(hscroll, day, grid));
    auto view = std::make_shared<CollectionView>(CollectionView::makeSource(children));
    // The header recounts all the children on a click, so the time of a tap includes that count.
    list->addEventListener(ItemRenderer::CLICK, [&](Event&) { bar->initTotalisation(children); });
    list->setDataProvider(view);
    screen.resize(1280, 800);
    screen.show();
    bar->initTotalisation(children);
    // Lets the pending show and layout events run, so that rows exist and have their size before
    // they are measured.
    QCoreApplication::processEvents();

    out << "rss after show: " << rssMib() << " MiB" << Qt::endl;
    const int columns = cellsOf(list->rendererAt(0)) ? cellsOf(list->rendererAt(0))->nbColonne : 0;
    // One image serves all the frames, so its allocation stays out of the timings.
    QImage frame(screen.size(), QImage::Format_ARGB32_Premultiplied);
    QList<double> frames;
    const int rowHeight = list->rowHeight();
    const double step = rowHeight / 3.0;
    QElapsedTimer timer;
    // pos stays fractional and is rounded only when set, so thirds of a row do not drift. The
    // extra step in the bound makes the loop reach the end: with a step of 20 and a maximum of 50
    // it asks for 0, 20, 40 and 60.
    for (double pos = 0; pos <= list->maxVerticalScrollPosition() + step; pos += step) {
        timer.start();
        list->setVerticalScrollPosition(int(std::lround(pos)));
        QPainter painter(&frame);
        screen.render(&painter);
        painter.end();
        frames.append(timer.nsecsElapsed() / 1e6);
    }
    out << "rss after the scroll: " << rssMib() << " MiB" << Qt::endl;
    // Rounded up to include a row that is partly shown: an area of 740 with rows of 50 gives 14.8,
    // so 15.
    const int visible = int(std::ceil(double(list->rowArea()->height()) / rowHeight));

    QList<double> taps;
    list->setVerticalScrollPosition(0);
    for (int i = 0; i < 200; ++i) {
        // Leaves out the last visible row, which may be cut off: with 15 visible the taps go round
        // rows 0 to 13. qMax keeps the divisor at 1 when one row is visible.
        PtgRowCells* row = cellsOf(list->rendererAt(i % qMax(1, visible - 1)));
        // The element changes with each tap and comes back after six. With 14 rows the same box is
        // met again every 42 taps, the least common multiple of 14 and 6.
        ptgPresenceButton* box =
            row ? row->getPtgGraph("A2", QStringLiteral("N%1").arg(1 + i % 6), 0) : nullptr;
        // A tap without a box is left out of the figures, so the printed number of taps can be
        // below 200.
        if (!box)
            continue;
        timer.start();
        box->click();
        taps.append(timer.nsecsElapsed() / 1e6);
    }

    // Times the header's count by itself, to show how much of a tap it accounts for.
    QElapsedTimer count;
    count.start();
    bar->initTotalisation(children);
    const double countMs = count.nsecsElapsed() / 1e6;
    // value(0) gives 0 when no tap was made, where an index would be out of range.
    out << "rows visible=" << visible << " made=" << list->renderersMade() << " frames=" << frames.size()
        << " taps=" << taps.size() << " first_tap_ms=" << QString::number(taps.value(0), 'f', 2)
        << " tap_p50_ms=" << QString::number(percentile(taps, 0.5), 'f', 2)
        << " count_ms=" << QString::number(countMs, 'f', 2) << Qt::endl;
    if (hscroll) {
        // One row scrolled sideways as a finger would, across its whole range.
        QList<double> steps;
        // Counts each shown row and each header position that differs from the dragged row after a
        // step.
        int behind = 0;
        // If the row is missing or of the other class, rowBar is null and the loop below does not
        // start, so row is not dereferenced there.
        auto* row = qobject_cast<PtgRendererHScroll*>(list->rendererAt(1));
        QScrollBar* rowBar = row ? row->scroller()->horizontalScrollBar() : nullptr;
        // The scroll bar limits the value it is given, and the bound lets the last step pass the
        // maximum: with 95 the loop asks for 90 and then 100, which becomes 95.
        for (int pos = 0; rowBar && pos <= rowBar->maximum() + 10; pos += 10) {
            timer.start();
            rowBar->setValue(pos);
            QPainter painter(&frame);
            screen.render(&painter);
            painter.end();
            steps.append(timer.nsecsElapsed() / 1e6);
            // Rows with a negative item index show no child and are not compared. The timer has
            // already been read, so this check costs nothing in the figures.
            for (ItemRenderer* r : list->renderers())
                if (auto* other = qobject_cast<PtgRendererHScroll*>(r);
                    other && other->itemIndex() >= 0 &&
                    other->horizontalScrollPosition() != row->horizontalScrollPosition())
                    ++behind;
            if (loop.bar->horizontalScrollPosition() != row->horizontalScrollPosition())
                ++behind;
        }
        out << "hsteps=" << steps.size() << " range=" << (rowBar ? rowBar->maximum() : 0)
            << " out_of_step=" << behind << Qt::endl;
        out << "grid_scroll hscroll=1 children=" << children.size() << " columns=" << columns
            << " p50_ms=" << QString::number(percentile(frames, 0.5), 'f', 2)
            << " p99_ms=" << QString::number(percentile(frames, 0.99), 'f', 2)
            << " hstep_p99_ms=" << QString::number(percentile(steps, 0.99), 'f', 2)
            << " rows=" << list->renderersMade() << " rss_mib=" << QString::number(rssMib(), 'f', 1)
            << Qt::endl;
        // The exit code depends on the rows and header staying together, not on the speeds.
        return behind == 0 ? 0 : 1;
    }
    out << "grid_scroll children=" << children.size() << " columns=" << columns
        << " p50_ms=" << QString::number(percentile(frames, 0.5), 'f', 2)
        << " p99_ms=" << QString::number(percentile(frames, 0.99), 'f', 2)
        << " rows=" << list->renderersMade()
        << " tap_p99_ms=" << QString::number(percentile(taps, 0.99), 'f', 2)
        << " rss_mib=" << QString::number(rssMib(), 'f', 1) << Qt::endl;
    return 0;
}
