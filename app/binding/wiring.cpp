/*
 * Fills the table of routines that window events are run through and holds the one copy in use.
 * The same builder serves program start and wiring_reset, so both give the same entries, and a
 * reset undoes whatever replaced an entry in between.
 */
#include "binding/wiring.h"

#include "behaviours/acquisition.h"
#include "behaviours/address.h"
#include "behaviours/autosetup.h"
#include "behaviours/cursors.h"
#include "behaviours/dsofile.h"
#include "behaviours/knobs.h"
#include "behaviours/mag.h"
#include "windows/moni_form.h"
#include "behaviours/report.h"
#include "behaviours/startup.h"
#include "behaviours/sync.h"
#include "windows/title_form.h"

namespace vantelo {

static Wiring program_wiring() {
    // Starts with every pointer null, so a Wiring member without an assignment below stays null,
    // and calling it would be undefined.
    Wiring w{};
    w.read_controls = read_controls;
    w.cursor_clear = cursor_clear;
    w.knob_draw_all = knob_draw_all;
    w.knob_drag = knob_drag;
    w.app_init = app_init;
    w.start_click = start_click;
    w.stop_click = stop_click;
    w.mag_click = mag_click;
    w.acq_tick = acq_tick;
    w.startup_tick = startup_tick;
    w.auto_setup = auto_setup;
    w.print_report = print_report;
    w.dso_save = dso_save;
    w.dso_load = dso_load;
    w.exit_confirm = exit_confirm;
    w.setting_form_show = setting_form_show;
    w.help_show = help_show;
    w.title_form_show = title_form_show;
    w.address_dialog_load = address_dialog_load;
    w.address_dialog_ok = address_dialog_ok;
    w.address_dialog_close = address_dialog_close;
    w.graph_resize = graph_resize;
    w.cursor_pair_track = cursor_pair_track;
    w.cursor_trace_track = cursor_trace_track;
    w.mag_copy = mag_copy;
    w.grid_toggle = grid_toggle;
    w.cursor_mode_pair = cursor_mode_pair;
    w.cursor_mode_trace = cursor_mode_trace;
    w.interpolate_toggle = interpolate_toggle;
    w.dot_mode_toggle = dot_mode_toggle;
    w.auto_setup_begin = auto_setup_begin;
    w.toolbar_start = toolbar_start;
    w.toolbar_stop = toolbar_stop;
    w.toolbar_mag = toolbar_mag;
    return w;
}

Wiring wiring = program_wiring();

// Assigns a complete new table rather than patching entries, so it works without knowing which
// ones were replaced.
void wiring_reset() { wiring = program_wiring(); }

}  // namespace vantelo
