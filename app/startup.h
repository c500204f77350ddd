// Start-up, window layout, the title window and shutdown.
#pragma once

namespace vantelo {

// The control panel's Load: the whole initialisation.
void app_init();
// The graph window's Resize: docks the other windows, lays out the graph.
void graph_resize();
// The graph geometry in pixels (graph_area, pixels per division, bars).
void graph_layout();
// Places the three main windows side by side and one under the other.
void window_layout();
// Timer2: title window, card probe, address dialog, then acquisition on.
void startup_tick();
// File>Exit and the toolbar's "exit": "Program Exit ?" with OK and Cancel.
void exit_confirm();
// Shows the title window modally (start-up and Help>About).
void title_form_show();
// The title window's Load and close.
void title_fit();
void title_close();

}  // namespace vantelo
