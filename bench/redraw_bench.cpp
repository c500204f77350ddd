// The acquisition tick as the running program makes it a thousand times a
// second: no slot due, so nothing the redraw reads has changed and nothing is
// drawn; and the redraw with both traces after a new sample, drawn and shown,
// on the real windows (offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>

#include <forms/services.h>

#include "behaviours/acquisition.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"

namespace {

double now = 1000;

void Tick(benchmark::State& state) {
    vantelo::model.channel_mask = 1;
    vantelo::model.scroll_started = 1;
    vantelo::model.scroll_clock = now;  // the next slot lies 0.1 s ahead
    for (auto _ : state) vantelo::acq_tick();
}
BENCHMARK(Tick)->Unit(benchmark::kMicrosecond);

void RedrawBothTraces(benchmark::State& state) {
    auto& m = vantelo::model;
    m.channel_mask = 3;
    for (int i = 0; i <= 1000; ++i) {
        m.ch1_display[size_t(i)] = int16_t(128 + 100 * std::sin(i / 40.0));
        m.ch2_display[size_t(i)] = int16_t(128 + 90 * std::cos(i / 13.0));
    }
    for (auto _ : state) {
        m.ch1_display[1000] = int16_t(m.ch1_display[1000] ^ 1);  // a new sample: the redraw draws
        vantelo::graph_redraw();
    }
}
BENCHMARK(RedrawBothTraces)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    forms::set_clock([] { return now; });
    vantelo::create_main_windows();
    vantelo::main_form->load();
    vantelo::main_form->Timer2->set_enabled(false);
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vantelo::destroy_main_windows();
    return 0;
}
