// The settings model's start values, its six value tables and the filling
// of the eight selection lists.
#pragma once

#include <cstdint>

namespace vantelo {

// The card base address before the settings file is read.
inline constexpr int16_t DEFAULT_CARD_BASE = 640;

// The start values that app_init sets after reading the settings file, in
// its order: the card setting record (divider 0, trigger code 7, start 0,
// run flag 1, time base 1), trigger 0s, channel mask 1, ranges 4 with AC
// coupling and no GND, point sampling row 0, interpolation on, grid on, MAG,
// dots and X-Y off, positions 128, trigger level 127. card_base and
// everything else are left alone.
void model_start_values();

// Sets controls_live to 0 and fills the eight lists, in order.
void list_fill_all();
void list_fill_time_base();        // main_form Combo1
void list_fill_trig_mode();        // main_form Combo2
void list_fill_trig_source();      // main_form Combo3
void list_fill_trig_slope();       // main_form Combo4
void list_fill_ch1_volt();         // main_form Combo5
void list_fill_ch2_volt();         // main_form Combo6
void list_fill_pre_trig();         // main_form Combo7
void list_fill_point_sampling();   // moni_form Combo1

// card_setting.time_base and clock_divider from the item data of main_form
// Combo1's selected row. With no row selected (the model holds a code the
// list has no row for) time_base is kept and the divider is the table's for
// that code.
void time_base_from_list();
// time_div from time_base; blanks the sample-rate label and status panels 1, 2.
void time_div_calc();
void ch1_volt_div_calc();
void ch2_volt_div_calc();
// card_setting.trig_code from trig_source and trig_slope.
void trig_code_calc();
void point_sampling_calc();

}  // namespace vantelo
