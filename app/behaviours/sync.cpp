#include "behaviours/sync.h"

#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

namespace vantelo {

namespace {

// The item data of a list's selected row, or `current` with no row selected.
int16_t list_value(const forms::ComboBox* list, int16_t current) {
    const int row = list->list_index();
    return row < 0 ? current : int16_t(list->item_data(row));
}

// Writes v into a control of range lo..hi; a value outside it is not written
// and the control keeps showing what it showed.
template <class Control>
void put(Control* c, int v, int lo, int hi) {
    if (v >= lo && v <= hi) c->setValue(v);
}

void put_options(forms::OptionButton* ac, forms::OptionButton* dc, forms::OptionButton* gnd, int16_t is_gnd,
                 int16_t coupling) {
    const int chosen = is_gnd != 0 ? 3 : (coupling == 0 ? 1 : 2);
    ac->set_value(chosen == 1);
    dc->set_value(chosen == 2);
    gnd->set_value(chosen == 3);
}

void read_options(const forms::OptionButton* ac, const forms::OptionButton* dc, const forms::OptionButton* gnd,
                  int16_t& coupling, int16_t& is_gnd) {
    if (ac->value()) {
        coupling = 0;
        is_gnd = 0;
    }
    if (dc->value()) {
        coupling = 1;
        is_gnd = 0;
    }
    if (gnd->value()) {
        coupling = 1;
        is_gnd = 1;
    }
}

}  // namespace

void program_card() { model.lib_result = brenlik::port_init(model.card_base, &model.card_setting); }

void read_controls() {
    auto& m = model;
    auto& cs = m.card_setting;
    if (m.controls_live != 1 || m.settings_live != 1) return;
    MainForm* f = main_form;
    GraphForm* g = graph_form;

    m.trig_mode = list_value(f->Combo2, m.trig_mode);
    m.trig_source = list_value(f->Combo3, m.trig_source);
    m.trig_slope = list_value(f->Combo4, m.trig_slope);
    m.pre_trig = list_value(f->Combo7, m.pre_trig);
    cs.ch1_range = list_value(f->Combo5, cs.ch1_range);
    cs.ch2_range = list_value(f->Combo6, cs.ch2_range);
    m.point_sampling_index = list_value(moni_form->Combo1, m.point_sampling_index);

    m.xy_mode = int16_t(f->Check1->value());

    point_sampling_calc();
    ch1_volt_div_calc();
    ch2_volt_div_calc();
    time_base_from_list();
    trig_code_calc();

    int16_t mask = 0;
    if (f->Check3->value() == 1) mask = int16_t(mask + 1);
    if (f->Check4->value() == 1) mask = int16_t(mask + 2);
    if (f->Check5->value() == 1) mask = int16_t(mask + 4);
    m.channel_mask = mask;

    read_options(f->Option1, f->Option2, f->Option3, cs.ch1_coupling, m.ch1_gnd);
    read_options(f->Option4, f->Option5, f->Option6, cs.ch2_coupling, m.ch2_gnd);

    m.ch1_position = int16_t(g->Slider1->value());
    m.ch2_position = int16_t(g->Slider2->value());
    m.trig_level = int16_t(255 - g->Slider3->value());
    m.mag_start = int16_t(g->HScroll1->value());

    time_div_calc();

    // Pre-trigger rule: no pre-trigger with an external trigger or a single shot.
    const bool no_pre = m.trig_source == 2 || m.trig_mode == 2;
    f->Combo7->setEnabled(!no_pre);
    f->Label4->setEnabled(!no_pre);
    g->Slider3->setEnabled(!no_pre);
    if (no_pre) m.pre_trig = 0;

    program_card();
}

void write_controls() {
    auto& m = model;
    auto& cs = m.card_setting;
    MainForm* f = main_form;
    GraphForm* g = graph_form;

    wiring.knob_draw_all();

    f->Combo1->set_list_index(int16_t(cs.time_base - 1));
    time_base_from_list();

    f->Combo2->set_list_index(m.trig_mode);
    f->Combo3->set_list_index(m.trig_source);
    f->Combo4->set_list_index(m.trig_slope);
    f->Combo7->set_list_index(m.pre_trig);
    moni_form->Combo1->set_list_index(m.point_sampling_index);

    if (m.xy_mode == 0 || m.xy_mode == 1) f->Check1->set_value(m.xy_mode);

    point_sampling_calc();
    trig_code_calc();

    f->Combo5->set_list_index(cs.ch1_range);
    f->Combo6->set_list_index(cs.ch2_range);

    ch1_volt_div_calc();
    ch2_volt_div_calc();

    // The mask as the pass reaches it decides whether the boxes are written;
    // each box then takes its bit from the model as it stands at its write,
    // since an earlier box's event can have read the controls back into it.
    if (m.channel_mask >= 0 && m.channel_mask <= 7) {
        f->Check3->set_value((m.channel_mask & 1) ? 1 : 0);
        f->Check4->set_value((m.channel_mask & 2) ? 1 : 0);
        f->Check5->set_value((m.channel_mask & 4) ? 1 : 0);
    }

    put_options(f->Option1, f->Option2, f->Option3, m.ch1_gnd, cs.ch1_coupling);
    put_options(f->Option4, f->Option5, f->Option6, m.ch2_gnd, cs.ch2_coupling);

    put(g->Slider1, m.ch1_position, 0, 255);
    put(g->Slider2, m.ch2_position, 0, 255);
    put(g->HScroll1, m.mag_start, 0, 9000);
    put(g->Slider3, int16_t(255 - m.trig_level), 0, 255);

    time_div_calc();

    program_card();
}

}  // namespace vantelo
