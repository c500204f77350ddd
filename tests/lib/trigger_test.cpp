// Trigger search, aligned copy, decimation and the two analyses through the exported
// interface. Sources are exactly as long as the routine may read.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "brenlik.h"

namespace {

constexpr int16_t UNTOUCHED = -7;

std::vector<int16_t> buffer(int16_t fill = UNTOUCHED) { return std::vector<int16_t>(BRENLIK_BUFFER_LEN, fill); }

// 100 up to index 2999, 200 from 3000 on.
std::vector<int16_t> step_source() {
    std::vector<int16_t> v(31000);
    for (int i = 0; i < 31000; ++i)
        v[i] = static_cast<int16_t>(i < 3000 ? 100 : 200);
    return v;
}

bool copied_from(const std::vector<int16_t>& dst, const std::vector<int16_t>& src, int from) {
    return std::equal(dst.begin(), dst.begin() + 11000, src.begin() + from) && dst[11000] == UNTOUCHED;
}

std::vector<int16_t> indexed(size_t n) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<int16_t>(i);
    return v;
}

}  // namespace

TEST(TrigerFind, StepSourceByPreAndSlope) {
    struct Case {
        int32_t pre, slope;
        int32_t result;
        int copy_from;  // -1: no copy
    };
    const Case cases[] = {
        {0, 0, 3000, 3000},     {1, 0, 3000, 500},    {2, 2, 20000, 15000},  // starts high at 5000
        {0, 1, 20000, 20000},   {3, 1, 20000, 12500}, {0x10001, 0, 3000, 500},  // low 16 bits of pre
        {4, 0, 20000, -1},      {-1, 0, 20000, -1},   // search from 7500, no copy
    };
    const auto src = step_source();
    for (const Case& c : cases) {
        auto dst = buffer();
        EXPECT_EQ(triger_find(c.pre, c.slope, 128, dst.data(), src.data()), c.result) << c.pre << "/" << c.slope;
        if (c.copy_from < 0)
            EXPECT_EQ(dst, buffer()) << c.pre;
        else
            EXPECT_TRUE(copied_from(dst, src, c.copy_from)) << c.pre << "/" << c.slope;
    }
    auto dst = buffer();
    triger_find(1, 0, 128, dst.data(), src.data());
    EXPECT_EQ(dst[2499], 100);
    EXPECT_EQ(dst[2500], 200);  // the edge lands at the pre-trigger offset
}

TEST(TrigerFind, HysteresisOfTwoAroundTheLevel) {
    std::vector<int16_t> src(31000, 125);
    const int16_t climb[] = {126, 127, 128, 129, 130, 131, 128, 127, 126, 125};
    std::copy(std::begin(climb), std::end(climb), src.begin());
    auto dst = buffer();
    EXPECT_EQ(triger_find(0, 0, 128, dst.data(), src.data()), 5);       // rises at 131
    EXPECT_EQ(triger_find(0, 1, 128, dst.data(), src.data()), 9);       // falls at 125
    EXPECT_EQ(triger_find(0, 0, 0x10080, dst.data(), src.data()), 5);   // level's low 16 bits
    EXPECT_EQ(triger_find(0, 0, 129, dst.data(), src.data()), 20000);   // 131 is not above 131

    std::vector<int16_t> flat(31000, 128);
    EXPECT_EQ(triger_find(0, 0, 128, dst.data(), flat.data()), 20000);
    EXPECT_EQ(triger_find(0, 1, 128, dst.data(), flat.data()), 20000);

    // Whole-number comparisons: at level 0 a sample of 0 or 1 is not a rise.
    std::vector<int16_t> low(31000, 0);
    low[50] = 1;
    low[100] = 3;
    EXPECT_EQ(triger_find(0, 0, 0, dst.data(), low.data()), 100);
    // Near the top of the unsigned range nothing wraps either.
    std::vector<int16_t> top(31000, -1);  // 65535, above level 65534
    top[200] = -5;                        // 65531: 65533 is below the level
    EXPECT_EQ(triger_find(0, 1, 65534, dst.data(), top.data()), 200);
}

