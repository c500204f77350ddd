// The MAG x10 view: 1100 consecutive aligned samples from mag_start, one a
// point, in place of the decimated trace.
#pragma once

namespace vantelo {

// Largest window start: the window then covers aligned samples 9000..10099.
inline constexpr int MAG_START_LAST = 9000;

// "MAGx10" shown, mag_on 1, HScroll1 enabled, the window copied, cursors cleared.
void mag_enter();
// " " shown, mag_on 0, start_pos 0, HScroll1 disabled; the display stays.
void mag_leave();
// Copies aligned samples mag_start..mag_start+1099 of both channels into
// display elements 0..1099 and redraws. A mag_start outside 0..9000 is not
// copied (the library reads the window unchecked): nothing changes then.
void mag_copy();
// mag_on 1 enters, 0 leaves, any other value does nothing.
void mag_apply();
// MAGx10 (main_form Command3) and the toolbar's "mag".
void mag_click();
void toolbar_mag();

}  // namespace vantelo
