#pragma once

#include "platform/widgets/ScreenData.h"
#include "platform/widgets/View.h"

#include <QDate>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class ApplicationWindow;
class listeFichiersView;
class ItemRenderer;
class listePersonnes;
class PooledList;
class popupInfo;
class PtgRenderer;

// Stands for a screen that a test does not open for real (the home screen
// under a workflow, the attendance screen after the criterion steps): it
// keeps the screen data it was made with.
class StandInView : public View {
public:
    explicit StandInView(QWidget* parent = nullptr) : View(parent) { setObjectName("StandInView"); }
    static inline ScreenData lastData;
    static inline int made = 0;

protected:
    void creationComplete() override {
        lastData = data();
        ++made;
    }
};

// The application window at a size, shown, with a stand-in first screen.
std::unique_ptr<ApplicationWindow> openWindow(int width = 1024, int height = 700);

// Local records of a day in a day state of the lists (1 loaded, 2 waiting
// to be unloaded, 3 finished) for `children` children, under entry mode "C".
void addDayInState(const QDate& day, int etat, int children = 1);
// Empties the attendance tables.
void clearDays();

// The row that shows that index of the list, after a layout pass.
ItemRenderer* rowAt(PooledList* list, int index);
// A tap on the middle of that row.
void tapRow(PooledList* list, int index);
// The labels of the rows of every item of the list's view.
QStringList rowLabels(PooledList* list);

// The names ("Nom Prénom") of the children an attendance grid shows, in order.
QStringList shownNames(listePersonnes* screen);
// The grid's row of that child, laid out; null when the grid does not show it.
PtgRenderer* rowOf(listePersonnes* screen, const QString& codePers);

// The message pop-up shown over the window, or null.
popupInfo* openMessage();
// Its text; empty when none is shown.
QString messageText();
// Whether a wait indicator is still on the screen.
bool waiting();
// A press on the widget and a release `dx` pixels to the side.
void swipe(QWidget* on, int dx);

// Whether each listed day of a day list is chosen, in list order.
QList<bool> chosenDays(const listeFichiersView* view);

// The folder named by POINTAGE_RENDER_DIR, where a test may leave pictures of
// its screens for a person to look at; empty when it is not set.
QString renderDir();
// Runs `shoot` once per size class (0 small, 1 medium, 2 big) with the window
// at a size of that class, then gives the medium class and its size back.
void inEverySizeClass(ApplicationWindow* window, const std::function<void(int size)>& shoot);
// The same with the window at that size in every class: a tablet held
// upright is 800 x 1280.
void inEverySizeClass(ApplicationWindow* window, const QSize& size,
                      const std::function<void(int size)>& shoot);
