// Buffer, trigger and decimation routines on full-size buffers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "brenlik.h"

namespace {

// A capture-like source: a sine of period 1000 samples around mid-scale.
std::vector<int16_t> sine_source() {
    std::vector<int16_t> v(BRENLIK_BUFFER_LEN);
    // Values run from 28 to 228, so no sample leaves the range 0 to 255.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int16_t>(128 + 100 * std::sin(2 * M_PI * static_cast<double>(i) / 1000));
    return v;
}

void BM_graph_copy_interpolate_2_5(benchmark::State& state) {
    const auto src = sine_source();
    std::vector<int16_t> dst(BRENLIK_BUFFER_LEN);
    card_setting s{};
    // Code 9 selects factor 2.5 in graph_copy: 12400 blocks of three writes, each block starting
    // on the last element of the one before.
    s.time_base = 9;
    s.interpolate = 1;
    for (auto _ : state) {
        graph_copy(&s, dst.data(), src.data());
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_graph_copy_interpolate_2_5)->Unit(benchmark::kMicrosecond);

void BM_graph_copy_repeat_2_5(benchmark::State& state) {
    const auto src = sine_source();
    std::vector<int16_t> dst(BRENLIK_BUFFER_LEN);
    // interpolate stays 0, so graph_copy repeats samples: at 2.5 source sample 0 fills elements 0
    // to 2, sample 1 fills 3 and 4, and so on.
    card_setting s{};
    s.time_base = 9;
    for (auto _ : state) {
        graph_copy(&s, dst.data(), src.data());
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_graph_copy_repeat_2_5)->Unit(benchmark::kMicrosecond);

// The worst case: no edge, so the whole search runs before the copy.
void BM_triger_find_no_edge(benchmark::State& state) {
    // A flat source at 128, the same value as the third argument below, never crosses that level.
    const std::vector<int16_t> src(BRENLIK_BUFFER_LEN, 128);
    std::vector<int16_t> dst(BRENLIK_BUFFER_LEN);
    for (auto _ : state) {
        benchmark::DoNotOptimize(triger_find(0, 0, 128, dst.data(), src.data()));
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_triger_find_no_edge)->Unit(benchmark::kMicrosecond);

void BM_graph_soft_filt(benchmark::State& state) {
    const auto src = sine_source();
    std::vector<int16_t> dst(BRENLIK_BUFFER_LEN);
    for (auto _ : state) {
        graph_soft_filt(1, dst.data(), src.data());
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_graph_soft_filt)->Unit(benchmark::kMicrosecond);

void BM_data_add_va(benchmark::State& state) {
    // The routine works in place, so each pass adds 128 - 100 = 28 again to the first 11000
    // samples. The values drift and wrap at 16 bits, which leaves the amount of work unchanged.
    auto buf = sine_source();
    for (auto _ : state) {
        data_add_va(100, buf.data());
        benchmark::DoNotOptimize(buf.data());
    }
}
BENCHMARK(BM_data_add_va)->Unit(benchmark::kMicrosecond);

}  // namespace
