/*
 * Drawing does nothing, and a drag returns 0 for any knob.
 */
#include "knobs.h"

namespace vantelo {

void knob_draw_all() {}
int16_t knob_drag(int16_t, float, float) { return 0; }

}  // namespace vantelo
