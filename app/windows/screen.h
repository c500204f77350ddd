// The screen as the window layout and the title window see it.
#pragma once

namespace vantelo {

// The screen's size in twips: the primary screen's, unless set_layout_screen
// has given one.
int layout_screen_width();
int layout_screen_height();
// Replaces the screen's size (twips) for the layout; 0, 0 puts the real one back.
void set_layout_screen(int width_twips, int height_twips);

}  // namespace vantelo
