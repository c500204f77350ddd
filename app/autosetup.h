// Auto setup.
#pragma once

#include <cstdint>

namespace vantelo {

void auto_setup_begin();
void auto_setup();
int16_t auto_volt_probe_ch1(int16_t index);
int16_t auto_volt_probe_ch2(int16_t index);
int16_t auto_time_probe_ch1(int16_t step);
int16_t auto_time_probe_ch2(int16_t step);
// The count is a signed 16-bit value, so one call can ask for at most 32767.
void wait_ms(int16_t ms);

}  // namespace vantelo