TEST(TrigerCopy, CopiesFromIndexLessPreOffset) {
    const auto src = indexed(31000);
    struct Case {
        int32_t pre, index;
        int copy_from;  // -1: no copy
    };
    const Case cases[] = {
        {2, 5000, 0},   {0, 0, 0},      {3, 20000, 12500}, {0, 0x10000 + 3000, 3000},  // index's low 16 bits
        {4, 9000, -1},  {-1, 9000, -1},
        {1, 100, -1},   // would start before the source: refused
    };
    for (const Case& c : cases) {
        auto dst = buffer();
        EXPECT_EQ(triger_copy(c.pre, c.index, dst.data(), src.data()), 1);
        if (c.copy_from < 0)
            EXPECT_EQ(dst, buffer()) << c.pre << "/" << c.index;
        else
            EXPECT_TRUE(copied_from(dst, src, c.copy_from)) << c.pre << "/" << c.index;
    }
}

TEST(GraphSoftFilt, MinMaxPairsOrderedByThePreviousPairsFirstValue) {
    auto blocks = [](std::initializer_list<int> firsts) {
        std::vector<int16_t> src(12000, 0);
        int b = 0;
        for (int first : firsts) {
            for (int k = 0; k < 20; ++k)
                src[20 * b + k] = static_cast<int16_t>(first + (b % 2 ? 19 - k : k));  // order within a block is irrelevant
            ++b;
        }
        return src;
    };
    auto dst = buffer();
    auto src = blocks({100, 120, 80, 60, 90});
    EXPECT_EQ(graph_soft_filt(12345, dst.data(), src.data()), 1);
    EXPECT_EQ(std::vector<int16_t>(dst.begin(), dst.begin() + 10),
              (std::vector<int16_t>{100, 119, 120, 139, 99, 80, 79, 60, 90, 109}));
    EXPECT_EQ(dst[1200], UNTOUCHED);

    // Block 2's maximum 25 lies above the previous pair's first value 10 but below its
    // second, 29: the first value decides, so the pair stays low-to-high.
    src = blocks({0, 10, 6});
    graph_soft_filt(0, dst.data(), src.data());
    EXPECT_EQ(std::vector<int16_t>(dst.begin(), dst.begin() + 6), (std::vector<int16_t>{0, 19, 10, 29, 6, 25}));

    // Samples compare unsigned: -1 is the largest.
    src.assign(12000, 5);
    src[7] = -1;
    graph_soft_filt(0, dst.data(), src.data());
    EXPECT_EQ(dst[0], 5);
    EXPECT_EQ(dst[1], -1);
}

TEST(CaptureFillChk, OnePeriodOfRisingCrossings) {
    auto square = [](int below, int above, bool start_high) {
        std::vector<int16_t> v(20000);
        for (int i = 0; i < 20000; ++i)
            v[i] = static_cast<int16_t>(((i % 100) < 50) != start_high ? below : above);
        return v;
    };
    struct Case {
        std::vector<int16_t> src;
        int32_t result;
        int16_t cell0, cell1;
    };
    const Case cases[] = {
        {square(100, 200, false), 150, 50, 150},
        {square(100, 200, true), 200, 100, 200},  // must fall before its first rise counts
        {square(121, 133, false), 150, 50, 150},  // just past the margins of 5
        {square(122, 133, false), 20000, 50, UNTOUCHED},  // never falls far enough
        {square(100, 132, false), 20000, UNTOUCHED, UNTOUCHED},  // never rises far enough
    };
    for (const Case& c : cases) {
        std::vector<int16_t> cells(11, UNTOUCHED);
        EXPECT_EQ(capture_fill_chk(cells.data(), c.src.data()), c.result);
        EXPECT_EQ(cells[0], c.cell0);
        EXPECT_EQ(cells[1], c.cell1);
        EXPECT_EQ(std::count(cells.begin() + 2, cells.end(), UNTOUCHED), 9);
    }
}

TEST(CaptureVoltChk, ExtremesFromIndex2000On) {
    std::vector<int16_t> src(20000, 127);
    src[0] = 255;
    src[1999] = 0;
    std::vector<int16_t> cells(11, UNTOUCHED);
    EXPECT_EQ(capture_volt_chk(cells.data(), src.data()), 127);
    EXPECT_EQ(cells[0], 127);
    EXPECT_EQ(cells[1], 127);
    EXPECT_EQ(cells[2], UNTOUCHED);

    src[2000] = 30;
    src[19999] = 240;
    EXPECT_EQ(capture_volt_chk(cells.data(), src.data()), 240);
    EXPECT_EQ(cells[0], 240);
    EXPECT_EQ(cells[1], 30);

    // The minimum starts from 255, the maximum from 0; samples compare unsigned.
    src.assign(20000, 300);
    src[5000] = -1;
    EXPECT_EQ(capture_volt_chk(cells.data(), src.data()), 65535);
    EXPECT_EQ(cells[0], -1);
    EXPECT_EQ(cells[1], 255);
}
