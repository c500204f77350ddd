// The triggered capture pipeline: arming the card for one capture, waiting for
// it, reading the sample memory out and turning the two raw records into the
// display buffers; and the acquisition tick's triggered mode.
#pragma once

namespace vantelo {

// Programs the card (trigger code 7, running) and starts one capture.
void capture_arm();
// Waits for the armed capture (polling, then yielding to the message loop,
// with no time-out), reads it out, processes it into the display buffers,
// redraws, and leaves the card programmed running with trigger code 7 and no
// capture started.
void capture_complete();

// The four processing steps, always called in this order.
// Raw records to work buffers: time-base expansion, or 127 throughout for a
// channel set to GND.
void work_copy();
// Trigger search on the source channel's work buffer and the aligned copy of
// the other channel from the same point; status panel 1 tells the outcome.
void trig_align();
// The channels' positions applied to the aligned buffers.
void offset_apply();
// Min/max decimation of the aligned buffers into the display buffers.
void display_filter();

// The tick in triggered mode (AUTO, NORM, SINGLE by trig_mode); acq_tick runs
// it in place of scroll mode when scroll_mode_on is not 1.
void acq_tick_triggered();

}  // namespace vantelo
