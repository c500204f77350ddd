/*
 * Checks that a SettingsModel turned into the text of a graph file, and read back from it, keeps
 * the values the file stores and leaves the rest of the model alone. sample_model supplies a fully
 * set model, dso_text makes its 22460 lines, and the parse tests split that text with lines_of,
 * change single lines and put it together again with join. Refused loads are judged by comparing
 * the whole model byte for byte with a copy taken before the call. The DsoFile tests repeat the
 * trip through real files in a folder of their own, under a decimal-comma locale and with reads
 * and saves that fail.
 */
#include "files/dso_format.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "support/decimal_comma.h"

using namespace vantelo;
namespace fs = std::filesystem;

namespace {

// A model in which every value the file holds is distinct and every member
// the file does not hold is set too, so that mix-ups show.
std::unique_ptr<SettingsModel> sample_model() {
    auto m = std::make_unique<SettingsModel>();
    for (int i = 0; i < BRENLIK_BUFFER_LEN; ++i) {
        // Starts at the lowest int16_t and climbs by 7. The cast wraps inside the saved 10100
        // samples: i = 9362 gives 32766, i = 9363 gives 32773, which is stored as -32763. Both
        // signs and nearly the whole range therefore reach the file.
        m->ch1_aligned[i] = static_cast<int16_t>(i * 7 - 32768);
        m->ch2_aligned[i] = static_cast<int16_t>(32767 - i * 5);
        // Runs from -20 to 279, so display values below 0 and above 255 have to survive the file
        // as well.
        m->ch1_display[i] = static_cast<int16_t>(i % 300 - 20);
        m->ch2_display[i] = static_cast<int16_t>(255 - i % 256);
        m->ch1_raw[i] = 1;
        m->sum_display[i] = 2;
    }
    m->card_setting = {0, 2, 4, 1, 5, 0, 1, 3, 0, 1, 0};
    m->graph_area = {600, 400, 45, 25, 35, 45, 10};
    m->screen_margin_top = 35;
    m->screen_margin_bottom = 45;
    m->screen_margin_left = 45;
    m->screen_margin_right = 25;
    m->trig_mode = 1;
    m->trig_source = 2;
    m->trig_slope = 1;
    m->pre_trig = 3;
    m->channel_mask = 5;
    m->ch1_gnd = 1;
    m->ch2_gnd = 0;
    m->ch1_position = 100;
    m->ch2_position = 200;
    m->trig_level = 127;
    m->single_arm_request = 1;
    m->single_armed = 0;
    m->hold_count = 42;
    // The highest value a load accepts while mag_on is 1, as it is here. A larger one would make
    // the sample's own text unloadable and break the tests that start from it.
    m->mag_start = 9000;
    m->cursor_anchor = 1;
    m->grid_on = 1;
    m->cursor_kind = 1;
    m->interpolate_on = 1;
    m->dot_mode_on = 0;
    m->xy_mode = 1;
    m->mag_on = 1;
    m->time_div = 600;
    m->ch1_volt_div = 0.05;
    m->ch2_volt_div = 2;
    m->div_px_x = 53.1;
    // A value with no short decimal form. The file keeps 15 digits of it, so what is loaded is
    // 0.333333333333333 and not this exact double.
    m->div_px_y = 1.0 / 3;
    m->point_sampling_index = 3;
    m->point_sampling_divisor = 10;
    // Element 0 (-100) is set but not stored. The file holds elements 1 to 10, -101 to -110, as
    // its last ten lines.
    for (int i = 0; i < 11; ++i) m->measure_result[i] = static_cast<int16_t>(-100 - i);
    m->card_base = 696;
    m->controls_live = 1;
    m->settings_live = 1;
    m->scroll_clock = 12345.5;
    return m;
}

// Splits at CR LF only, so a bare LF stays inside its line and shows up in a comparison. A last
// line without its CR LF gets a visible mark instead of passing as complete; text that ends in CR
// LF yields no extra empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Puts the line end after the last line too, which makes it the exact inverse of lines_of for
// complete CR LF text.
std::string join(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string s;
    for (const std::string& l : lines) s += l + end;
    return s;
}

// Dereferences the result unchecked. That holds because the sample's doubles are all finite;
// dso_text returns nothing for a model with one that is not.
std::string sample_text() { return *dso_text(*sample_model()); }

// Whether a refused load left every byte of the model as it was.
bool same_bytes(const SettingsModel& a, const SettingsModel& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DsoText, HoldsTheLinesInTheirOrder) {
    auto m = sample_model();
    std::string text = *dso_text(*m);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines = lines_of(text);
    // 2 x 10100 aligned samples, 2 x 1100 display samples and 60 single values. The ASSERT also
    // guards the indexing below, which would otherwise run past the end of a shorter text.
    ASSERT_EQ(lines.size(), 22460u);

    // The four buffer blocks, element by element.
    struct Block {
        const SampleBuffer& buffer;
        size_t first_line, count;
    } blocks[] = {{m->ch1_aligned, 0, 10100}, {m->ch2_aligned, 10100, 10100},
                  {m->ch1_display, 20200, 1100}, {m->ch2_display, 21300, 1100}};
    // The expected text has a space in the place of the sign for 0 and above, and no space before
    // a minus: 5 is " 5", -5 is "-5".
    for (const Block& b : blocks)
        for (size_t i = 0; i < b.count; ++i)
            ASSERT_EQ(lines[b.first_line + i], std::string(b.buffer[i] < 0 ? "" : " ") += std::to_string(b.buffer[i]))
                << "line " << b.first_line + i + 1;
    EXPECT_EQ(lines[0], "-32768");

    // Lines 22401 to 22460, the records and the settings.
    const std::vector<std::string> tail = {
        " 0", " 2", " 4", " 1", " 5", " 0", " 1", " 3", " 0", " 1", " 0",  // card_setting
        " 600", " 400", " 45", " 25", " 35", " 45", " 10",                // graph_area
        " 35", " 45", " 45", " 25",                                        // screen margins
        " 1", " 2", " 1", " 3", " 5", " 1", " 0", " 100", " 200", " 127",  // trigger, channels
        " 1", " 0", " 42", " 9000", " 1", " 1", " 1", " 1", " 0", " 1", " 1",
        " 600", " .05", " 2", " 53.1", " .333333333333333",  // the five doubles
        " 3", " 10",
        "-101", "-102", "-103", "-104", "-105", "-106", "-107", "-108", "-109", "-110",  // measure_result 1..10
    };
    // Ties the table to the end of the file: 22400 + 60 = 22460, so a missing or extra entry is
    // caught before it shifts the comparisons.
    ASSERT_EQ(tail.size(), 60u);
    for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[22400 + i], tail[i]) << "line " << 22401 + i;
}

