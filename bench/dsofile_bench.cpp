// Saving and loading a graph-and-configuration file the way the user does:
// dso_save and dso_load with the windows, the dialog answered at once. Each
// must stay within 50 ms.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include <forms/services.h>

#include "support/app_state.h"
#include "binding/brenlik_calls.h"
#include "behaviours/dsofile.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "behaviours/sync.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

using namespace vantelo;
namespace fs = std::filesystem;

namespace {

// Takes the place of the library's port_init and returns the same 255, but touches no port.
int16_t ignore_port_init(int32_t, const card_setting*) { return 255; }

std::string bench_path() {
    // The process id keeps two runs at the same time from sharing a file.
    return (fs::temp_directory_path() / ("dsofile_bench_" + std::to_string(::getpid()) + ".dso")).string();
}

// The running program's state after start-up, with busy buffers.
void set_up_windows(const std::string& path) {
    model_reset();
    wiring_reset();
    // The empty handlers and the port_init override are put in place before the windows are
    // created, so that creating and using them starts neither the application's own set-up nor
    // acquisition.
    wiring.app_init = [] {};
    wiring.acq_tick = [] {};
    brenlik::override_routine("port_init", &ignore_port_init);
    create_main_windows();
    test_support::controls_as_after_startup();
    model.div_px_x = 53.1;
    model.div_px_y = 1.0 / 3;
    for (int i = 0; i < BRENLIK_BUFFER_LEN; ++i) {
        // Runs from -200 to 499, so the saved numbers differ in sign and length.
        model.ch1_aligned[size_t(i)] = int16_t((i * 37) % 700 - 200);
        model.ch2_aligned[size_t(i)] = int16_t((i * 11) % 256);
        model.ch1_display[size_t(i)] = int16_t(i % 256);
        model.ch2_display[size_t(i)] = int16_t(-(i % 300));
    }
    // path is captured by value because the handler stays installed after this function returns.
    forms::set_file_dialog_handler([path](const forms::FileRequest&) { return QString::fromStdString(path); });
}

// The dialog handler and the override outlast a benchmark, so they are taken out here before the
// next one sets up its own.
void tear_down(const std::string& path) {
    forms::set_file_dialog_handler({});
    destroy_main_windows();
    brenlik::reset_overrides();
    fs::remove(path);
}

void BM_dso_save_window(benchmark::State& state) {
    const std::string path = bench_path();
    set_up_windows(path);
    for (auto _ : state) dso_save();
    tear_down(path);
}
BENCHMARK(BM_dso_save_window)->Unit(benchmark::kMillisecond);

void BM_dso_load_window(benchmark::State& state) {
    const std::string path = bench_path();
    set_up_windows(path);
    // Saved once outside the timed loop, so that dso_load has a file to read.
    dso_save();
    for (auto _ : state) dso_load();
    tear_down(path);
}
BENCHMARK(BM_dso_load_window)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when the application object is constructed, so it must be set first.
    // A value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes before the benchmarks run because widgets need a live QApplication.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
