/*
 * Both click functions write "Hold", stop Timer1 and then call mag_enter; mag_click also clears
 * the cursors, as its last step.
 */
#include "mag.h"

#include "graph_form.h"
#include "main_form.h"
#include "moni_form.h"

namespace vantelo {

void mag_enter() {}
void mag_leave() {}
void mag_copy() {}
void mag_apply() {}

void mag_click() {
    graph_form->Label1[1]->set_caption(QStringLiteral("Hold"));
    main_form->Timer1->set_enabled(false);
    mag_enter();
    cursor_clear();
}

void toolbar_mag() {
    graph_form->Label1[1]->set_caption(QStringLiteral("Hold"));
    main_form->Timer1->set_enabled(false);
    mag_enter();
}

}  // namespace vantelo
