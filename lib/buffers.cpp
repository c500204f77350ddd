// Plain operations on sample buffers: strip-chart shift, ground fill, position offset,
// channel sum, window copy and the time-base expansion of a raw capture.
#include "brenlik.h"

#include <cmath>
#include <cstring>

namespace {

inline int16_t wrap16(uint32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Expands the source by factor f into destination elements 0..30999: each source sample
// repeated, or straight lines between neighbouring samples.
//
// Every factor is a whole number of halves (f2 = 2f is 5, 10, ..., 2000), so the indices
// trunc(i / f) and trunc(j * f) are computed exactly with integers: i / f is a multiple
// of 1/f2 away from any integer unless it is one, far beyond double rounding. The sample
// values keep the double arithmetic.
void time_base_expand(int16_t interpolate, double f, int16_t* destination, const int16_t* source) {
    const int f2 = static_cast<int>(f * 2);
    if (interpolate == 0) {
        // q = trunc(i / f) = floor(2i / f2), stepping up as 2i passes each multiple of f2.
        int q = 0;
        int next = f2;
        for (int i = 0; i < 31000; ++i) {
            if (2 * i >= next) {
                ++q;
                next += f2;
            }
            destination[i] = source[q];
        }
        return;
    }
    const int blocks = 62000 / f2;         // 31000 / f, a whole number for every factor
    const int per_block = (f2 + 1) / 2;    // the k with k < f: f, or 3 for 2.5
    for (int j = 0; j < blocks; ++j) {
        const double a = static_cast<uint16_t>(source[j]);
        const double b = static_cast<uint16_t>(source[j + 1]);
        const double slope = (b - a) / f;
        const int start = j * f2 / 2;      // trunc(j * f)
        // For f = 2.5 a block writes three elements and the next one starts on the third,
        // overwriting it: the later write wins.
        for (int k = 0; k < per_block; ++k)
            destination[start + k] = wrap16(static_cast<uint32_t>(static_cast<int32_t>(a + k * slope)));
    }
}

double expansion_factor(uint16_t time_base) {
    static constexpr double FACTORS[10] = {0, 1000, 500, 250, 100, 50, 25, 10, 5, 2.5};
    return FACTORS[time_base];
}

}  // namespace

extern "C" {

int16_t scroll_mode_scroll(int16_t* buffer, int32_t value) {
    std::memmove(buffer, buffer + 1, 1000 * sizeof *buffer);
    buffer[1000] = wrap16(static_cast<uint32_t>(value));
    return 1;
}

int16_t data_in_gnd(int32_t value, int16_t* buffer) {
    const int16_t v = wrap16(static_cast<uint32_t>(value));
    for (int i = 0; i < 31000; ++i)
        buffer[i] = v;
    return 1;
}

int16_t data_add_va(int32_t position, int16_t* buffer) {
    const uint16_t add = static_cast<uint16_t>(128u - static_cast<uint32_t>(position));
    for (int i = 0; i < 11000; ++i)
        buffer[i] = wrap16(static_cast<uint16_t>(buffer[i]) + add);
    return 1;
}

int16_t graph_add(int16_t* sum, const int16_t* a, const int16_t* b) {
    for (int i = 0; i < 11000; ++i)
        sum[i] = wrap16(static_cast<uint16_t>(a[i]) + static_cast<uint16_t>(b[i]) - 128u);
    return 1;
}

int16_t graph_copy(const card_setting* setting, int16_t* destination, const int16_t* source) {
    const uint16_t time_base = static_cast<uint16_t>(setting->time_base);
    if (time_base == 0)
        return 1;
    if (time_base >= 10) {
        std::memmove(destination, source, 31000 * sizeof *destination);
        return 1;
    }
    time_base_expand(setting->interpolate, expansion_factor(time_base), destination, source);
    return 1;
}

int16_t graph_copy_stposi(const card_setting* setting, int16_t* destination, const int16_t* source) {
    const uint32_t start = static_cast<uint16_t>(setting->start_pos);
    std::memmove(destination, source + start, 1100 * sizeof *destination);
    return 1;
}

}  // extern "C"
