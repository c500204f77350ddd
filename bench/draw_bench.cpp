// A full screen frame (clear, grid, cross and markers, CH1, CH2 and the sum)
// at 600 x 400, and one knob, drawn into image contexts.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <vector>

#include "brenlik.h"
#include "gdi/gdi.h"

namespace {

void ScreenFrame(benchmark::State &state) {
    QImage image(600, 400, QImage::Format_RGB32);
    const gdi::HDC dc = gdi::create_image_dc(&image);
    const graph_area area{600, 400, 45, 25, 35, 45, 0};
    const card_setting setting{};
    // graph_sin reads up to index 1000 when its step is 1, so 1001 elements are the least it
    // needs.
    std::vector<int16_t> ch1(1001), ch2(1001), sum(1001);
    for (int i = 0; i < 1001; ++i) {
        ch1[i] = static_cast<int16_t>(128 + 100 * std::sin(i / 40.0));
        ch2[i] = static_cast<int16_t>(128 + 90 * std::cos(i / 13.0));
        // Taking 128 off keeps the sum around mid-scale. It can still leave the range: 228 + 218 -
        // 128 = 318 is drawn at the top edge, and a negative sum, read as unsigned, is drawn as
        // value 0.
        sum[i] = static_cast<int16_t>(ch1[i] + ch2[i] - 128);
    }
    for (auto _ : state) {
        // Inside the loop because clearing belongs to the frame being timed.
        image.fill(0xFF000000);
        graph_gride(dc, &area);
        graph_gride_1(dc, &area, 128, 96, 3, 2);
        graph_sin(dc, &area, &setting, ch1.data(), 0);
        graph_sin(dc, &area, &setting, ch2.data(), 1);
        graph_sin(dc, &area, &setting, sum.data(), 2);
        benchmark::DoNotOptimize(image.constBits());
    }
    gdi::DeleteDC(dc);
}
BENCHMARK(ScreenFrame)->Unit(benchmark::kMicrosecond);

void Knob(benchmark::State &state) {
    QImage image(81, 81, QImage::Format_RGB32);
    image.fill(0xFFC0C0C0);
    const gdi::HDC dc = gdi::create_image_dc(&image);
    const knob_area area{81, 81, 8, 0, 8, 0};
    int value = 0;
    for (auto _ : state) {
        graph_knob(dc, &area, value);
        // 7 and 101 share no factor, so the value differs from pass to pass and takes all of 0 to
        // 100 before it repeats.
        value = (value + 7) % 101;
        benchmark::DoNotOptimize(image.constBits());
    }
    gdi::DeleteDC(dc);
}
BENCHMARK(Knob)->Unit(benchmark::kMicrosecond);

}  // namespace
