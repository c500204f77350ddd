// Buffer routines through the exported interface. Sources that a routine reads only in
// part are made exactly as long as the part, so a sanitizer build catches a read past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "brenlik.h"

namespace {

// Marks elements a routine has to leave alone. A stray write of this very value would go
// unnoticed, so the cases avoid it as an expected result at the guarded positions.
constexpr int16_t UNTOUCHED = -7;

// Allocates the full buffer length even where a routine fills only a part, so the element just
// behind that part can be checked for a stray write.
std::vector<int16_t> buffer(int16_t fill = UNTOUCHED) { return std::vector<int16_t>(BRENLIK_BUFFER_LEN, fill); }

// Element i holds i * step cut to 16 bits. With step 3, element 10923 would be 32769 and becomes
// -32767, so long ramps show wrapped values.
std::vector<int16_t> ramp(size_t n, int step = 1) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<int16_t>(i * step);
    return v;
}

card_setting copy_setting(int16_t time_base, int16_t interpolate, int16_t start_pos = 0) {
    card_setting s{};
    s.time_base = time_base;
    s.interpolate = interpolate;
    s.start_pos = start_pos;
    return s;
}

}  // namespace

TEST(ScrollModeScroll, ShiftsDownAndStoresAtTheEnd) {
    // The routine works on 1001 elements; the extra one at index 1001 guards the end and keeps its
    // ramp value.
    auto b = ramp(1002);
    EXPECT_EQ(scroll_mode_scroll(b.data(), 5000), 1);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(b[i], i + 1);
    EXPECT_EQ(b[1000], 5000);
    EXPECT_EQ(b[1001], 1001);
    scroll_mode_scroll(b.data(), 0x18000);  // low 16 bits
    EXPECT_EQ(b[1000], -32768);
    EXPECT_EQ(b[999], 5000);
}

TEST(DataInGnd, FillsTheFirst31000) {
    auto b = buffer();
    EXPECT_EQ(data_in_gnd(127, b.data()), 1);
    EXPECT_EQ(std::count(b.begin(), b.begin() + 31000, 127), 31000);
    EXPECT_EQ(b[31000], UNTOUCHED);
    // Only the low 16 bits are stored: 0x1FFFF becomes 0xFFFF, which reads as -1 in a signed
    // element.
    data_in_gnd(0x1FFFF, b.data());
    EXPECT_EQ(b[30999], -1);
}

TEST(DataAddVa, AddsPositionOffsetWithWrapAround) {
    struct Case {
        int32_t position;
        int16_t before, after;
    };
    // The expected value is before + 128 - position, with the position cut to 16 bits. Position
    // 255 turns 200 into 200 + 128 - 255 = 73, and 0x10080 counts as 128, which changes nothing.
    const Case cases[] = {
        {128, 200, 200},     {0, 100, 228},        {255, 200, 73},  {-1, 0, 129},
        {0x10080, 55, 55},   {127, 32767, -32768},  // wraps at 16 bits
        {129, -32768, 32767},
    };
    for (const Case& c : cases) {
        auto b = buffer(c.before);
        b[11000] = UNTOUCHED;
        EXPECT_EQ(data_add_va(c.position, b.data()), 1);
        EXPECT_EQ(std::count(b.begin(), b.begin() + 11000, c.after), 11000) << c.position;
        EXPECT_EQ(b[11000], UNTOUCHED);
    }
}

TEST(GraphAdd, SumLessMidScaleWithoutClamping) {
    struct Case {
        int16_t a, b, sum;
    };
    // Each sum is a + b - 128, kept to 16 bits: 255 + 255 - 128 = 382 goes past the 8-bit range
    // unclamped, and 32767 + 129 - 128 = 32768 wraps to -32768.
    const Case cases[] = {{255, 255, 382}, {128, 128, 128}, {0, 0, -128}, {32767, 129, -32768}, {-1, 1, -128}};
    for (const Case& c : cases) {
        // The buffers are built anew for each case because the second call below overwrites a with
        // the sum.
        auto a = buffer(c.a), b = buffer(c.b), sum = buffer();
        EXPECT_EQ(graph_add(sum.data(), a.data(), b.data()), 1);
        EXPECT_EQ(std::count(sum.begin(), sum.begin() + 11000, c.sum), 11000) << c.a << " + " << c.b;
        EXPECT_EQ(sum[11000], UNTOUCHED);
        graph_add(a.data(), a.data(), b.data());  // the sum may be an input
        EXPECT_EQ(a[10999], c.sum);
    }
}

TEST(GraphCopy, PlainCopyFromTimeBase10AndNothingFor0) {
    const auto src = ramp(31000, 3);
    for (int16_t tb : {int16_t{10}, int16_t{22}, int16_t{-1}}) {
        auto dst = buffer();
        const card_setting s = copy_setting(tb, 1);
        EXPECT_EQ(graph_copy(&s, dst.data(), src.data()), 1);
        EXPECT_TRUE(std::equal(src.begin(), src.end(), dst.begin())) << tb;
        EXPECT_EQ(dst[31000], UNTOUCHED);
    }
    // Time base 0 still returns 1, so the return value does not tell whether anything was copied;
    // only the unchanged buffer shows it.
    auto dst = buffer();
    const card_setting zero = copy_setting(0, 1);
    EXPECT_EQ(graph_copy(&zero, dst.data(), src.data()), 1);
    EXPECT_EQ(dst, buffer());
}

