// What the windows' events run, one entry per routine. The windows call the
// routines through this table so that tests can put recorders in their place;
// the program never changes it.
#pragma once

#include <cstdint>

namespace vantelo {

struct Wiring {
    // Control synchronisation and the routines every control handler runs.
    void (*read_controls)();
    void (*cursor_clear)();
    void (*knob_draw_all)();
    int16_t (*knob_drag)(int16_t index, float x, float y);

    // Control panel.
    void (*app_init)();
    void (*start_click)();   // START
    void (*stop_click)();    // STOP
    void (*mag_click)();     // MAGx10
    void (*acq_tick)();      // Timer1
    void (*startup_tick)();  // Timer2
    void (*auto_setup)();    // Timer3
    void (*print_report)();
    void (*dso_save)();
    void (*dso_load)();
    void (*exit_confirm)();
    void (*setting_form_show)();
    void (*help_show)();
    void (*title_form_show)();

    // Card address dialog.
    void (*address_dialog_load)();
    void (*address_dialog_ok)();     // OK
    void (*address_dialog_close)();  // Cancel, the close box, the unloading

    // Graph window.
    void (*graph_resize)();
    void (*cursor_pair_track)(int16_t button, float x, float y);
    void (*cursor_trace_track)(int16_t button, float x, float y);
    void (*mag_copy)();
    void (*grid_toggle)();
    void (*cursor_mode_pair)();
    void (*cursor_mode_trace)();
    void (*interpolate_toggle)();
    void (*dot_mode_toggle)();
    void (*auto_setup_begin)();
    void (*toolbar_start)();
    void (*toolbar_stop)();
    void (*toolbar_mag)();
};

// The table in use.
extern Wiring wiring;
// Every entry back to the program's own routine.
void wiring_reset();

}  // namespace vantelo
