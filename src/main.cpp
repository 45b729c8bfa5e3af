#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pointage"));
    QLabel label(QStringLiteral("pointage"));
    label.show();
    return app.exec();
}