TEST(DsoText, RefusesADoubleWithNoFileForm) {
    auto m = sample_model();
    m->div_px_x = std::numeric_limits<double>::infinity();
    std::string problem;
    EXPECT_FALSE(dso_text(*m, &problem));
    EXPECT_EQ(problem, "div_px_x (line 22447) is not a finite number");
}

TEST(DsoParse, GivesBackEveryStoredValueAndDropsTheLayoutLines) {
    auto saved = sample_model();
    std::string text = *dso_text(*saved);

    // The values set below differ from those in the sample's file, so a line that should be
    // dropped but is stored shows as a change. point_sampling is the exception: its 1 has to
    // become 10.
    auto m = std::make_unique<SettingsModel>();  // as a fresh program holds it
    m->graph_area = {700, 500, 1, 2, 3, 4, 1};
    m->screen_margin_top = 9;
    m->card_base = 640;
    m->scroll_clock = 7.25;
    m->measure_result[0] = 55;
    // Index 10100 is the first one past the stored samples 0 to 10099; index 1100 plays the same
    // part for the display buffers. An overrun by one element would overwrite these marks.
    m->ch1_aligned[10100] = 77;  // beyond the saved stretch
    m->ch1_display[1100] = 78;
    std::string problem;
    ASSERT_TRUE(dso_parse(text, *m, problem)) << problem;

    for (int i = 0; i < 10100; ++i) {
        ASSERT_EQ(m->ch1_aligned[i], saved->ch1_aligned[i]) << i;
        ASSERT_EQ(m->ch2_aligned[i], saved->ch2_aligned[i]) << i;
    }
    for (int i = 0; i < 1100; ++i) {
        ASSERT_EQ(m->ch1_display[i], saved->ch1_display[i]) << i;
        ASSERT_EQ(m->ch2_display[i], saved->ch2_display[i]) << i;
    }
    EXPECT_EQ(std::memcmp(&m->card_setting, &saved->card_setting, sizeof m->card_setting), 0);
    // Pointers to members let one loop compare the plain int16_t settings and name no value twice.
    // The doubles are checked one by one below, because div_px_y does not come back exactly.
    const int16_t SettingsModel::*stored[] = {
        &SettingsModel::trig_mode,     &SettingsModel::trig_source,    &SettingsModel::trig_slope,
        &SettingsModel::pre_trig,      &SettingsModel::channel_mask,   &SettingsModel::ch1_gnd,
        &SettingsModel::ch2_gnd,       &SettingsModel::ch1_position,   &SettingsModel::ch2_position,
        &SettingsModel::trig_level,    &SettingsModel::single_arm_request, &SettingsModel::single_armed,
        &SettingsModel::hold_count,    &SettingsModel::mag_start,      &SettingsModel::cursor_anchor,
        &SettingsModel::grid_on,       &SettingsModel::cursor_kind,    &SettingsModel::interpolate_on,
        &SettingsModel::dot_mode_on,   &SettingsModel::xy_mode,        &SettingsModel::mag_on,
        &SettingsModel::point_sampling_index, &SettingsModel::point_sampling_divisor,
    };
    for (auto member : stored) EXPECT_EQ((*m).*member, (*saved).*member);
    EXPECT_EQ(m->time_div, 600);
    EXPECT_EQ(m->ch1_volt_div, 0.05);
    EXPECT_EQ(m->ch2_volt_div, 2);
    EXPECT_EQ(m->div_px_x, 53.1);
    EXPECT_EQ(m->div_px_y, 0.333333333333333);  // its 15-digit text
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(m->measure_result[i], saved->measure_result[i]);

    // Stored from the graph area: only point_sampling; the rest is dropped.
    EXPECT_EQ(m->graph_area.point_sampling, 10);
    EXPECT_EQ(m->graph_area.area_width, 700);
    EXPECT_EQ(m->graph_area.margin_bottom, 4);
    EXPECT_EQ(m->screen_margin_top, 9);
    // Not set above, so this is the 0 of a fresh model; the file's line holds 25.
    EXPECT_EQ(m->screen_margin_right, 0);
    // Not in the file at all.
    EXPECT_EQ(m->card_base, 640);
    EXPECT_EQ(m->scroll_clock, 7.25);
    EXPECT_EQ(m->measure_result[0], 55);
    EXPECT_EQ(m->ch1_aligned[10100], 77);
    EXPECT_EQ(m->ch1_display[1100], 78);
    EXPECT_EQ(m->ch1_raw[0], 0);
}

