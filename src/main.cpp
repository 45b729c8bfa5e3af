#include "pointage.h"

int main(int argc, char** argv) {
    pointage app(argc, argv);
    app.start();
    return app.exec();
}
