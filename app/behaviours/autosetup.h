// Auto setup: a series of triggered captures that find a channel's volts per
// division and time base, then the peak-to-peak voltage and frequency readouts.
#pragma once

#include <cstdint>

namespace vantelo {

// "Active", MAG x10 left, Timer3 on, the acquisition tick off; Timer3's first
// tick then runs auto_setup.
void auto_setup_begin();
// The body of Timer3's tick: one auto setup on CH1 (channel mask 1 or 3) or
// CH2 (mask 2), nothing searched for any other mask; ends with Timer3 off, the
// acquisition tick on and the controls read back into the model.
void auto_setup();

// One capture at range index `index` (time base code 16): 1 when the channel's
// maximum work sample lies above 180, else 0.
int16_t auto_volt_probe_ch1(int16_t index);
int16_t auto_volt_probe_ch2(int16_t index);
// One capture at time base code step + 1: 1 when a full signal period ends
// within the first 10000 work samples, else 0. Steps above 18 answer 1 and
// below 0 answer 0 at once, without a capture.
int16_t auto_time_probe_ch1(int16_t step);
int16_t auto_time_probe_ch2(int16_t step);

// Yields to the message loop until `ms` milliseconds of the time of day have
// passed; a wait across midnight counts on past the clock's return to 0.
void wait_ms(int16_t ms);

// Seconds between two work samples of a capture taken with this time base code
// and clock divider: the card's 100 MS/s divided by (divider + 1), spread by
// the time-base expansion's factor for the code (1 for codes 10 and above and
// for 0). The frequency readout measures its period with it.
double work_sample_seconds(int16_t time_base, int16_t clock_divider);

}  // namespace vantelo
