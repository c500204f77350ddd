#include "behaviours/capture.h"

#include <forms/services.h>

#include "behaviours/acquisition.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "files/model.h"
#include "behaviours/sync.h"

namespace vantelo {

namespace {

// Status panel 1 after the trigger alignment.
const QString NON_TRIG = QStringLiteral("NON TRIG");
const QString TRIGGERED = QStringLiteral("        ");  // eight blanks: an edge was found
const QString UNSEARCHED = QStringLiteral("      ");   // six blanks: EXT or SINGLE

constexpr int16_t TRIG_AT_ONCE = 7;
constexpr int32_t NO_TRIGGER = 20000;

void start_capture() { model.lib_result = brenlik::capture_start(model.card_base, &model.card_setting); }

bool capture_done() {
    model.lib_result = brenlik::capture_succ_chk(model.card_base);
    return model.lib_result == 1;
}

// Both channels copied from the start of their work buffers, no search.
void plain_copies() {
    auto& m = model;
    m.lib_result = brenlik::triger_copy(0, 0, m.ch2_aligned.data(), m.ch2_work.data());
    m.lib_result = brenlik::triger_copy(0, 0, m.ch1_aligned.data(), m.ch1_work.data());
}

// The tick's read-out of a finished capture: the card stopped for reading
// (trigger code 7, run flag 0), the memory loaded, `process` run, then the
// card put back to running with the trigger code it had.
template <class Process>
void tick_read_out(Process process) {
    auto& cs = model.card_setting;
    const int16_t kept = cs.trig_code;
    cs.trig_code = TRIG_AT_ONCE;
    cs.run_flag = 0;
    program_card();
    model.lib_result = brenlik::capture_load(model.card_base, model.ch1_raw.data(), model.ch2_raw.data());
    process();
    program_card();
    cs.trig_code = kept;
    cs.run_flag = 1;
    program_card();
}

void process_all() {
    work_copy();
    trig_align();
    offset_apply();
    display_filter();
    graph_redraw();
}

void tick_auto() {
    auto& m = model;
    m.lib_result = brenlik::capture_hold_chk(m.card_base);
    if (m.lib_result != 0) m.hold_count = int16_t(m.hold_count + 1);
    if (capture_done()) {
        tick_read_out(process_all);
        m.hold_count = 0;
        start_capture();
    }
    if (m.hold_count > 3) {
        // The card has waited too long for its edge: force a trigger. The count
        // stays, so every later tick forces again until a read-out resets it.
        auto& cs = m.card_setting;
        const int16_t kept = cs.trig_code;
        cs.trig_code = TRIG_AT_ONCE;
        program_card();
        m.lib_result = brenlik::capture_start_soft_tri(m.card_base, &cs);
        cs.trig_code = kept;
        program_card();
    }
}

void tick_norm() {
    set_panel1(NON_TRIG);
    if (capture_done()) {
        tick_read_out([] {
            work_copy();
            trig_align();
            if (graph_form->StatusBar1->text(1) != NON_TRIG) {
                offset_apply();
                display_filter();
                graph_redraw();
            }
        });
        start_capture();
    }
}

void tick_single() {
    auto& m = model;
    const bool done = capture_done();
    if (done && m.single_armed == 1) tick_read_out(process_all);
    if (m.single_arm_request == 1) {
        start_capture();
        m.single_armed = 1;
        m.single_arm_request = 0;
    }
}

}  // namespace

void capture_arm() {
    auto& cs = model.card_setting;
    cs.trig_code = TRIG_AT_ONCE;
    cs.run_flag = 1;
    program_card();
    start_capture();
}

void capture_complete() {
    auto& cs = model.card_setting;
    // No time-out: the card decides when the capture is complete. The message
    // loop runs after every poll, the last one included.
    bool done = false;
    do {
        done = capture_done();
        forms::do_events();
    } while (!done);

    cs.trig_code = TRIG_AT_ONCE;
    cs.run_flag = 0;
    program_card();
    model.lib_result = brenlik::capture_load(model.card_base, model.ch1_raw.data(), model.ch2_raw.data());
    process_all();
    cs.run_flag = 1;
    program_card();
}

void work_copy() {
    auto& m = model;
    if (m.ch1_gnd == 0)
        m.lib_result = brenlik::graph_copy(&m.card_setting, m.ch1_work.data(), m.ch1_raw.data());
    else
        m.lib_result = brenlik::data_in_gnd(127, m.ch1_work.data());
    if (m.ch2_gnd == 0)
        m.lib_result = brenlik::graph_copy(&m.card_setting, m.ch2_work.data(), m.ch2_raw.data());
    else
        m.lib_result = brenlik::data_in_gnd(127, m.ch2_work.data());
}

void trig_align() {
    auto& m = model;
    // Searches `source` and copies the other channel from the same point.
    auto search = [&](SampleBuffer& found_aligned, SampleBuffer& found_work, SampleBuffer& other_aligned,
                       SampleBuffer& other_work) {
        m.lib_result = int16_t(brenlik::triger_find(m.pre_trig, m.trig_slope, m.trig_level, found_aligned.data(),
                                                    found_work.data()));
        set_panel1(m.lib_result == NO_TRIGGER ? NON_TRIG : TRIGGERED);
        m.lib_result = brenlik::triger_copy(m.pre_trig, m.lib_result, other_aligned.data(), other_work.data());
    };
    switch (m.trig_source) {
        case 0: search(m.ch1_aligned, m.ch1_work, m.ch2_aligned, m.ch2_work); break;
        case 1: search(m.ch2_aligned, m.ch2_work, m.ch1_aligned, m.ch1_work); break;
        case 2:
            set_panel1(UNSEARCHED);
            plain_copies();
            break;
        default: break;
    }
    if (m.trig_mode == 2) {
        set_panel1(UNSEARCHED);
        plain_copies();
    }
}

void offset_apply() {
    auto& m = model;
    m.lib_result = brenlik::data_add_va(m.ch1_position, m.ch1_aligned.data());
    m.lib_result = brenlik::data_add_va(m.ch2_position, m.ch2_aligned.data());
}

void display_filter() {
    auto& m = model;
    m.lib_result = brenlik::graph_soft_filt(m.point_sampling_divisor, m.ch1_display.data(), m.ch1_aligned.data());
    m.lib_result = brenlik::graph_soft_filt(m.point_sampling_divisor, m.ch2_display.data(), m.ch2_aligned.data());
}

void acq_tick_triggered() {
    if (model.trig_mode == 0) tick_auto();
    if (model.trig_mode == 1) tick_norm();
    if (model.trig_mode == 2) tick_single();
}

}  // namespace vantelo