// Replaces line n (1-based) of a file's lines.
std::vector<std::string> with_line(std::vector<std::string> lines, size_t n, const std::string& text) {
    // Works on its own copy, so the caller's base lines stay intact for the next case. at() throws
    // on a line number outside the file, 0 included, because 0 - 1 wraps to a huge index.
    lines.at(n - 1) = text;
    return lines;
}

TEST(DsoParse, ReadsEachLineByTheReaderRules) {
    const std::vector<std::string> base = lines_of(sample_text());
    struct Case {
        size_t line;
        const char* text;
        int16_t SettingsModel::*member;
        int16_t expected;
    } cases[] = {
        {22427, " 2.5", &SettingsModel::channel_mask, 2},
        {22427, " 3.5", &SettingsModel::channel_mask, 4},
        {22427, "-2.5", &SettingsModel::channel_mask, -2},
        {22427, "", &SettingsModel::channel_mask, 0},
        {22427, "abc", &SettingsModel::channel_mask, 0},
        {22427, "\t 9 \t", &SettingsModel::channel_mask, 9},
        {22427, " 1.5E1", &SettingsModel::channel_mask, 15},
        {22427, " 7 junk 8", &SettingsModel::channel_mask, 7},
        {22436, " 32767.4", &SettingsModel::mag_start, 9000},  // mag_on 1: must stay in 0..9000
        {22443, " 2", &SettingsModel::mag_on, 2},
        {22438, " 2", &SettingsModel::grid_on, 2},
    };
    for (const Case& c : cases) {
        auto m = std::make_unique<SettingsModel>();
        std::string problem;
        std::vector<std::string> lines = with_line(base, c.line, c.text);
        if (c.member == &SettingsModel::mag_start) lines[22435] = " 9000";
        ASSERT_TRUE(dso_parse(join(lines), *m, problem)) << c.text << ": " << problem;
        // unique_ptr has no ->* operator, hence the get().
        EXPECT_EQ(m.get()->*c.member, c.expected) << "line " << c.line << " \"" << c.text << '"';
    }
}

