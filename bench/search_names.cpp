// The child search field over 5,000 names "Nom Prenom": a five-letter word
// typed letter by letter, then erased, each keystroke filtering the names and
// showing the drop-down (painted); the time of each keystroke, p50 and p99.
// Then the time to apply the big, small and big size sheets again with a day
// of 1,000 children open in the attendance grid (20 columns, under its header
// bar, at 1280 x 800), the home screen and the search field shown, each
// application restyling and painting every window; and how many times one
// more application restyles each widget.

#include "BenchDay.h"

#include "GridFixture.h"
#include "comps/AdvancedTextInput.h"
#include "comps/ListePointage.h"
#include "handler/logHandler.h"
#include "model/fichier.h"
#include "model/tovakSkin.h"
#include "org/tessaloom/components/AutoComplete.h"
#include "org/tessaloom/components/AutoCompleteSkin.h"
#include "platform/CollectionView.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/widgets/ViewFactory.h"
#include "platform/widgets/ViewNavigator.h"
#include "views/pointageAccueilView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
constexpr int kNames = 5000;
constexpr int kRows = 1000;
// Rounds whose times are kept. Each types the five letters and erases them, so 40 rounds give 400
// keystrokes.
constexpr int kRounds = 40;
const QString kWord = QStringLiteral("duran");

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Surname i joins first[i % 12], second[(i / 12) % 10] and i / 120, so the 120 pairings come round
// again with a higher number: 0 gives "DURAND0 Marie" and 121 gives "MARRAND1 Jade". The step of 7
// shares no factor with the 16 given names, so it goes through them all. Each entry holds exactly
// one space, which the grid's children rely on when they split it.
QStringList names(int count) {
    const QStringList first = {"DU", "MAR", "PE", "BER", "LE", "RO", "GA", "MO", "FA", "TI", "LA", "CHA"};
    const QStringList second = {"RAND", "TIN", "TIT", "NARD", "ROY", "BERT", "LOIS", "REAU", "VRE", "SSIER"};
    const QStringList given = {"Marie", "Paul", "Léa",    "Tom",   "Jules", "Inès",  "Hugo",  "Zoé",
                               "Louis", "Emma", "Nathan", "Chloé", "Adam",  "Manon", "Lucas", "Jade"};
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << first[i % first.size()] + second[(i / first.size()) % second.size()] +
                    QString::number(i / 120) + QLatin1Char(' ') + given[(i * 7) % given.size()];
    return list;
}

// Sorts its own copy, so the caller's order stays. The values must not be empty, since size() - 1
// is unsigned.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: with 400 values, p = 0.99 gives 0.99 * 399 + 0.5 = 395.51, hence
    // index 395.
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// Counts the style changes each widget receives.
struct StyleChanges : QObject {
    // A widget's count starts at 0 on its first event; the pointers serve as keys only.
    QHash<QObject*, int> counts;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType())
            ++counts[watched];
        // False lets the event go on to its widget, so counting does not change the restyling.
        return false;
    }
};

// sendEvent returns once the target has handled the event, so both events can live on the stack
// and the work they cause directly falls within the caller's timing.
void key(QWidget* target, int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}
} // namespace

