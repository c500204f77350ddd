// The yardstick for the program's own cost: an empty Qt program with a shown
// window and a 1 ms timer whose handler does nothing. Runs until it is ended.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("idle timer"));
    window.resize(378, 279);  // about the graph window's size
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(1);
    return app.exec();
}
