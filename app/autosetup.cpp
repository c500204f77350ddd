/*
 * Every probe answers 0 whatever its argument, and the setup and wait calls return at once.
 */
#include "autosetup.h"

namespace vantelo {

void auto_setup_begin() {}
void auto_setup() {}
int16_t auto_volt_probe_ch1(int16_t) { return 0; }
int16_t auto_volt_probe_ch2(int16_t) { return 0; }
int16_t auto_time_probe_ch1(int16_t) { return 0; }
int16_t auto_time_probe_ch2(int16_t) { return 0; }
void wait_ms(int16_t) {}

}  // namespace vantelo
