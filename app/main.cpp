// vantelo: the Quorvex 220 front end.
#include <QApplication>

#include <forms/services.h>

#include "assets.h"
#include "brenlik_calls.h"
#include "main_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(vantelo::program_icon());
    vantelo::brenlik::set_load_failure_handler([](const std::string& file, const std::string& reason) {
        forms::message_box(QStringLiteral("Cannot load %1:\n%2").arg(QString::fromStdString(file),
                                                                     QString::fromStdString(reason)),
                           QStringLiteral("Error"), forms::MsgButtons::ok, forms::MsgIcon::critical);
    });

    vantelo::create_main_windows();
    // The control panel is the first window: its Load runs the start-up,
    // then it is shown.
    vantelo::main_form->load();
    vantelo::main_form->show_modeless();
    const int status = app.exec();
    vantelo::destroy_main_windows();
    return status;
}
