/*
 * Gives the capture routines empty bodies, so calling them changes nothing.
 */
#include "capture.h"

namespace vantelo {

void capture_arm() {}
void capture_complete() {}
void work_copy() {}
void trig_align() {}
void offset_apply() {}
void display_filter() {}
void acq_tick_triggered() {}

}  // namespace vantelo
