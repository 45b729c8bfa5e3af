#include "platform/LocalTimeZone.h"
#include "pointage.h"

int main(int argc, char** argv) {
    // Done before the application object exists, so that its construction already runs under the
    // pinned zone.
    LocalTimeZone::pinSystemZone();
    pointage app(argc, argv);
    app.start();
    return app.exec();
}
