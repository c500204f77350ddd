#include "startup.h"

#include <forms/services.h>

#include "graph_form.h"
#include "main_form.h"
#include "model.h"
#include "moni_form.h"
#include "sync.h"
#include "tables.h"

namespace vantelo {

// Until the start-up routine lands: start values, the windows shown, the
// lists filled and the controls written, the update guards open.
void app_init() {
    model.card_base = 640;
    model_start_values();
    graph_form->show_modeless();
    moni_form->show_modeless();
    list_fill_all();
    write_controls();
    cursor_clear();
    model.settings_live = 1;
    model.scroll_mode_on = 1;
}

void graph_resize() {}
void graph_layout() {}
void window_layout() {}
void startup_tick() {}

void exit_confirm() {
    if (forms::message_box(QStringLiteral("Program Exit ?"), QStringLiteral("Exit"), forms::MsgButtons::ok_cancel) ==
        forms::MsgAnswer::ok) {
        forms::end_program(0);
        return;
    }
    main_form->show_modeless();
}

void title_form_show() {}
void title_fit() {}
void title_close() {}

}  // namespace vantelo
