// The control panel's three knobs: Picture1(0) the time per division,
// Picture1(1) and Picture1(2) the CH1 and CH2 volts per division.
#pragma once

#include <cstdint>

namespace vantelo {

// Draws the three knobs from the settings into their pictures' persistent
// images and shows them. Time base 1..7 and ranges 0..6 run from the right
// end of the scale (100) to the left (0); other settings are drawn at the
// nearer end.
void knob_draw_all();

// A left-button press or drag at (x, y), in pixels of knob picture `index`
// (0..2): a point strictly inside the picture sets the knob's setting from
// the knob value there and runs write_controls; any other point, or another
// index, changes nothing. Always returns 0.
int16_t knob_drag(int16_t index, float x, float y);

// Fills the model's knob_area from a picture's inner size in pixels: insets a
// tenth of each side and the sides themselves, each rounded half to even.
void knob_area_fill(float scale_width, float scale_height);

}  // namespace vantelo
