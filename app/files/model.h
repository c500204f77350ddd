// The settings model: all of the program's state in one place.
//
// Every member keeps its name from the design of the program. Integers are
// signed 16-bit, measures are doubles. The model starts as all zeros;
// app_init sets the start values.
#pragma once

#include <array>
#include <cstdint>

#include "brenlik.h"

namespace vantelo {

using SampleBuffer = std::array<int16_t, BRENLIK_BUFFER_LEN>;

struct SettingsModel {
    // Card and library.
    int16_t card_base = 0;
    int16_t lib_result = 0;

    // Update guards of read_controls.
    int16_t controls_live = 0;
    int16_t settings_live = 0;

    // Trigger.
    int16_t trig_mode = 0;
    int16_t trig_source = 0;
    int16_t trig_slope = 0;
    int16_t pre_trig = 0;

    // Channels.
    int16_t channel_mask = 0;
    int16_t ch1_gnd = 0;
    int16_t ch2_gnd = 0;
    int16_t ch1_position = 0;
    int16_t ch2_position = 0;
    int16_t trig_level = 0;

    // Triggered capture state.
    int16_t single_arm_request = 0;
    int16_t single_armed = 0;
    int16_t hold_count = 0;

    // Views and toggles.
    int16_t mag_start = 0;
    int16_t cursor_anchor = 0;
    int16_t grid_on = 0;
    int16_t cursor_kind = 0;
    int16_t interpolate_on = 0;
    int16_t dot_mode_on = 0;
    int16_t xy_mode = 0;
    int16_t mag_on = 0;

    // Measures.
    double time_div = 0;
    double ch1_volt_div = 0;
    double ch2_volt_div = 0;
    double div_px_x = 0;
    double div_px_y = 0;

    // Point sampling.
    int16_t point_sampling_index = 0;
    int16_t point_sampling_divisor = 0;

    // Scroll mode.
    int16_t scroll_mode_on = 0;
    double scroll_clock = 0;
    int16_t scroll_started = 0;

    // Screen margins in pixels.
    int16_t screen_margin_top = 0;
    int16_t screen_margin_bottom = 0;
    int16_t screen_margin_left = 0;
    int16_t screen_margin_right = 0;

    // Records handed to the library.
    struct card_setting card_setting{};
    struct graph_area graph_area{};
    struct knob_area knob_area{};

    // Sample buffers and measurement cells.
    SampleBuffer ch1_raw{};
    SampleBuffer ch2_raw{};
    SampleBuffer ch1_work{};
    SampleBuffer ch2_work{};
    SampleBuffer ch1_aligned{};
    SampleBuffer ch2_aligned{};
    SampleBuffer ch1_display{};
    SampleBuffer ch2_display{};
    SampleBuffer sum_display{};
    std::array<int16_t, 11> measure_result{};
};

// The one model of the running program.
extern SettingsModel model;

// Back to all zeros, as at program start (tests use it between cases).
void model_reset();

}  // namespace vantelo
