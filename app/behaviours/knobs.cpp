#include "behaviours/knobs.h"

#include <algorithm>

#include "binding/brenlik_calls.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "behaviours/sync.h"
#include "files/rounding.h"

namespace vantelo {

namespace {

int16_t rounded(double v) { return int16_t(round_half_even(v)); }

// The setting shown by knob i, and the value at the right end of its scale.
struct KnobSetting {
    int16_t* setting;
    int top;  // 7 for the time base (1..7), 6 for a range (0..6)
};

KnobSetting knob_setting(int index) {
    card_setting& cs = model.card_setting;
    switch (index) {
        case 0: return {&cs.time_base, 7};
        case 1: return {&cs.ch1_range, 6};
        default: return {&cs.ch2_range, 6};
    }
}

}  // namespace

void knob_area_fill(float scale_width, float scale_height) {
    knob_area& k = model.knob_area;
    k.inset_y = rounded(double(scale_height) / 10);
    k.reserved2 = 0;
    k.inset_x = rounded(double(scale_width) / 10);
    k.reserved1 = 0;
    k.knob_width = rounded(scale_width);
    k.knob_height = rounded(scale_height);
}

void knob_draw_all() {
    if (!main_form) return;
    for (int i = 0; i < 3; ++i) {
        forms::PictureBox* picture = main_form->Picture1[size_t(i)];
        knob_area_fill(picture->scale_width(), picture->scale_height());
        const KnobSetting k = knob_setting(i);
        // In 32 bits the product cannot overflow, so a setting far outside
        // the list (from a loaded file) still lands on its nearer end.
        const int32_t product = (k.top - int32_t(*k.setting)) * 100;
        const int32_t value = std::clamp<int32_t>(int32_t(round_half_even(product / 6.0)), 0, 100);
        brenlik::graph_knob(picture->hdc(), &model.knob_area, value);
        picture->refresh();
    }
}

int16_t knob_drag(int16_t index, float x, float y) {
    if (!main_form || index < 0 || index > 2) return 0;
    forms::PictureBox* picture = main_form->Picture1[size_t(index)];
    const float w = picture->scale_width();
    const float h = picture->scale_height();
    knob_area_fill(w, h);
    // The edge itself counts as outside.
    if (!(x > 0 && x < w && y > 0 && y < h)) return 0;
    const int32_t a = brenlik::graph_knob_get_angel(rounded(x), rounded(y), &model.knob_area);
    const KnobSetting k = knob_setting(index);
    const int16_t product = int16_t(a * 6);
    *k.setting = rounded(k.top - product / 100.0);
    write_controls();
    return 0;
}

}  // namespace vantelo