// Whether mag_start is acceptable depends on mag_on, which stands seven lines further down (22443
// after 22436). The range can therefore be judged only once both lines are known, not while
// mag_start is being read.
TEST(DsoParse, LetsThroughWhatTheCallersCopeWith) {
    std::vector<std::string> lines = lines_of(sample_text());
    lines[22443 - 1] = " 0";      // mag_on 0: a mag_start outside the window is never used
    lines[22436 - 1] = " 12000";
    lines[22447 - 1] = " 0";      // pixels per division of 0 or less are kept
    lines[22448 - 1] = "-3";
    lines[22412 - 1] = " 99999";  // a dropped line is not checked
    auto m = std::make_unique<SettingsModel>();
    std::string problem;
    ASSERT_TRUE(dso_parse(join(lines), *m, problem)) << problem;
    EXPECT_EQ(m->mag_start, 12000);
    EXPECT_EQ(m->div_px_x, 0);
    EXPECT_EQ(m->div_px_y, -3);
}

TEST(DsoParse, AcceptsLfLinesAMissingLastLineEndAndIgnoresWhatFollows) {
    auto saved = sample_model();
    const std::vector<std::string> lines = lines_of(*dso_text(*saved));
    std::string crlf = join(lines);
    const std::string variants[] = {
        join(lines, "\n"),
        crlf.substr(0, crlf.size() - 2),
        crlf + " 1\r\n 2\r\nanything at all\r\n",
    };
    for (const std::string& text : variants) {
        auto m = std::make_unique<SettingsModel>();
        std::string problem;
        ASSERT_TRUE(dso_parse(text, *m, problem)) << problem;
        EXPECT_EQ(m->measure_result[10], -110);
        EXPECT_EQ(m->ch2_display[1099], saved->ch2_display[1099]);
        EXPECT_EQ(m->div_px_x, 53.1);
    }
}

TEST(DsoParse, RefusesABadFileNamingItsFirstBadLineAndChangesNothing) {
    const std::vector<std::string> base = lines_of(sample_text());
    std::string full = join(base);
    struct Case {
        std::string text;
        const char* problem;
    } cases[] = {
        {"", "the file ends after line 0; a graph file has 22460 lines"},
        {full.substr(0, full.rfind("-110")), "the file ends after line 22459; a graph file has 22460 lines"},
        {join(with_line(base, 5, " 40000")), "line 5 (ch1_aligned[4]) holds 40000, outside -32768..32767"},
        {join(with_line(with_line(base, 10, " 32767.5"), 20000, "x99999")),
         "line 10 (ch1_aligned[9]) holds 32767.5, outside -32768..32767"},
        {join(with_line(base, 10101, "-32768.6")), "line 10101 (ch2_aligned[0]) holds -32768.6, outside -32768..32767"},
        {join(with_line(base, 22460, "-1e9")), "line 22460 (measure_result[10]) holds -1000000000, outside -32768..32767"},
        {join(with_line(base, 22401, "1e400")), "line 22401 (card_setting.clock_divider) holds a number too large, outside -32768..32767"},
        {join(with_line(base, 22444, " 1e999")), "line 22444 (time_div) holds a number too large, not a finite number"},
        {join(with_line(base, 22448, "-1E400")), "line 22448 (div_px_y) holds a negative number too large, not a finite number"},
        {join(with_line(base, 22436, " 9001")),
         "line 22436 (mag_start) holds 9001, outside 0..9000 while mag_on (line 22443) is 1"},
        {join(with_line(base, 22436, "-1")), "line 22436 (mag_start) holds -1, outside 0..9000 while mag_on (line 22443) is 1"},
    };
    for (const Case& c : cases) {
        auto m = sample_model();
        m->ch1_aligned[0] = 1234;  // differs from the file
        auto before = std::make_unique<SettingsModel>(*m);
        std::string problem;
        EXPECT_FALSE(dso_parse(c.text, *m, problem)) << c.problem;
        EXPECT_EQ(problem, c.problem);
        EXPECT_TRUE(same_bytes(*m, *before)) << c.problem;
    }
}

