// One triggered capture read out of the simulated card and processed into the
// display buffers: capture_load, work_copy, trig_align, offset_apply and
// display_filter, as the tick's read-out runs them. The argument is the time
// base code (1 and 9 expand with interpolation, 16 is a plain copy).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "binding/brenlik_calls.h"
#include "behaviours/capture.h"
#include "ioport/ioport.h"
#include "ioport/sim.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "binding/wiring.h"

namespace {

using namespace vantelo;

void windows_once() {
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "capture_bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
    static bool created = [] {
        wiring.app_init = [] {};
        create_main_windows();
        return true;
    }();
    (void)created;
}

void BM_capture_read_out_and_process(benchmark::State& state) {
    windows_once();
    ioport::sim::reset();
    ioport::sim::set_base(ioport::sim::DEFAULT_BASE);
    ioport::sim::set_signal(1, {ioport::sim::Waveform::sine, 1.0, 1000.0, 0.0});
    ioport::sim::set_signal(2, {ioport::sim::Waveform::square, 1.0, 250.0, 0.0});
    ioport::set_backend(ioport::make_sim_backend());

    auto& m = model;
    auto& cs = m.card_setting;
    m.card_base = int16_t(ioport::sim::DEFAULT_BASE);
    cs.ch1_range = cs.ch2_range = 3;
    cs.interpolate = 1;
    cs.time_base = 16;
    cs.clock_divider = 99;
    m.trig_level = 128;
    m.pre_trig = 1;
    m.ch1_position = m.ch2_position = 100;
    capture_arm();
    capture_complete();  // a full sample memory, on the card's real clock

    cs.time_base = int16_t(state.range(0));
    cs.run_flag = 0;
    brenlik::port_init(m.card_base, &cs);
    for (auto _ : state) {
        m.lib_result = brenlik::capture_load(m.card_base, m.ch1_raw.data(), m.ch2_raw.data());
        work_copy();
        trig_align();
        offset_apply();
        display_filter();
        benchmark::DoNotOptimize(m.ch1_display.data());
        benchmark::DoNotOptimize(m.ch2_display.data());
    }
}
BENCHMARK(BM_capture_read_out_and_process)->Arg(1)->Arg(9)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
