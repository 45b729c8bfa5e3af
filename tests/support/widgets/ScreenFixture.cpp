/*
 * Sets up what screen tests start from, a shown window and day records in a given state, and then
 * reads or taps what lists and pop-ups show. Row access goes through one helper that lays the list
 * out and scrolls if needed, so asking for a row can move the list. Pop-ups are recognised by type
 * among those `PopUpUtils` reports. The size class runs change the shared `tovakSkin` instance and
 * finish by setting it to medium.
 */
#include "ScreenFixture.h"

#include "UnloadFixture.h"

#include "comps/ListePointage.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "handler/parametreHandler.h"
#include "model/personne.h"
#include "model/tovakSkin.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "renderers/PtgRenderer.h"
#include "utils/PopUpUtils.h"
#include "views/listeFichiersView.h"
#include "views/listePersonnes.h"

#include <QLabel>
#include <QTest>

std::unique_ptr<ApplicationWindow> openWindow(int width, int height) {
    auto window = std::make_unique<ApplicationWindow>();
    window->resize(width, height);
    window->show();
    window->navigator()->pushView(ViewFactory::of<StandInView>());
    return window;
}

// The day is first seeded as entered, which serves as state 2. State 1 then clears DatePtg and
// state 3 sets Termine to 1, on all rows of that day; another value leaves the seeded rows as they
// are.
void addDayInState(const QDate& day, int etat, int children) {
    parametreHandler settings;
    settings.setParametre("PA_TYPPTG", "C");
    buildUnloadTables();
    seedEnteredDay(day, children, 1);
    const QString jour = day.toString("yyyy-MM-dd");
    if (etat == 1)
        unloadQuery("UPDATE MB_POINTAGE SET DatePtg = NULL WHERE Jour = :j", {{":j", jour}});
    else if (etat == 3)
        unloadQuery("UPDATE MB_POINTAGE SET Termine = 1 WHERE Jour = :j", {{":j", jour}});
}

// Building the tables first lets this run before anything else has created them.
void clearDays() {
    buildUnloadTables();
    clearUnloadTables();
}

ItemRenderer* rowAt(PooledList* list, int index) {
    list->layoutRows();
    ItemRenderer* row = list->rendererAt(index);
    if (!row) {
        // The list has no renderer for this index yet, so its top is moved to that row and laid
        // out again: index 12 with rows of 50 pixels scrolls to 600. The position is not put back.
        list->setVerticalScrollPosition(index * list->rowHeight());
        list->layoutRows();
        row = list->rendererAt(index);
    }
    return row;
}

QStringList shownNames(listePersonnes* screen) {
    QStringList out;
    for (const auto& child : screen->shownChildren())
        out << child->Nom() + " " + child->Prenom();
    return out;
}

// The child's index among the shown children is used as its row index, so both must keep the same
// order. The cast is unchecked and relies on this list using `PtgRenderer` rows.
PtgRenderer* rowOf(listePersonnes* screen, const QString& codePers) {
    const auto shown = screen->shownChildren();
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i)->CodePers() == codePers)
            return static_cast<PtgRenderer*>(rowAt(screen->listPers, i));
    return nullptr;
}

void tapRow(PooledList* list, int index) {
    ItemRenderer* row = rowAt(list, index);
    if (!row) {
        qWarning("no row at %d", index);
        return;
    }
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
}

QStringList rowLabels(PooledList* list) {
    QStringList out;
    const int count = list->dataProvider() ? list->dataProvider()->length() : 0;
    for (int i = 0; i < count; ++i) {
        ItemRenderer* row = rowAt(list, i);
        out << (row ? row->label() : QString("?"));
    }
    return out;
}

popupInfo* openMessage() {
    for (PopUp* popup : PopUpUtils::getAllPopups(nullptr, true))
        if (auto* message = qobject_cast<popupInfo*>(popup))
            return message;
    return nullptr;
}

QString messageText() {
    popupInfo* shown = openMessage();
    return shown ? shown->labelPopup->text() : QString();
}

bool waiting() {
    for (PopUp* popup : PopUpUtils::getAllPopups(nullptr, true))
        if (qobject_cast<WaitIndicator*>(popup))
            return true;
    return false;
}

// No move event is sent between press and release. On a widget 400 pixels wide, a `dx` of -150
// presses at x 199 and releases at x 49.
void swipe(QWidget* on, int dx) {
    const QPoint start = on->rect().center();
    QTest::mousePress(on, Qt::LeftButton, {}, start);
    QTest::mouseRelease(on, Qt::LeftButton, {}, start + QPoint(dx, 0));
}

QList<bool> chosenDays(const listeFichiersView* view) {
    QList<bool> out;
    for (const auto& day : view->_fichiers)
        out << day->selected();
    return out;
}

QString renderDir() {
    return qEnvironmentVariable("POINTAGE_RENDER_DIR");
}

namespace {
// `sizes` is indexed by class and must hold three entries.
void inEachClass(ApplicationWindow* window, const QList<QSize>& sizes,
                 const std::function<void(int size)>& shoot) {
    for (int size = 0; size < 3; ++size) {
        // The class is set before the resize, so that layout triggered by the new size already
        // uses it.
        tovakSkin::getInstance()->setCurrentSize(size);
        window->resize(sizes[size]);
        QCoreApplication::processEvents();
        shoot(size);
    }
    // Goes back to class 1 and the default size of `openWindow`, whatever was set before the run.
    tovakSkin::getInstance()->setCurrentSize(1);
    window->resize(1024, 700);
}
} // namespace

void inEverySizeClass(ApplicationWindow* window, const std::function<void(int size)>& shoot) {
    inEachClass(window, {{800, 600}, {1024, 768}, {1280, 800}}, shoot);
}

void inEverySizeClass(ApplicationWindow* window, const QSize& size,
                      const std::function<void(int size)>& shoot) {
    inEachClass(window, {size, size, size}, shoot);
}
