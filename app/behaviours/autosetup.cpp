#include "behaviours/autosetup.h"

#include <forms/services.h>

#include "binding/brenlik_calls.h"
#include "behaviours/capture.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "behaviours/mag.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/sync.h"
#include "files/textnum.h"

namespace vantelo {

namespace {

constexpr double CARD_RATE = 100e6;  // samples per second at clock divider 0

// Seconds per work sample of the capture that the last time probe took.
double last_time_probe_spacing = 0;

int16_t volt_probe(int16_t& range, SampleBuffer& work, int16_t index) {
    auto& m = model;
    m.card_setting.time_base = 16;
    range = index;
    write_controls();
    wait_ms(50);
    capture_arm();
    capture_complete();
    const int32_t maximum = brenlik::capture_volt_chk(m.measure_result.data(), work.data());
    m.lib_result = int16_t(maximum);
    return maximum > 180 ? 1 : 0;
}

int16_t time_probe(SampleBuffer& work, int16_t step) {
    auto& m = model;
    if (step > 18) return 1;
    if (step < 0) return 0;
    m.card_setting.time_base = int16_t(step + 1);
    write_controls();
    capture_arm();
    // The divider is latched when the capture starts; events during the wait
    // may reprogram the card, but not this capture's clock.
    last_time_probe_spacing = work_sample_seconds(m.card_setting.time_base, m.card_setting.clock_divider);
    capture_complete();
    const int32_t second_rise = brenlik::capture_fill_chk(m.measure_result.data(), work.data());
    m.lib_result = int16_t(second_rise);
    return second_rise <= 10000 ? 1 : 0;
}

struct Branch {
    int16_t& position;
    int16_t& coupling;
    int16_t& gnd;
    int16_t source;
    int16_t (*volt_probe)(int16_t);
    int16_t (*time_probe)(int16_t);
    const double& volt_div;
    const char* volt_label;
    const char* freq_label;
};

void show(forms::Label* label, int panel, const std::string& text) {
    const QString t = QString::fromStdString(text);
    label->set_caption(t);
    graph_form->StatusBar1->set_text(panel, t);
}

void run_branch(const Branch& b) {
    auto& m = model;
    b.position = 128;
    b.coupling = 0;
    m.trig_source = b.source;
    b.gnd = 0;
    write_controls();
    m.settings_live = 1;

    // Volts per division: steps of 2, 1 and 1 from range 4, judged by whether
    // the signal reaches above 180.
    b.volt_probe(4);
    int16_t i = 4;
    i = int16_t(b.volt_probe(i) == 0 ? i - 2 : i + 2);
    if (i >= 0 && i <= 6) i = int16_t(b.volt_probe(i) == 0 ? i - 1 : i + 1);
    if (i >= 0 && i <= 6 && b.volt_probe(i) == 0) i = int16_t(i - 1);
    if (i > 6) i = 6;
    if (i < 0) i = 0;
    b.volt_probe(i);
    b.volt_probe(i);
    const int16_t span = int16_t(m.measure_result[0] - m.measure_result[1]);
    const double vpp = span * b.volt_div * 8 / 256;

    // Time base: steps of 4, 2 and 1 from step 9, judged by whether a full
    // period ends within the first 10000 work samples.
    int16_t t = 9;
    t = int16_t(b.time_probe(t) == 0 ? t + 4 : t - 4);
    t = int16_t(b.time_probe(t) == 0 ? t + 2 : t - 2);
    t = int16_t(b.time_probe(t) == 0 ? t + 1 : t - 1);
    if (b.time_probe(t) == 0) t = int16_t(t + 1);
    b.time_probe(t);

    // The period from the sample spacing of the capture just analysed; the
    // time per division of the scroll-mode list says nothing about it.
    const int16_t samples = int16_t(m.measure_result[1] - m.measure_result[0]);
    const double period = samples * last_time_probe_spacing;
    const double f = period != 0 ? 1 / period : 0;

    show(moni_form->Label17, 7, b.volt_label + format_pattern(vpp * 1000, "##0.0") + "mV");
    if (vpp > 1) show(moni_form->Label17, 7, b.volt_label + format_pattern(vpp, "##0.00") + "V");
    show(moni_form->Label18, 6, b.freq_label + format_pattern(f, "#####0.0") + "Hz");
    if (f > 1000) show(moni_form->Label18, 6, b.freq_label + format_pattern(f / 1000, "#####0.0") + "KHz");
}

}  // namespace

double work_sample_seconds(int16_t time_base, int16_t clock_divider) {
    static constexpr double FACTOR[] = {1000, 500, 250, 100, 50, 25, 10, 5, 2.5};  // codes 1..9
    const uint16_t code = uint16_t(time_base);
    const double factor = code >= 1 && code <= 9 ? FACTOR[code - 1] : 1;
    return (double(uint16_t(clock_divider)) + 1) / CARD_RATE / factor;
}

void auto_setup_begin() {
    graph_form->Label1[1]->set_caption(QStringLiteral("Active"));
    mag_leave();
    main_form->Timer3->set_enabled(true);
    main_form->Timer1->set_enabled(false);
}

void auto_setup() {
    auto& m = model;
    auto& cs = m.card_setting;
    // One start gives one auto setup; Timer3's guard also drops any tick that
    // falls due while this runs.
    main_form->Timer3->set_enabled(false);

    m.settings_live = 0;
    m.trig_level = 128;
    m.trig_mode = 0;

    bool searched = false;
    if (m.channel_mask == 1 || m.channel_mask == 3) {
        searched = true;
        run_branch({m.ch1_position, cs.ch1_coupling, m.ch1_gnd, 0, auto_volt_probe_ch1, auto_time_probe_ch1,
                    m.ch1_volt_div, "CH1 Vpp=", "CH1 f="});
    }
    if (m.channel_mask == 2) {
        searched = true;
        run_branch({m.ch2_position, cs.ch2_coupling, m.ch2_gnd, 1, auto_volt_probe_ch2, auto_time_probe_ch2,
                    m.ch2_volt_div, "CH2 Vpp=", "CH2 f="});
    }

    if (!searched) m.settings_live = 1;
    main_form->Timer3->set_enabled(false);
    main_form->Timer1->set_enabled(true);
    read_controls();
    graph_form->HScroll1->setEnabled(false);
}

int16_t auto_volt_probe_ch1(int16_t index) {
    return volt_probe(model.card_setting.ch1_range, model.ch1_work, index);
}
int16_t auto_volt_probe_ch2(int16_t index) {
    return volt_probe(model.card_setting.ch2_range, model.ch2_work, index);
}
int16_t auto_time_probe_ch1(int16_t step) { return time_probe(model.ch1_work, step); }
int16_t auto_time_probe_ch2(int16_t step) { return time_probe(model.ch2_work, step); }

void wait_ms(int16_t ms) {
    forms::do_events();
    // Elapsed time rather than an end time of day: the clock starts again from
    // 0 at midnight, where an end time past 86400 would never come.
    const float start = forms::time_of_day();
    const float length = float(ms / 1000.0);
    for (;;) {
        float elapsed = forms::time_of_day() - start;
        if (elapsed < 0) elapsed += float(forms::SECONDS_PER_DAY);
        if (!(length > elapsed)) break;
        forms::do_events();
    }
}

}  // namespace vantelo
