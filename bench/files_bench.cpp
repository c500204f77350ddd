// Saving and loading a graph-and-configuration file, whole and in its parts
// (text only, and the file system around it). Each must stay within 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "files/dso_format.h"

using namespace vantelo;
namespace fs = std::filesystem;

namespace {

// Builds a model whose four buffers vary from sample to sample: -200 to 499, 0 to 255, 0 to 255
// and 0 down to -299. Their text therefore mixes numbers of one to four characters.
std::unique_ptr<SettingsModel> busy_model() {
    auto m = std::make_unique<SettingsModel>();
    for (int i = 0; i < BRENLIK_BUFFER_LEN; ++i) {
        m->ch1_aligned[i] = static_cast<int16_t>((i * 37) % 700 - 200);
        m->ch2_aligned[i] = static_cast<int16_t>((i * 11) % 256);
        m->ch1_display[i] = static_cast<int16_t>(i % 256);
        m->ch2_display[i] = static_cast<int16_t>(-(i % 300));
    }
    m->time_div = 10;
    m->ch1_volt_div = 0.05;
    m->ch2_volt_div = 1;
    m->div_px_x = 53.1;
    // One third has no finite decimal form, so writing it as text exercises a long fraction.
    m->div_px_y = 1.0 / 3;
    return m;
}

std::string bench_path() {
    return (fs::temp_directory_path() / ("files_bench_" + std::to_string(::getpid()) + ".dso")).string();
}

void BM_dso_save(benchmark::State& state) {
    auto m = busy_model();
    std::string path = bench_path(), error;
    // The same path is written on each pass, so after the first one a save replaces an existing
    // file. A failed write is reported and ends the loop.
    for (auto _ : state)
        if (!dso_write_file(path, *m, error)) state.SkipWithError(error.c_str());
    fs::remove(path);
}

void BM_dso_load(benchmark::State& state) {
    auto m = busy_model();
    std::string path = bench_path(), error;
    dso_write_file(path, *m, error);
    // Made once and reused, so the timing leaves out its allocation, and later passes load over a
    // model that is already filled.
    auto target = std::make_unique<SettingsModel>();
    for (auto _ : state)
        if (!dso_read_file(path, *target, error)) state.SkipWithError(error.c_str());
    fs::remove(path);
}

void BM_dso_text(benchmark::State& state) {
    auto m = busy_model();
    // Builds the text in memory only; comparing this with BM_dso_save shows what the file system
    // adds.
    for (auto _ : state) benchmark::DoNotOptimize(dso_text(*m));
}

void BM_dso_parse(benchmark::State& state) {
    auto m = busy_model();
    // The text is produced before the loop, so only the parsing is timed.
    std::string text = *dso_text(*m), problem;
    auto target = std::make_unique<SettingsModel>();
    for (auto _ : state) benchmark::DoNotOptimize(dso_parse(text, *target, problem));
}

}  // namespace

BENCHMARK(BM_dso_save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dso_load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dso_text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dso_parse)->Unit(benchmark::kMillisecond);
