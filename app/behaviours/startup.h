// Start-up, window layout, the title window and shutdown.
#pragma once

#include <string>

namespace vantelo {

// The control panel's Load: the whole initialisation.
void app_init();
// The graph window's Resize: docks the other windows, lays out the graph.
void graph_resize();
// The graph geometry in pixels (graph_area, pixels per division, bars).
void graph_layout();
// Places the three main windows side by side and one under the other.
void window_layout();
// A frame the window manager reports only once the windows are shown, or
// changes later: while all three main windows stand where the program put
// them, they are placed again as window_layout places them (which docks them).
// Answers whether it placed them.
bool frames_reported();
// Timer2: title window, card probe, address dialog, then acquisition on.
void startup_tick();
// File>Exit and the toolbar's "exit": "Program Exit ?" with OK and Cancel.
void exit_confirm();
// ---- Helpers of the layout -------------------------------------------------

// The window group's left edge: round(screen width / 2 - w / 2).
int group_left(int screen_width, int w);
// The window group's top edge: round((screen height - 400) / 2 - h / 2).
int group_top(int screen_height, int h);

// ---- Library load failure -------------------------------------------------------

// The program's answer when libbrenlik cannot be loaded: the reason on stderr
// and in a message box naming the file, then the program ends with status 1.
void library_load_failed(const std::string& file, const std::string& reason);

}  // namespace vantelo
