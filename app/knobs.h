// The control panel's three knobs.
#pragma once

#include <cstdint>

namespace vantelo {

// Draws the three knobs from the settings.
void knob_draw_all();
// A left-button press or drag at (x, y) in pixels of knob picture `index`.
int16_t knob_drag(int16_t index, float x, float y);

}  // namespace vantelo
