/*
 * Tests rounding of doubles with halves going to the even neighbour, both as a double and as an
 * optional int16_t that is empty when the result does not fit. The first test runs in whatever
 * rounding mode is already set; the second goes through four modes, which it sets for the thread,
 * and puts the earlier one back at the end.
 */
#include "files/rounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

using namespace vantelo;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// The range is judged after rounding: 32767.4 becomes 32767 and -32768.5 goes to the even -32768,
// so both fit, but 32767.5 becomes 32768 and -32768.6 becomes -32769, so both give nullopt.
// 0.49999999999999994 is the double just below a half; adding 0.5 and cutting off the fraction
// would make it 1.
TEST(Rounding, HalvesGoToEvenAndTheRangeIsChecked) {
    struct Case {
        double in;
        std::optional<int16_t> out;
    } cases[] = {
        {2.5, 2},          {3.5, 4},         {-2.5, -2},          {-3.5, -4},     {0.5, 0},
        {-0.5, 0},         {700.5, 700},     {700.6, 701},        {-0.4, 0},      {0.49999999999999994, 0},
        {32767.4, 32767},  {32767.5, std::nullopt},               {-32768.5, -32768},
        {-32768.6, std::nullopt}, {40000, std::nullopt},          {1e300, std::nullopt},
        {nan, std::nullopt}, {inf, std::nullopt},                 {-inf, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(round_to_int16(c.in), c.out) << c.in;
    // This is 2^52 + 1, an odd number; adding 0.5 to it would round up to 2^52 + 2.
    EXPECT_EQ(round_half_even(4503599627370497.0), 4503599627370497.0);  // already whole
}

// The same answers, sign of zero included, under each of the four rounding
// modes: ties, values just beside a half, negatives, and values near and
// beyond 2^52 where a double has no fraction left.
TEST(Rounding, TheRoundingModeChangesNothing) {
    struct Case {
        double in, out;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, -0.0},
        {-1.5, -2},
        {-2.5, -2},
        {127.5, 128},
        {-127.5, -128},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {-2.4999999999999996, -2},
        {0.3, 0},
        {-0.3, -0.0},
        {-0.7, -1},
        {0.0, 0.0},
        {-0.0, -0.0},
        {4503599627370495.5, 4503599627370496},  // 2^52 - 0.5: a tie, odd below
        {4503599627370494.5, 4503599627370494},  // 2^52 - 1.5: a tie, even below
        {-4503599627370495.5, -4503599627370496},
        {9007199254740993.0, 9007199254740992.0},  // 2^53 + 1 is not a double: 2^53
        {1e300, 1e300},
        {-1e300, -1e300},
        {inf, inf},
        {-inf, -inf},
    };
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    const int before = std::fegetround();
    for (int mode : modes) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const Case& c : cases) {
            const double r = round_half_even(c.in);
            EXPECT_EQ(r, c.out) << "mode " << mode << ", " << c.in;
            // 0.0 == -0.0 holds, so the comparison above cannot tell them apart; -0.3 must give
            // -0.0 here.
            EXPECT_EQ(std::signbit(r), std::signbit(c.out)) << "mode " << mode << ", " << c.in;
        }
        // NaN equals nothing, itself included, so it cannot be a row of the table.
        EXPECT_TRUE(std::isnan(round_half_even(nan))) << "mode " << mode;
        EXPECT_EQ(round_to_int16(-32768.5), std::optional<int16_t>(-32768)) << "mode " << mode;
        EXPECT_EQ(round_to_int16(32766.5), std::optional<int16_t>(32766)) << "mode " << mode;
    }
    std::fesetround(before);
}

}  // namespace
