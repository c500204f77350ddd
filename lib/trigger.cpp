// Trigger search and aligned copy, min/max decimation, and the period and amplitude
// analyses. Samples are read as unsigned 16-bit numbers; comparisons are on whole
// numbers (no wrap-around).
#include "brenlik.h"

#include <cstring>

namespace {

constexpr int32_t SEARCH_END = 20000;  // also the "none found" result
constexpr int ALIGNED_LEN = 11000;

inline int32_t u16(int16_t v) { return static_cast<uint16_t>(v); }

// Pre-trigger offset of the search; every index but 0..2 searches from 7500.
inline int32_t pre_offset(uint16_t pre) {
    switch (pre) {
    case 0:
        return 0;
    case 1:
        return 2500;
    case 2:
        return 5000;
    default:
        return 7500;
    }
}

// The copies are made for pre 0..3 only, starting at index - s. An index below s would
// start before the source's first element; such a call copies nothing.
void aligned_copy(uint16_t pre, int32_t index, int16_t* destination, const int16_t* source) {
    if (pre > 3)
        return;
    const int32_t from = index - pre_offset(pre);
    if (from < 0)
        return;
    std::memmove(destination, source + from, ALIGNED_LEN * sizeof *destination);
}

}  // namespace

extern "C" {

int32_t triger_find(int32_t pre, int32_t slope, int32_t level, int16_t* destination, const int16_t* source) {
    const uint16_t p = static_cast<uint16_t>(pre);
    const bool falling = static_cast<uint16_t>(slope) == 1;
    const int32_t lvl = static_cast<uint16_t>(level);
    const int32_t s = pre_offset(p);

    int32_t result = SEARCH_END;
    bool high = u16(source[s]) > lvl;
    for (int32_t i = s; i < SEARCH_END; ++i) {
        const int32_t v = u16(source[i]);
        const bool next = high ? !(v + 2 < lvl) : (v - 2 > lvl);
        if (high != next && next != falling) {
            result = i;
            break;
        }
        high = next;
    }
    aligned_copy(p, result, destination, source);
    return result;
}

int16_t triger_copy(int32_t pre, int32_t index, int16_t* destination, const int16_t* source) {
    aligned_copy(static_cast<uint16_t>(pre), static_cast<uint16_t>(index), destination, source);
    return 1;
}

int16_t graph_soft_filt(int32_t, int16_t* destination, const int16_t* source) {
    for (int b = 0; b < 600; ++b) {
        const int16_t* block = source + 20 * b;
        int32_t mn = u16(block[0]);
        int32_t mx = mn;
        for (int k = 1; k < 20; ++k) {
            const int32_t v = u16(block[k]);
            mn = v < mn ? v : mn;
            mx = v > mx ? v : mx;
        }
        // From the third block on, a pair goes high-to-low unless the previous pair's
        // first value lies below this block's maximum.
        const bool rising = b < 2 || u16(destination[2 * b - 2]) < mx;
        destination[2 * b] = static_cast<int16_t>(rising ? mn : mx);
        destination[2 * b + 1] = static_cast<int16_t>(rising ? mx : mn);
    }
    return 1;
}

int32_t capture_fill_chk(int16_t* cells, const int16_t* source) {
    bool high = u16(source[0]) > 127;
    int phase = 0;
    for (int32_t i = 1; i < SEARCH_END; ++i) {
        const int32_t v = u16(source[i]);
        const bool next = high ? !(v + 5 < 127) : (v - 5 > 127);
        const bool rise = !high && next;
        const bool fall = high && !next;
        if (phase == 0 && rise) {
            cells[0] = static_cast<int16_t>(i);
            phase = 1;
        } else if (phase == 1 && fall) {
            phase = 2;
        } else if (phase == 2 && rise) {
            cells[1] = static_cast<int16_t>(i);
            return i;
        }
        high = next;
    }
    return SEARCH_END;
}

int32_t capture_volt_chk(int16_t* cells, const int16_t* source) {
    int32_t mx = 0;
    int32_t mn = 255;
    for (int i = 2000; i < SEARCH_END; ++i) {
        const int32_t v = u16(source[i]);
        mx = v > mx ? v : mx;
        mn = v < mn ? v : mn;
    }
    cells[0] = static_cast<int16_t>(mx);
    cells[1] = static_cast<int16_t>(mn);
    return mx;
}

}  // extern "C"