// Gives each test a folder named after the process and the test, so that runs side by side do not
// meet. SetUp only names trace.dso and does not create it; a test that needs the file has to write
// it first.
class DsoFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dso_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that ended without TearDown may have left under the same
        // process number; files_in_dir would count it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "trace.dso").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A count of 1 after a save, successful or not, shows that no second file was left beside the
    // target.
    size_t files_in_dir() const { return std::distance(fs::directory_iterator(dir), fs::directory_iterator{}); }

    fs::path dir;
    std::string path;
};

TEST_F(DsoFile, SavedFileLoadsBack) {
    auto saved = sample_model();
    std::string error;
    ASSERT_TRUE(dso_write_file(path, *saved, error)) << error;
    EXPECT_EQ(contents(), *dso_text(*saved));
    EXPECT_EQ(files_in_dir(), 1u);

    auto m = std::make_unique<SettingsModel>();
    ASSERT_TRUE(dso_read_file(path, *m, error)) << error;
    EXPECT_EQ(m->ch2_aligned[10099], saved->ch2_aligned[10099]);
    EXPECT_EQ(m->mag_start, 9000);
    EXPECT_EQ(m->ch1_volt_div, 0.05);

    // A name without an extension is used as given.
    std::string bare = (dir / "noext").string();
    ASSERT_TRUE(dso_write_file(bare, *saved, error)) << error;
    EXPECT_TRUE(fs::exists(bare));
}

// The program runs under the user's locale (QApplication takes it from LANG):
// where the decimal separator is ",", the doubles are still written with "."
// and read back, and a file's text reads as anywhere.
TEST_F(DsoFile, SavesAndLoadsAlikeUnderADecimalCommaLocale) {
    QUORVEX_DECIMAL_COMMA_LOCALE();
    auto saved = sample_model();
    // Small enough to tell the two written forms apart: 0.0005 stays plain as " .0005", while
    // 2.5e-20 is written with an exponent as " 2.5E-20".
    saved->time_div = 0.0005;
    saved->ch2_volt_div = 2.5e-20;
    std::string error;
    ASSERT_TRUE(dso_write_file(path, *saved, error)) << error;
    const std::vector<std::string> lines = lines_of(contents());
    ASSERT_EQ(lines.size(), 22460u);
    const std::vector<std::string> doubles = {" .0005", " .05", " 2.5E-20", " 53.1", " .333333333333333"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 22443, lines.begin() + 22448), doubles);

    auto m = std::make_unique<SettingsModel>();
    ASSERT_TRUE(dso_read_file(path, *m, error)) << error;
    EXPECT_EQ(m->time_div, 0.0005);
    EXPECT_EQ(m->ch1_volt_div, 0.05);
    EXPECT_EQ(m->ch2_volt_div, 2.5e-20);
    EXPECT_EQ(m->div_px_x, 53.1);
    EXPECT_EQ(m->div_px_y, 0.333333333333333);
    EXPECT_EQ(m->ch1_aligned[0], -32768);

    // Text written elsewhere: exponents, and a comma that ends the number.
    std::vector<std::string> text = lines;
    // The exponent is read with either letter, and the leading space is optional. In " 1,5" the
    // comma ends the number even under this locale, so ch2_volt_div becomes 1 and not 1.5.
    text[22443] = " 1.5E1";
    text[22444] = "2.5e-1";
    text[22445] = " 1,5";
    text[22426] = " 2.5";  // channel_mask, a half to even
    std::string problem;
    ASSERT_TRUE(dso_parse(join(text), *m, problem)) << problem;
    EXPECT_EQ(m->time_div, 15);
    EXPECT_EQ(m->ch1_volt_div, 0.25);
    EXPECT_EQ(m->ch2_volt_div, 1);
    EXPECT_EQ(m->channel_mask, 2);
}

