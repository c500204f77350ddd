// vantelo: the Quorvex 220 front end.
#include <QApplication>

#include <csignal>

#include "windows/pictures.h"
#include "binding/brenlik_calls.h"
#include "windows/main_form.h"
#include "behaviours/startup.h"
#include "windows/title_form.h"

int main(int argc, char** argv) {
    // A write past a file size limit (ulimit -f) fails as a write (EFBIG) and
    // is reported like any other, instead of the kernel's SIGXFSZ ending the
    // program with its unsaved session.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setWindowIcon(vantelo::program_icon());
    vantelo::brenlik::set_load_failure_handler(vantelo::library_load_failed);

    vantelo::create_main_windows();
    // The control panel is the first window: its Load runs the start-up,
    // then it is shown.
    vantelo::main_form->load();
    vantelo::main_form->show_modeless();
    const int status = app.exec();
    vantelo::title_form_destroy();
    vantelo::destroy_main_windows();
    return status;
}
