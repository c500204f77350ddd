// The acquisition tick, the graph redraw, the display toggles, START and STOP.
#pragma once

namespace vantelo {

void acq_tick();
void graph_redraw();
void grid_draw();
void grid_toggle();
void interpolate_toggle();
void dot_mode_toggle();

// START (main_form Command1): "Active", arm request, Timer1 on, cursors
// cleared, the next tick re-bases the sampling clock.
void start_click();
// STOP (main_form Command2): Timer1 off, "Hold", cursors cleared.
void stop_click();
// The toolbar's "start": as START but the cursors stay.
void toolbar_start();
// The toolbar's "stop": as STOP.
void toolbar_stop();

}  // namespace vantelo