TEST_F(DsoFile, FilesThatCannotBeReadAreRefusedWithTheirReason) {
    const std::string zeros = (dir / "zeros").string();
    // resize_file needs an existing file, so an empty one is created first. It then grows to 65
    // MiB of zero bytes, one MiB over the limit the message names and without a single line end.
    std::ofstream(zeros, std::ios::binary).close();
    fs::resize_file(zeros, size_t{65} << 20);  // sparse: costs no disk
    struct Case {
        std::string path;
        std::string error;
    } cases[] = {
        {path, "Cannot load \"" + path + "\": No such file or directory"},
        {dir.string(), "Cannot load \"" + dir.string() + "\": not a regular file"},
        {"/dev/zero", "Cannot load \"/dev/zero\": not a regular file"},
        // A large file without line ends is not read to its end.
        {zeros, "Cannot load \"" + zeros + "\": not a graph file (more than 64 MiB before line 22460 ends)"},
    };
    for (const Case& c : cases) {
        // A fully set model, so a failed read that cleared or partly filled it would differ from
        // the copy.
        auto m = sample_model();
        auto before = std::make_unique<SettingsModel>(*m);
        std::string error;
        EXPECT_FALSE(dso_read_file(c.path, *m, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(same_bytes(*m, *before));
    }

    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before it is read below. Until here path did not exist, as the first case above
    // requires.
    std::ofstream(path, std::ios::binary) << " 1\r\n 2\r\n";
    auto m = sample_model();
    std::string error;
    EXPECT_FALSE(dso_read_file(path, *m, error));
    EXPECT_EQ(error, "Cannot load \"" + path + "\": the file ends after line 2; a graph file has 22460 lines");
}

TEST_F(DsoFile, AFailedSaveLeavesTheOldFileWhole) {
    auto saved = sample_model();
    std::string error;
    ASSERT_TRUE(dso_write_file(path, *saved, error)) << error;
    const std::string old = contents();

    // A file size limit stands in for a full disk: the new file cannot be
    // written to its end.
    struct rlimit keep {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &keep), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that dso_write_file can report as "File too large".
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = keep;
    // Only the soft limit is lowered, so it may be raised again afterwards. 65536 bytes is too
    // little for any graph file: 22460 lines of at least 4 bytes, as in " 0" with CR LF, make
    // 89840.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Makes the new text differ from the old in its very first line, so even a partly overwritten
    // file would fail the comparison with old.
    saved->ch1_aligned[0] = 5;
    // The result is kept in a variable so that the limit and the signal handler are restored
    // before the checks, whose own output could otherwise run into the limit.
    bool ok = dso_write_file(path, *saved, error);
    ::setrlimit(RLIMIT_FSIZE, &keep);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "Cannot write \"" + path + "\": File too large");
    EXPECT_EQ(contents(), old);
    EXPECT_EQ(files_in_dir(), 1u);

    // This save fails earlier, when the text is made, and so reports "Cannot save" with the member
    // and its line instead of "Cannot write" with a system error.
    auto m = sample_model();
    m->div_px_y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(dso_write_file(path, *m, error));
    EXPECT_EQ(error, "Cannot save \"" + path + "\": div_px_y (line 22448) is not a finite number");
    EXPECT_EQ(contents(), old);
}

}  // namespace
