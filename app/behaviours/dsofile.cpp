#include "behaviours/dsofile.h"

#include <QFile>
#include <string>

#include <forms/services.h>

#include "behaviours/acquisition.h"
#include "files/dso_format.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "behaviours/mag.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/sync.h"

namespace vantelo {

namespace {

// A save or load under way: it yields to the message loop, where a control
// could start another one on the same dialog and model.
bool file_busy = false;

struct BusyScope {
    BusyScope() { file_busy = true; }
    ~BusyScope() { file_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

void report_error(const std::string& error) {
    forms::message_box(QString::fromStdString(error), QStringLiteral("Error"), forms::MsgButtons::ok,
                       forms::MsgIcon::critical, graph_form);
}

// The dialog's path as the file system spells it.
std::string local_path(const QString& name) { return QFile::encodeName(name).toStdString(); }

// The graph window's file dialog with a filter, a title and an empty name;
// the chosen name, or "" when cancelled.
QString ask_file_name(const QString& filter, const QString& title, bool save) {
    forms::FileDialog& dialog = graph_form->CommonDialog1;
    dialog.filter = filter;
    dialog.title = title;
    dialog.file_name = QString();
    if (save)
        dialog.show_save();
    else
        dialog.show_open();
    return dialog.file_name;
}

}  // namespace

void dso_save() {
    if (file_busy) return;
    BusyScope busy;
    const QString name = ask_file_name(QStringLiteral("dso file(*.dso)|*.dso|all(*.*)|*.*"),
                                       QStringLiteral("graph and config save"), true);
    if (name.isEmpty()) return;

    const QString panel_before = graph_form->StatusBar1->text(1);
    set_panel1(QStringLiteral("WAIT"));
    forms::do_events();

    // Written in one go, without yielding: the file holds one state.
    const std::string path = local_path(name);
    std::string error;
    if (!dso_write_file(path, model, error)) {
        set_panel1(panel_before);
        report_error(error);
        return;
    }
    cursor_clear();
    set_panel1(QStringLiteral(" "));
}

void dso_load() {
    if (file_busy) return;
    BusyScope busy;
    const QString name = ask_file_name(QStringLiteral("defult(*.dso)|*.dso|all(*.*)|*.*"),
                                       QStringLiteral("graph and config load"), false);
    if (name.isEmpty()) return;

    forms::Timer* tick = main_form->Timer1;
    const bool was_running = tick->enabled();
    const QString state_before = graph_form->Label1[1]->caption();
    const QString panel_before = graph_form->StatusBar1->text(1);
    tick->set_enabled(false);
    graph_form->Label1[1]->set_caption(QStringLiteral("Hold"));
    set_panel1(QStringLiteral("WAIT"));
    forms::do_events();

    // The whole file is read and checked before anything takes its values.
    const std::string path = local_path(name);
    std::string error;
    if (!dso_read_file(path, model, error)) {
        graph_form->Label1[1]->set_caption(state_before);
        set_panel1(panel_before);
        tick->set_enabled(was_running);
        report_error(error);
        return;
    }

    // Control events raised by the writes leave the loaded model alone.
    model.settings_live = 0;
    model.controls_live = 0;
    write_controls();
    mag_apply();
    graph_redraw();
    forms::do_events();
    forms::do_events();
    cursor_clear();
    forms::do_events();
    model.settings_live = 1;
    model.controls_live = 1;
    set_panel1(QStringLiteral("  "));
}

}  // namespace vantelo
