// The triggered capture pipeline.
#pragma once

namespace vantelo {

void capture_arm();
void capture_complete();
void work_copy();
void trig_align();
void offset_apply();
void display_filter();
// The tick in triggered mode.
void acq_tick_triggered();

}  // namespace vantelo
