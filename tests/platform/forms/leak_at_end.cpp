// Ends from inside the event loop through forms::end_program, as File>Exit
// does. With the argument "leak" it first loses a block of its own on the way
// (allocated in a handler the event loop calls, so Qt's frames lie under it).
#include <QApplication>
#include <QTimer>
#include <forms/services.h>

#include <cstring>

namespace {

int* volatile g_block;

[[gnu::noinline]] void lose_a_block() {
    g_block = new int[64];
    g_block = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool leak = argc > 1 && std::strcmp(argv[1], "leak") == 0;
    QTimer::singleShot(0, [leak] {
        if (leak) lose_a_block();
    });
    QTimer::singleShot(20, [] { forms::end_program(0); });
    return app.exec();
}
