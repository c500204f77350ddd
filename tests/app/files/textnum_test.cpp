/*
 * Tests turning text into numbers and numbers into text: reading the leading number of a string,
 * writing integers and doubles as file lines, and formatting values for display by a pattern. Two
 * of the write tests feed their lines back through the reader, so both sides are checked against
 * each other. File text keeps the point whatever the locale, while pattern output takes a given
 * separator or the locale's. The last test switches the locale of the whole process and then sets
 * "C" again, which matters because another test compares with snprintf and strtod, and these
 * follow the locale.
 */
#include "files/textnum.h"

#include "files/rounding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <unistd.h>

using namespace vantelo;

namespace {

struct ReadCase {
    const char* text;
    NumberSyntax syntax;
    double value;
    bool found;
};

constexpr auto P = NumberSyntax::plain;
constexpr auto E = NumberSyntax::with_exponent;

// A part counts only when it is complete, else the number ends before it: "1E-" gives 1, and
// "5.e3" gives 5 because the point has no digits after it, so the exponent is never reached. At
// most one sign is taken, which is why "--5" finds nothing.
TEST(ReadNumber, TakesTheLongestLeadingNumber) {
    const ReadCase cases[] = {
        {"672", P, 672, true},
        {" 672", P, 672, true},
        {"\t6 7\t2 ", P, 672, true},  // blanks and tabs also between digits
        {"700.5", P, 700.5, true},
        {"-.05", E, -0.05, true},
        {" .05", E, 0.05, true},
        {"+ 1 . 5", P, 1.5, true},
        {"2A0H", P, 2, true},
        {"5.", P, 5, true},  // a point without digits is not part of the number
        {"1.2.3", P, 1.2, true},
        {"12\r\n34", P, 12, true},
        {"", P, 0, false},
        {"   ", P, 0, false},
        {"A12", P, 0, false},
        {".", P, 0, false},
        {"-", E, 0, false},
        {"+-5", P, 0, false},
        {"--5", P, 0, false},
        // Exponents only in the graph-file syntax, and only when complete.
        {"1E3", P, 1, true},
        {"1E3", E, 1000, true},
        {"2.5e-1", E, 0.25, true},
        {"1.5E+2x", E, 150, true},
        {"1E", E, 1, true},
        {"1E-", E, 1, true},
        {"1 E 2", E, 100, true},
        {"5.e3", E, 5, true},
        {".e3", E, 0, false},
    };
    for (const ReadCase& c : cases) {
        ReadNumber r = read_number(c.text, c.syntax);
        EXPECT_EQ(r.found, c.found) << '"' << c.text << '"';
        // The value is checked for misses too: with found false it must be 0.
        EXPECT_DOUBLE_EQ(r.value, c.value) << '"' << c.text << '"';
    }
}

TEST(ReadNumber, OverflowReadsAsInfinityAndUnderflowAsZero) {
    EXPECT_EQ(read_number("1e999", E).value, std::numeric_limits<double>::infinity());
    EXPECT_EQ(read_number("-1e999", E).value, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(read_number("1e-999", E).value, 0.0);
    // Plain syntax has no exponent but can still overflow: 400 nines are near 1e400, beyond the
    // largest double of about 1.8e308.
    EXPECT_EQ(read_number(std::string(400, '9'), P).value, std::numeric_limits<double>::infinity());
}

// More digits stand in memory right after each view. Reading on would give 123456 instead of 123,
// and 100000 instead of 1.
TEST(ReadNumber, NeverReadsPastTheViewItIsGiven) {
    const char text[] = "123456";
    EXPECT_EQ(read_number(std::string_view(text, 3), P).value, 123);
    EXPECT_EQ(read_number(std::string_view("1e5", 2), E).value, 1);
}

TEST(WriteNumber, IntegersHaveABlankOrTheirSign) {
    EXPECT_EQ(format_int_line(640), " 640");
    EXPECT_EQ(format_int_line(0), " 0");
    EXPECT_EQ(format_int_line(-5), "-5");
    EXPECT_EQ(format_int_line(-32768), "-32768");
}

TEST(WriteNumber, EveryInt16ReadsBackUnchanged) {
    // v is a long so that it can pass 32767 and end the loop; an int16_t never could.
    for (long v = -32768; v <= 32767; ++v) {
        std::optional<int16_t> back = round_to_int16(read_number(format_int_line(v), E).value);
        ASSERT_EQ(back, std::optional<int16_t>(static_cast<int16_t>(v))) << v;
    }
}

// Up to 15 significant digits are kept, the zero before the point is dropped, and the first place
// holds a minus or a blank. Size decides between fixed and exponent form: 123456789012345 has 15
// digits and is written out, while 1e15 would need 16 and becomes 1E+15.
TEST(WriteNumber, DoublesInTheirFileForm) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {0.05, " .05"},
        {-0.05, "-.05"},
        {10, " 10"},
        {30.5, " 30.5"},
        {0, " 0"},
        {-0.0, " 0"},
        {3600, " 3600"},
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {0.9999999999999999, " 1"},  // rounding to 15 digits carries into the integer part
        {123456789012345.0, " 123456789012345"},
        {1e15, " 1E+15"},
        {-1.5e20, "-1.5E+20"},
        {1e-7, " .0000001"},
        {-1.5e-7, "-.00000015"},
        {1.25e-8, " 1.25E-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_double_line(c.in), std::optional<std::string>(c.out)) << c.in;
    EXPECT_FALSE(format_double_line(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(format_double_line(std::numeric_limits<double>::quiet_NaN()));
}

TEST(WriteNumber, DoublesReadBackAsTheir15DigitValue) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 20000; ++i) {
        double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        std::string text = *format_double_line(v);
        char expected_text[64];
        // Fifteen digits cannot always carry a double exactly, so the text is compared with v
        // rounded by %.15g rather than with v itself; that lets the check ask for exact equality.
        std::snprintf(expected_text, sizeof expected_text, "%.15g", v);
        ASSERT_EQ(read_number(text, E).value, std::strtod(expected_text, nullptr)) << text;
        ASSERT_LE(text.size(), 24u) << text;
        ASSERT_EQ(text[0], v < 0 ? '-' : ' ') << text;
        ASSERT_NE(text.substr(0, 3), std::string(v < 0 ? "-0." : " 0.")) << text;
    }
}

// Unlike in round_half_even, halves here go away from zero: 2.5 shows as 3. They are judged as
// decimals: the double for 1.005 lies slightly below it, yet two decimals give 1.01.
TEST(FormatPattern, RoundsHalvesAwayFromZeroToThePatternsDecimals) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* pattern;
        const char* out;
    } cases[] = {
        {20, "#####0.0", "20.0"},
        {0.05, "#####0.00000", "0.05000"},
        {1250, "#####0", "1250"},
        {1.25, "#####0.00", "1.25"},
        {0.5234 * 1000, "##0.0", "523.4"},
        {2.5, "##0.00", "2.50"},
        {12500.0 / 1000, "#####0.0", "12.5"},
        {1234567.891, "##0.00", "1234567.89"},  // integer digits beyond the pattern all show
        {-20, "#####0.0", "-20.0"},
        {-0.05, "#####0.00000", "-0.05000"},
        {0.5, "#####0", "1"},
        {-0.5, "#####0", "-1"},
        {2.5, "#####0", "3"},
        {0.15, "#####0.0", "0.2"},  // the decimal half, not its binary neighbour below
        {1.005, "##0.00", "1.01"},
        {999.96, "#####0.0", "1000.0"},
        {1.0 / 3, "#####0.00000", "0.33333"},
        {-0.04, "#####0.0", "-0.0"},  // the sign is taken before rounding
        {-1e-9, "#####0.00000", "-0.00000"},
        {-0.4, "#####0", "-0"},
        {0, "#####0", "0"},
        {-0.0, "#####0.0", "0.0"},  // negative zero is not below zero
        {inf, "#####0.0", "Infinity"},
        {-inf, "#####0.0", "-Infinity"},
        {std::nan(""), "#####0.0", "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_pattern(c.value, c.pattern, "."), c.out) << c.value << ' ' << c.pattern;
}

TEST(FormatPattern, ShowsTheGivenOrTheLocalesSeparator) {
    EXPECT_EQ(format_pattern(1.25, "#####0.00", ","), "1,25");
    // The separator may be more than one byte. The literal is split before the 0 because a hex
    // escape takes every hex digit that follows, so \xab0 would be read as one escape.
    EXPECT_EQ(format_pattern(-7, "#####0.0", "\xd9\xab"), "-7\xd9\xab" "0");
    EXPECT_EQ(format_pattern(1250, "#####0", ","), "1250");
    EXPECT_EQ(format_pattern(1.25, "#####0.00"), std::string("1") + std::localeconv()->decimal_point + "25");
}

// The program runs under the user's locale: files must read and write alike
// under one whose point is ",", and only the readouts follow it.
TEST(Locale, FilesIgnoreTheLocaleAndReadoutsFollowIt) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("textnum_locale_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    // localedef can return nonzero after mere warnings, so the test is skipped only when the
    // locale was not written either.
    if (std::system(cmd.c_str()) != 0 && !fs::exists(dir / "de_DE.UTF-8")) {
        fs::remove_all(dir);
        GTEST_SKIP() << "cannot build a German locale here";
    }
    ::setenv("LOCPATH", dir.c_str(), 1);
    // LOCPATH has to be set before this call, which is when the C library looks for the locale's
    // files.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    // Under this locale strtod would stop at the point and give 1.
    EXPECT_EQ(read_number("1.5", P).value, 1.5);
    EXPECT_EQ(read_number("2.5E1", E).value, 25);
    EXPECT_EQ(format_double_line(30.5), std::optional<std::string>(" 30.5"));
    EXPECT_EQ(format_double_line(0.05), std::optional<std::string>(" .05"));
    EXPECT_EQ(format_pattern(1.25, "#####0.00"), "1,25");

    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    fs::remove_all(dir);
}

}  // namespace
