#include "behaviours/acquisition.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <forms/services.h>

#include "binding/brenlik_calls.h"
#include "behaviours/capture.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "files/rounding.h"
#include "windows/moni_form.h"

namespace vantelo {

namespace {

// One channel's value for a slot: two live reads averaged (the sum in 16 bits,
// the halving in floating point, a half to even), mid-scale for GND, then the
// vertical position applied.
int16_t channel_value(int16_t (*read)(int32_t), int16_t gnd, int16_t position) {
    const int16_t a = read(model.card_base);
    const int16_t b = read(model.card_base);
    int16_t v = int16_t(round_half_even(int16_t(a + b) / 2.0));
    if (gnd == 1) v = 128;
    return int16_t(v - position + 128);
}

// The time of day restarts at 0 at midnight while the schedule still stands
// near the day's end. When the clock lies more than half a day behind the
// schedule, a midnight has passed: the schedule moves back by one day and goes
// on from where it stood, without a gap and without a burst.
void follow_midnight(float now) {
    if (model.scroll_clock - double(now) > forms::SECONDS_PER_DAY / 2) model.scroll_clock -= forms::SECONDS_PER_DAY;
}

// What the graph image was last drawn from. A redraw whose inputs are all as
// they were draws nothing: the image already shows them. The display buffers
// are compared whole (2 x 1001 samples, a fraction of a microsecond) instead of
// counting their changes, so every writer of them (the tick, a capture, a file
// load, MAG) is seen without having to tell anyone; the image's generation
// covers a clear, a resize, a new pen and anything else drawn into it.
constexpr size_t DRAWN_POINTS = 1001;  // the drawing reads indices 0..1000

struct DrawnSettings {
    std::array<int16_t, sizeof(graph_area) / 2> area{};  // with point_sampling as it is drawn
    std::array<int16_t, sizeof(card_setting) / 2> setting{};
    int16_t ch1_position = 0, ch2_position = 0, channel_mask = 0, pre_trig = 0, grid_on = 0, xy_mode = 0;
    bool operator==(const DrawnSettings&) const = default;
};

struct Drawn {
    bool valid = false;
    uint64_t generation = 0;
    DrawnSettings settings;
    std::array<int16_t, DRAWN_POINTS> ch1{}, ch2{};
};
Drawn drawn;

DrawnSettings settings_now() {
    const auto& m = model;
    DrawnSettings d;
    graph_area area = m.graph_area;
    area.point_sampling = m.point_sampling_divisor;
    std::memcpy(d.area.data(), &area, sizeof area);
    std::memcpy(d.setting.data(), &m.card_setting, sizeof m.card_setting);
    d.ch1_position = m.ch1_position;
    d.ch2_position = m.ch2_position;
    d.channel_mask = m.channel_mask;
    d.pre_trig = m.pre_trig;
    d.grid_on = m.grid_on;
    d.xy_mode = m.xy_mode;
    return d;
}

bool image_is_current(forms::Surface* s) {
    const auto& m = model;
    return drawn.valid && drawn.generation == s->generation() && drawn.settings == settings_now() &&
           std::equal(drawn.ch1.begin(), drawn.ch1.end(), m.ch1_display.begin()) &&
           std::equal(drawn.ch2.begin(), drawn.ch2.end(), m.ch2_display.begin());
}

void remember_drawn(forms::Surface* s) {
    const auto& m = model;
    drawn.settings = settings_now();
    std::copy_n(m.ch1_display.begin(), DRAWN_POINTS, drawn.ch1.begin());
    std::copy_n(m.ch2_display.begin(), DRAWN_POINTS, drawn.ch2.begin());
    drawn.generation = s->generation();
    drawn.valid = true;
}

}  // namespace

void acq_tick() {
    auto& m = model;
    if (m.scroll_mode_on != 1) {
        acq_tick_triggered();
        return;
    }
    if (m.scroll_started == 1) {
        for (;;) {
            const float now = forms::time_of_day();
            follow_midnight(now);
            const float due = float(m.scroll_clock + m.time_div / 100);
            if (!(now > due)) break;
            // A slot length that does not move the schedule forward (a time per
            // division of 0 or below, as a loaded file may leave it) would
            // never let the loop end: such a tick takes no sample.
            if (!(m.scroll_clock + m.time_div / 100 > m.scroll_clock)) break;
            m.lib_result = brenlik::scroll_mode_port_init(m.card_base, &m.card_setting);
            const int16_t v1 = channel_value(brenlik::scroll_mode_data_in_ch1, m.ch1_gnd, m.ch1_position);
            m.lib_result = brenlik::scroll_mode_scroll(m.ch1_display.data(), v1);
            const int16_t v2 = channel_value(brenlik::scroll_mode_data_in_ch2, m.ch2_gnd, m.ch2_position);
            m.lib_result = brenlik::scroll_mode_scroll(m.ch2_display.data(), v2);
            m.scroll_clock = m.scroll_clock + m.time_div / 100;
            forms::do_events();
        }
    } else {
        m.scroll_clock = double(forms::time_of_day());
        m.scroll_started = 1;
    }
    graph_redraw();
}

void graph_redraw() {
    auto& m = model;
    forms::Surface* s = graph_form->client();
    if (image_is_current(s)) {
        // Nothing to draw, but the model is left as a full redraw leaves it.
        m.graph_area.point_sampling = m.point_sampling_divisor;
        if (m.xy_mode == 0 && m.channel_mask >= 4)
            m.lib_result = brenlik::graph_add(m.sum_display.data(), m.ch1_display.data(), m.ch2_display.data());
        return;
    }
    s->cls();
    grid_draw();
    m.graph_area.point_sampling = m.point_sampling_divisor;
    if (m.xy_mode == 0) {
        const int16_t mask = m.channel_mask;
        if (mask == 1 || mask == 3)
            m.lib_result = brenlik::graph_sin(s->hdc(), &m.graph_area, &m.card_setting, m.ch1_display.data(), 0);
        if (mask == 2 || mask == 3)
            m.lib_result = brenlik::graph_sin(s->hdc(), &m.graph_area, &m.card_setting, m.ch2_display.data(), 1);
        if (mask >= 4) {
            m.lib_result = brenlik::graph_add(m.sum_display.data(), m.ch1_display.data(), m.ch2_display.data());
            m.lib_result = brenlik::graph_sin(s->hdc(), &m.graph_area, &m.card_setting, m.sum_display.data(), 2);
        }
    } else {
        m.lib_result = brenlik::graph_sin_x_y(s->hdc(), &m.graph_area, &m.card_setting, m.ch1_display.data(),
                                              m.ch2_display.data());
    }
    remember_drawn(s);
    s->refresh();
}

void grid_draw() {
    auto& m = model;
    forms::Surface* s = graph_form->client();
    if (m.grid_on == 1) m.lib_result = brenlik::graph_gride(s->hdc(), &m.graph_area);
    m.lib_result = brenlik::graph_gride_1(s->hdc(), &m.graph_area, m.ch1_position, m.ch2_position, m.channel_mask,
                                          m.pre_trig);
}

static int16_t flipped(int16_t v) { return v == 0 ? 1 : 0; }

void grid_toggle() {
    model.grid_on = flipped(model.grid_on);
    graph_redraw();
}

void interpolate_toggle() {
    model.interpolate_on = flipped(model.interpolate_on);
    model.card_setting.interpolate = model.interpolate_on;
    graph_redraw();
}

void dot_mode_toggle() {
    model.dot_mode_on = flipped(model.dot_mode_on);
    model.card_setting.dot_mode = model.dot_mode_on;
    graph_redraw();
}

void start_click() {
    graph_form->Label1[1]->set_caption(QStringLiteral("Active"));
    model.single_arm_request = 1;
    main_form->Timer1->set_enabled(true);
    cursor_clear();
    model.scroll_started = 0;
}

void stop_click() {
    main_form->Timer1->set_enabled(false);
    graph_form->Label1[1]->set_caption(QStringLiteral("Hold"));
    cursor_clear();
}

void toolbar_start() {
    graph_form->Label1[1]->set_caption(QStringLiteral("Active"));
    main_form->Timer1->set_enabled(true);
    model.single_arm_request = 1;
    model.scroll_started = 0;
}

void toolbar_stop() {
    main_form->Timer1->set_enabled(false);
    graph_form->Label1[1]->set_caption(QStringLiteral("Hold"));
    cursor_clear();
}

}  // namespace vantelo
