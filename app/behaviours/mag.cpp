/*
 * Switches the display buffers between the decimated trace and a window of consecutive aligned
 * samples. Entering sets the flag and the scroll bar, then mag_copy passes the window start to the
 * library through card_setting.start_pos; leaving resets these without refilling the display. The
 * two click handlers stop Timer1 before entering.
 */
#include "behaviours/mag.h"

#include "behaviours/acquisition.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"

namespace vantelo {

void mag_enter() {
    graph_form->Label1[0]->set_caption(QStringLiteral("MAGx10"));
    model.mag_on = 1;
    // mag_copy replaces this with mag_start only when that is in range, so a bad start leaves 0
    // here while mag_on stays 1.
    model.card_setting.start_pos = 0;
    graph_form->HScroll1->setEnabled(true);
    mag_copy();
    cursor_clear();
}

void mag_leave() {
    graph_form->Label1[0]->set_caption(QStringLiteral(" "));
    model.mag_on = 0;
    model.card_setting.start_pos = 0;
    graph_form->HScroll1->setEnabled(false);
}

void mag_copy() {
    SettingsModel& m = model;
    if (m.mag_start < 0 || m.mag_start > MAG_START_LAST) return;
    m.card_setting.start_pos = m.mag_start;
    brenlik::graph_copy_stposi(&m.card_setting, m.ch1_display.data(), m.ch1_aligned.data());
    brenlik::graph_copy_stposi(&m.card_setting, m.ch2_display.data(), m.ch2_aligned.data());
    graph_redraw();
}

void mag_apply() {
    if (model.mag_on == 1) {
        mag_enter();
    } else if (model.mag_on == 0) {
        mag_leave();
    }
}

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
