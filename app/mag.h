// The MAG x10 view.
#pragma once

namespace vantelo {

void mag_enter();
void mag_leave();
void mag_copy();
void mag_apply();
// MAGx10 (main_form Command3) and the toolbar's "mag".
void mag_click();
void toolbar_mag();

}  // namespace vantelo
