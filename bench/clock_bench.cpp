// The time of day as the acquisition tick reads it, a thousand times a second,
// from the system's clocks.
#include <benchmark/benchmark.h>

#include <forms/services.h>

namespace {

void TimeOfDay(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(forms::time_of_day());
}
BENCHMARK(TimeOfDay);

}  // namespace