int main(int argc, char** argv) {
    // Declared before the application, so the folder is removed only after the application is
    // destroyed.
    QTemporaryDir folder;
    if (!BenchDay::isolate(folder))
        return 2;

    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pointage"));
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    logHandler::getInstance();
    tovakSkin* skin = tovakSkin::getInstance();
    skin->setCurrentSize(tovakSkin::MEDIUM_SIZE);

    QWidget searchWindow;
    auto* column = new QVBoxLayout(&searchWindow);
    auto* field = new AutoComplete(&searchWindow);
    column->addWidget(field);
    column->addStretch();
    searchWindow.resize(600, 500);
    QList<QVariant> entries;
    for (const QString& n : names(kNames))
        entries << n;
    field->setDataProvider(entries);
    searchWindow.show();
    searchWindow.activateWindow();
    AdvancedTextInput* input = field->skin->inputTxt;
    input->setFocus();
    // Lets the show and activation events through before the focus is tested.
    QCoreApplication::processEvents();
    if (!input->hasFocus()) {
        out() << "search_names: the field has no focus" << Qt::endl;
        return 1;
    }

    std::vector<double> keystrokes;
    int widest = 0;
    QElapsedTimer timer;
    // Rounds 0 and 1 warm up: they type and erase like the others, but their times are dropped.
    for (int round = 0; round < kRounds + 2; ++round) {
        auto measured = [&](int code, const QString& text) {
            timer.start();
            key(input, code, text);
            QCoreApplication::processEvents();
            // repaint() paints at once, where update() would leave the painting to a later event,
            // outside the time taken.
            field->skin->dropDown->repaint();
            const double ms = timer.nsecsElapsed() / 1e6;
            if (round >= 2)
                keystrokes.push_back(ms);
            // Read after the time is taken, so it costs the keystroke nothing. Only typed letters
            // count towards most_matches.
            if (code != Qt::Key_Backspace)
                widest = std::max(widest, field->dataProvider()->length());
        };
        // The key code is the letter's offset from 'a', so 'd' gives Key_D; kWord must stay within
        // lower-case a to z.
        for (const QChar c : kWord)
            measured(Qt::Key_A + (c.unicode() - 'a'), QString(c));
        // One Backspace per letter typed, so that the next round starts from an empty field.
        for (int i = 0; i < kWord.size(); ++i)
            measured(Qt::Key_Backspace, QString());
    }
    out() << "search_names keystrokes=" << keystrokes.size() << " most_matches=" << widest
          << " max_ms=" << *std::max_element(keystrokes.begin(), keystrokes.end()) << Qt::endl;

    // The grid of a day of 1,000 children and the home screen on the screen
    // while the sheets change.
    using namespace GridFixture;
    buildTables();
    // The columns=20 printed at the end is fixed text: it does not follow a change to these two
    // lists.
    QList<Sub> presences, hours;
    for (int i = 1; i <= 10; ++i)
        presences.append(Sub{QStringLiteral("E%1").arg(i)});
    for (int i = 1; i <= 5; ++i)
        hours.append(Sub{QStringLiteral("H%1").arg(i), QStringLiteral("O"), QString()});
    const QList<std::shared_ptr<Activite>> grid = {activity("A1", "P", presences),
                                                   activity("A2", "P", hours)};
    QList<std::shared_ptr<personne>> children;
    const QStringList childNames = names(kRows);
    for (int i = 0; i < kRows; ++i) {
        const QStringList parts = childNames[i].split(QLatin1Char(' '));
        children.append(child(QStringLiteral("P%1").arg(i), parts[0], parts[1], i % 2 ? "M" : "F", grid));
    }
    StandInGridScreen gridScreen;
    gridScreen.init(day(fichier::ETAT_POINTAGE), grid, children);
    gridScreen.resize(1280, 800);
    gridScreen.show();
    ApplicationWindow window;
    window.resize(1280, 800);
    window.navigator()->pushView(ViewFactory::of<pointageAccueilView>());
    window.show();
    QCoreApplication::processEvents();
    // Stops here when the rows are not all in the grid, as the sheet times would then be those of
    // a smaller screen.
    if (gridScreen.list->dataProvider()->length() != kRows) {
        out() << "search_names: the grid does not show the day" << Qt::endl;
        return 1;
    }

    // Times one size change up to the last window painted: the posted events run first, then each
    // of the three windows repaints at once.
    auto apply = [&](int size) {
        timer.start();
        skin->setCurrentSize(size);
        QCoreApplication::processEvents();
        gridScreen.repaint();
        window.repaint();
        searchWindow.repaint();
        return timer.nsecsElapsed() / 1e6;
    };
    // Each call must ask for a size other than the current one: medium was set at the start, then
    // come big, small, big, and small again for the count below.
    const double big = apply(tovakSkin::BIG_SIZE);
    const double small = apply(tovakSkin::SMALL_SIZE);
    const double bigAgain = apply(tovakSkin::BIG_SIZE);
    // How many times one more switch restyles a widget, at most and on
    // average: a figure that the machine's load does not move.
    StyleChanges restyles;
    // Watching from the application sees the events of every widget. The filter stays on for this
    // one switch only, so the timed ones are neither counted nor slowed by it.
    app.installEventFilter(&restyles);
    skin->setCurrentSize(tovakSkin::SMALL_SIZE);
    app.removeEventFilter(&restyles);
    // Includes the widgets that received no style change, so the mean can fall below the average
    // over the counted ones: 300 changes over 200 widgets print 1.5, even if only 150 were
    // touched.
    const int widgets = int(QApplication::allWidgets().size());
    int most = 0;
    long total = 0;
    // as_const keeps the loop from detaching the hash.
    for (const int count : std::as_const(restyles.counts)) {
        most = std::max(most, count);
        total += count;
    }
    out() << "sheet_switch screen=grid children=" << kRows << " columns=20 + home widgets=" << widgets
          << " restyles_per_widget_max=" << most << " mean=" << double(total) / widgets << " big_ms=" << big
          << " small_ms=" << small << " big_again_ms=" << bigAgain << Qt::endl;
    out() << "search_names names=" << kNames << " p50_ms=" << percentile(keystrokes, 0.50)
          << " p99_ms=" << percentile(keystrokes, 0.99) << Qt::endl;
    // The times decide nothing here: only a failed setup, a missing focus or an incomplete grid
    // ends the run with another code.
    return 0;
}