TEST(GraphCopy, RepetitionUsesTheFactorOfEachTimeBase) {
    struct Case {
        int16_t time_base;
        double factor;
    };
    const Case cases[] = {{1, 1000}, {2, 500}, {3, 250}, {4, 100}, {5, 50},
                          {6, 25},   {7, 10},  {8, 5},   {9, 2.5}};
    for (const Case& c : cases) {
        // The last output index, 30999, reads source element 30999 / factor, rounded down. Factor
        // 1000 gives index 30 and so 31 elements; factor 2.5 gives index 12399 and so 12400.
        const auto src = ramp(static_cast<size_t>(30999 / c.factor) + 1);  // exactly what it reads
        auto dst = buffer();
        const card_setting s = copy_setting(c.time_base, 0);
        graph_copy(&s, dst.data(), src.data());
        for (int i = 0; i < 31000; ++i)
            ASSERT_EQ(dst[i], static_cast<int>(i / c.factor)) << "time_base " << c.time_base << " at " << i;
        EXPECT_EQ(dst[31000], UNTOUCHED);
    }
    const card_setting s = copy_setting(9, 0);
    const auto tens = ramp(12400, 10);
    auto dst = buffer();
    // With factor 2.5 the source elements are repeated three times and twice in turn: outputs 0 to
    // 2 divide down to 0, 3 and 4 to 1, and 5 to 7 to 2.
    graph_copy(&s, dst.data(), tens.data());
    EXPECT_EQ(std::vector<int16_t>(dst.begin(), dst.begin() + 11),
              (std::vector<int16_t>{0, 0, 0, 10, 10, 20, 20, 20, 30, 30, 40}));
}

TEST(GraphCopy, InterpolationAtTwoAndAHalfOverwritesEveryOtherBlockEnd) {
    const auto src = ramp(12401, 10);  // reads source elements 0..12400
    auto dst = buffer();
    const card_setting s = copy_setting(9, 1);
    // Blocks are three outputs long but start at 2.5 * j rounded down: 0, 2, 5, 7, 10. The first
    // block is 0, 4, 8, and the second, starting at index 2, replaces the 8 with 10. Writing
    // blocks in another order would leave different values there.
    EXPECT_EQ(graph_copy(&s, dst.data(), src.data()), 1);
    EXPECT_EQ(std::vector<int16_t>(dst.begin(), dst.begin() + 13),
              (std::vector<int16_t>{0, 4, 10, 14, 18, 20, 24, 30, 34, 38, 40, 44, 50}));
    // The last block starts at 30997; its source pair reads unsigned (124000 wrapped).
    EXPECT_EQ(dst[30997], static_cast<int16_t>(58454));
    EXPECT_EQ(dst[30999], static_cast<int16_t>(58462));
    EXPECT_EQ(dst[31000], UNTOUCHED);
}

TEST(GraphCopy, InterpolationBlocksOfWholeFactors) {
    // Factor 1000 reads 32 source samples; each block is a straight line from source[j].
    std::vector<int16_t> src(32);
    // The pattern both rises and falls: element 6 is 222 and element 7 is 259 % 256 = 3, so
    // negative slopes are covered too.
    for (int j = 0; j < 32; ++j)
        src[j] = static_cast<int16_t>((j * 37) % 256);
    auto dst = buffer();
    const card_setting s = copy_setting(1, 1);
    graph_copy(&s, dst.data(), src.data());
    for (int j = 0; j < 31; ++j) {
        // The slope is formed first and then multiplied by k. The result is truncated, so a
        // rounding difference from another order of operations could show up as a difference of
        // one.
        const double slope = (static_cast<double>(src[j + 1]) - src[j]) / 1000;
        for (int k = 0; k < 1000; ++k)
            ASSERT_EQ(dst[1000 * j + k], static_cast<int>(src[j] + k * slope)) << j << ", " << k;
    }
    EXPECT_EQ(dst[31000], UNTOUCHED);

    // A falling pair with factor 10, and source values read as unsigned.
    std::vector<int16_t> fall(3101, 0);
    // The first pair falls by 10 per output. The second goes from 100 to -1, which read as signed
    // would give 89 at output 11, while the unsigned reading makes it climb steeply.
    fall[0] = 200;
    fall[1] = 100;
    fall[2] = -1;  // 65535
    const card_setting ten = copy_setting(7, 1);
    graph_copy(&ten, dst.data(), fall.data());
    EXPECT_EQ(std::vector<int16_t>(dst.begin(), dst.begin() + 10),
              (std::vector<int16_t>{200, 190, 180, 170, 160, 150, 140, 130, 120, 110}));
    EXPECT_EQ(dst[10], 100);
    EXPECT_EQ(dst[11], static_cast<int16_t>(100 + 6543));  // 100 + 65435 / 10
}

TEST(GraphCopyStposi, CopiesTheWindowFromStartPosUnsigned) {
    // The source ends exactly where the window does, at 9000 + 1100 elements.
    const auto src = ramp(10100);
    auto dst = buffer();
    const card_setting s = copy_setting(0, 0, 9000);
    EXPECT_EQ(graph_copy_stposi(&s, dst.data(), src.data()), 1);
    EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + 1100, src.begin() + 9000));
    EXPECT_EQ(dst[1100], UNTOUCHED);

    // Long enough for a window starting at 32768. Taken as signed, the start position would point
    // before the array.
    auto far = ramp(32768 + 1100);
    const card_setting negative = copy_setting(0, 0, -32768);  // read as 32768
    graph_copy_stposi(&negative, dst.data(), far.data());
    EXPECT_EQ(dst[0], far[32768]);
    EXPECT_EQ(dst[1099], far[32768 + 1099]);
}
