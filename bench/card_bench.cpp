// Card routines on the simulated card: the sample-memory read-out (131,064 port
// accesses) and one strip-chart sample pair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "brenlik.h"
#include "ioport/ioport.h"
#include "ioport/sim.h"

namespace {

constexpr int32_t BASE = 0x280;

// Fields not named here stay zero, so the clock divider is 0 and both couplings are 0. Range index
// 4 is the first that range_code shifts, to code 5.
card_setting setting(int16_t trig, int16_t run) {
    card_setting s{};
    s.trig_code = trig;
    s.ch1_range = s.ch2_range = 4;
    s.run_flag = run;
    return s;
}

void BM_capture_load(benchmark::State& state) {
    ioport::sim::reset();
    ioport::set_backend(ioport::make_sim_backend());
    card_setting s = setting(7, 1);
    port_init(BASE, &s);
    capture_start(BASE, &s);
    while (!capture_succ_chk(BASE))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Only run_flag changes: port_init now writes control byte 0xD7 where it wrote 0x07 for the
    // capture, before the memory is read.
    s = setting(7, 0);
    port_init(BASE, &s);
    std::vector<int16_t> ch1(BRENLIK_BUFFER_LEN), ch2(BRENLIK_BUFFER_LEN);
    for (auto _ : state) {
        capture_load(BASE, ch1.data(), ch2.data());
        benchmark::DoNotOptimize(ch1.data());
        benchmark::DoNotOptimize(ch2.data());
    }
    // Addresses 2 to 0x7FFF are 32766 steps, each with two address writes and two data reads:
    // 32766 * 4 = 131064.
    state.SetItemsProcessed(state.iterations() * 131064);
}
BENCHMARK(BM_capture_load)->Unit(benchmark::kMicrosecond);

void BM_scroll_sample_pair(benchmark::State& state) {
    ioport::sim::reset();
    ioport::set_backend(ioport::make_sim_backend());
    const card_setting s = setting(2, 1);
    for (auto _ : state) {
        // The set-up is timed too: six port writes, then four reads, two for each channel.
        scroll_mode_port_init(BASE, &s);
        int v = scroll_mode_data_in_ch1(BASE) + scroll_mode_data_in_ch1(BASE) + scroll_mode_data_in_ch2(BASE) +
                scroll_mode_data_in_ch2(BASE);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_scroll_sample_pair);

}  // namespace
