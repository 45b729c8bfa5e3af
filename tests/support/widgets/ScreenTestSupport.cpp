// What TestSupport.h declares for the screen tests: their settings, the main
// window and the connection-error pop-up.
#include "TestSupport.h"

#include "comps/ConnectionErrorPopUp.h"
#include "comps/popupInfo.h"
#include "handler/handler.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"

void initScreenTestApplication() {
    // Screens change at once, so a test reads the new screen right after the change.
    ViewNavigator::setTransitionsEnabled(false);
    // The connection error shows as in the program.
    ConnectionErrorNotifier::install(std::make_unique<ConnectionErrorPopUp>());
}

std::unique_ptr<ApplicationWindow> openMainWindow() {
    auto window = std::make_unique<ApplicationWindow>();
    window->resize(800, 600);
    window->show();
    window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
    return window;
}

bool isConnectionErrorShown() {
    for (PopUp* p : PopUpUtils::getAllPopups())
        if (auto* info = qobject_cast<popupInfo*>(p); info && info->lab() == handler::kConnectionErrorMessage)
            return true;
    return false;
}
