/*
 * Gives the shared model its defaults, puts the selectable rows into the lists and derives
 * dependent values from stored codes by table lookup. Each row pairs a display text with a numeric
 * code held as item data, and it is this code that is read back from a selection. The calc
 * functions take no arguments: they read a code from the global model and write the result into
 * it, so they must run after the code they depend on has changed. A code outside a table leaves
 * the former result in place, except in time_base_from_list. The fills need the main and moni
 * windows to exist already.
 */
#include "behaviours/tables.h"

#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "files/rounding.h"
#include "windows/moni_form.h"

namespace vantelo {

void model_start_values() {
    auto& m = model;
    auto& cs = m.card_setting;
    cs.clock_divider = 0;
    // Stands until trig_code_calc runs, which gives 2 for source 0 with slope 0.
    cs.trig_code = 7;
    cs.start_pos = 0;
    cs.run_flag = 1;
    cs.time_base = 1;
    m.trig_mode = 0;
    m.trig_source = 0;
    m.trig_slope = 0;
    m.pre_trig = 0;
    m.channel_mask = 1;
    cs.ch1_range = 4;
    cs.ch1_coupling = 0;
    m.ch1_gnd = 0;
    cs.ch2_range = 4;
    cs.ch2_coupling = 0;
    m.ch2_gnd = 0;
    m.point_sampling_index = 0;
    cs.interpolate = 1;
    m.grid_on = 1;
    m.mag_on = 0;
    m.dot_mode_on = 0;
    m.interpolate_on = 1;
    m.xy_mode = 0;
    // 255 * 2 / 4 = 127.5, to the nearest with halves to even.
    m.ch1_position = int16_t(round_half_even(255.0 * 2 / 4));
    m.ch2_position = int16_t(round_half_even(255.0 * 2 / 4));
    m.trig_level = 127;
}

namespace {

// The data must follow the row order, because write_controls selects rows straight from the
// model's codes: the row is the code itself, or code - 1 for the time base.
struct Row {
    const char* text;
    int16_t data;
};

template <size_t N>
void fill(forms::ComboBox* list, const Row (&rows)[N]) {
    for (const Row& r : rows) {
        list->add_item(QString::fromLatin1(r.text));
        list->set_item_data(list->new_index(), r.data);
    }
}

constexpr Row VOLTS[] = {{"50mV", 0}, {"0.1V", 1}, {"0.2V", 2}, {"0.5V", 3}, {"1V", 4}, {"2V", 5}, {"5V", 6}};

}  // namespace

void list_fill_time_base() {
    static constexpr Row rows[] = {{"10 S", 1},   {"30 S", 2},   {"1 min", 3}, {"5 min", 4},
                                   {"10 min", 5}, {"30 min", 6}, {"1 hour", 7}};
    fill(main_form->Combo1, rows);
}

void list_fill_trig_mode() {
    static constexpr Row rows[] = {{"AUTO", 0}, {"NORM", 1}, {"SINGLE", 2}};
    fill(main_form->Combo2, rows);
}

void list_fill_trig_source() {
    static constexpr Row rows[] = {{"CH1", 0}, {"CH2", 1}, {"EXT", 2}};
    fill(main_form->Combo3, rows);
}

void list_fill_trig_slope() {
    static constexpr Row rows[] = {{"+", 0}, {"-", 1}};
    fill(main_form->Combo4, rows);
}

void list_fill_ch1_volt() { fill(main_form->Combo5, VOLTS); }
void list_fill_ch2_volt() { fill(main_form->Combo6, VOLTS); }

void list_fill_pre_trig() {
    static constexpr Row rows[] = {{"0%", 0}, {"25%", 1}, {"50%", 2}, {"75%", 3}};
    fill(main_form->Combo7, rows);
}

void list_fill_point_sampling() {
    static constexpr Row rows[] = {{"/1", 0},   {"/2", 1},   {"/5", 2},   {"/10", 3},  {"/20", 4},
                                   {"/50", 5},  {"/100", 6}, {"/200", 7}, {"/500", 8}, {"/1000", 9}};
    fill(moni_form->Combo1, rows);
}

void list_fill_all() {
    // At 0, read_controls returns early, so a handler calling it during the fill cannot copy
    // half-filled lists into the model. It is still 0 on return.
    model.controls_live = 0;
    list_fill_time_base();
    list_fill_trig_mode();
    list_fill_trig_source();
    list_fill_trig_slope();
    list_fill_ch1_volt();
    list_fill_ch2_volt();
    list_fill_pre_trig();
    list_fill_point_sampling();
}

void time_base_from_list() {
    auto& cs = model.card_setting;
    const int row = main_form->Combo1->list_index();
    const bool listed = row >= 0;
    // Codes 11 to 22 have no row, so they arrive here through the model with nothing selected:
    // code 13 stays in time_base and gives divider DIVIDER[2] = 9.
    const int16_t d = listed ? int16_t(main_form->Combo1->item_data(row)) : cs.time_base;
    static constexpr int16_t DIVIDER[] = {1, 3, 9, 19, 39, 99, 199, 399, 999, 1999, 3999, 9999};  // codes 11..22
    int16_t time_base;
    int16_t divider;
    if (d >= 1 && d <= 10) {
        time_base = d;
        divider = 0;
    } else if (d >= 11 && d <= 22) {
        time_base = d;
        divider = DIVIDER[d - 11];
    } else {
        // For a code outside 1..22 the code itself becomes the divider; the 0 is stored only when
        // a row supplied the code.
        time_base = 0;
        divider = d;
    }
    cs.time_base = listed ? time_base : cs.time_base;
    cs.clock_divider = divider;
}

void time_div_calc() {
    // Either window may be null here, so each is tested before its texts are blanked.
    if (moni_form) moni_form->Label7->set_caption(QStringLiteral("  "));
    if (graph_form) {
        graph_form->StatusBar1->set_text(1, QStringLiteral(" "));
        graph_form->StatusBar1->set_text(2, QStringLiteral(" "));
    }
    switch (model.card_setting.time_base) {
        case 1: model.time_div = 10; break;
        case 2: model.time_div = 30; break;
        case 3: model.time_div = 60; break;
        case 4: model.time_div = 300; break;
        case 5: model.time_div = 600; break;
        case 6: model.time_div = 1800; break;
        case 7: model.time_div = 3600; break;
        default: break;
    }
}

// The table goes one step past VOLTS, so range 7, which has no row, still gives 10.
static void volt_div(int16_t range, double& volts) {
    static constexpr double TABLE[] = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10};
    if (range >= 0 && range <= 7) volts = TABLE[range];
}

void ch1_volt_div_calc() { volt_div(model.card_setting.ch1_range, model.ch1_volt_div); }
void ch2_volt_div_calc() { volt_div(model.card_setting.ch2_range, model.ch2_volt_div); }

void trig_code_calc() {
    static constexpr int16_t CODE[] = {2, 0, 3, 1, 5, 4, 7, 6};
    // Source 2 (EXT) with slope 1 gives k = 5 and so code 4.
    const int16_t k = int16_t(model.trig_source * 2 + model.trig_slope);
    if (k >= 0 && k <= 7) model.card_setting.trig_code = CODE[k];
}

void point_sampling_calc() {
    static constexpr int16_t DIVISOR[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    const int16_t i = model.point_sampling_index;
    if (i >= 0 && i <= 9) model.point_sampling_divisor = DIVISOR[i];
}

}  // namespace vantelo
