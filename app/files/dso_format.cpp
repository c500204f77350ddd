/*
 * Converts a settings model to the text of a graph file and back. One template walks the items in
 * file order and hands each to a visitor: Writer appends lines to a string, Reader takes lines
 * from a text and stores the values. Since both directions share that walk, adding, removing or
 * moving an item changes saving and loading together. Saving builds the entire text before the
 * file is touched; loading collects the text, closes the file and then parses into a copy of the
 * model.
 */
#include "files/dso_format.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "files/file_io.h"
#include "files/file_message.h"
#include "files/rounding.h"
#include "files/textnum.h"

namespace vantelo {

namespace {

// Equals the 10100 saved aligned samples less the 1100 points of a display buffer.
constexpr int MAG_START_MAX = 9000;
// A graph file is about 150 KB. Far more than that before line 22460 has
// ended means it is not one of ours; reading on would only fill the memory.
constexpr size_t MAX_READ_BYTES = size_t{64} << 20;

// The file's lines in order. V gets, for each item: a name, the values, how
// many, whether a load stores them, and the index of the first element (for
// the names of buffer elements in messages); v.line counts the lines walked so
// far. Writer and reader both walk it.
template <class M, class V>
void visit_layout(M& m, V& v) {
    // The four buffers take 2 * 10100 + 2 * 1100 = 22400 lines and the items after them 60, which
    // gives DSO_LINE_COUNT. That constant must follow a change here, because dso_read_file stops
    // reading by it.
    v.ints("ch1_aligned", m.ch1_aligned.data(), 10100, true);
    v.ints("ch2_aligned", m.ch2_aligned.data(), 10100, true);
    v.ints("ch1_display", m.ch1_display.data(), 1100, true);
    v.ints("ch2_display", m.ch2_display.data(), 1100, true);

    auto& cs = m.card_setting;
    v.one("card_setting.clock_divider", cs.clock_divider, true);
    v.one("card_setting.trig_code", cs.trig_code, true);
    v.one("card_setting.ch1_range", cs.ch1_range, true);
    v.one("card_setting.ch1_coupling", cs.ch1_coupling, true);
    v.one("card_setting.ch2_range", cs.ch2_range, true);
    v.one("card_setting.ch2_coupling", cs.ch2_coupling, true);
    v.one("card_setting.run_flag", cs.run_flag, true);
    v.one("card_setting.time_base", cs.time_base, true);
    v.one("card_setting.start_pos", cs.start_pos, true);
    v.one("card_setting.interpolate", cs.interpolate, true);
    v.one("card_setting.dot_mode", cs.dot_mode, true);

    auto& ga = m.graph_area;
    // The false only affects loading: the writer still puts the value out, and the reader takes
    // the line to stay in step but leaves the field alone.
    v.one("graph_area.area_width", ga.area_width, false);
    v.one("graph_area.area_height", ga.area_height, false);
    v.one("graph_area.margin_left", ga.margin_left, false);
    v.one("graph_area.margin_right", ga.margin_right, false);
    v.one("graph_area.margin_top", ga.margin_top, false);
    v.one("graph_area.margin_bottom", ga.margin_bottom, false);
    v.one("graph_area.point_sampling", ga.point_sampling, true);

    v.one("screen_margin_top", m.screen_margin_top, false);
    v.one("screen_margin_bottom", m.screen_margin_bottom, false);
    v.one("screen_margin_left", m.screen_margin_left, false);
    v.one("screen_margin_right", m.screen_margin_right, false);

    v.one("trig_mode", m.trig_mode, true);
    v.one("trig_source", m.trig_source, true);
    v.one("trig_slope", m.trig_slope, true);
    v.one("pre_trig", m.pre_trig, true);
    v.one("channel_mask", m.channel_mask, true);
    v.one("ch1_gnd", m.ch1_gnd, true);
    v.one("ch2_gnd", m.ch2_gnd, true);
    v.one("ch1_position", m.ch1_position, true);
    v.one("ch2_position", m.ch2_position, true);
    v.one("trig_level", m.trig_level, true);
    v.one("single_arm_request", m.single_arm_request, true);
    v.one("single_armed", m.single_armed, true);
    v.one("hold_count", m.hold_count, true);
    v.one("mag_start", m.mag_start, true);
    // mag_start can be judged only once mag_on is known, seven lines later, so its line is kept
    // for the message: 22436 here, 22443 when check_mag runs.
    const int mag_start_line = v.line;
    v.one("cursor_anchor", m.cursor_anchor, true);
    v.one("grid_on", m.grid_on, true);
    v.one("cursor_kind", m.cursor_kind, true);
    v.one("interpolate_on", m.interpolate_on, true);
    v.one("dot_mode_on", m.dot_mode_on, true);
    v.one("xy_mode", m.xy_mode, true);
    v.one("mag_on", m.mag_on, true);
    v.check_mag(m, mag_start_line);

    v.real("time_div", m.time_div);
    v.real("ch1_volt_div", m.ch1_volt_div);
    v.real("ch2_volt_div", m.ch2_volt_div);
    v.real("div_px_x", m.div_px_x);
    v.real("div_px_y", m.div_px_y);

    v.one("point_sampling_index", m.point_sampling_index, true);
    v.one("point_sampling_divisor", m.point_sampling_divisor, true);
    v.ints("measure_result", m.measure_result.data() + 1, 10, true, 1);
}

struct Writer {
    std::string out;
    std::string problem;
    bool failed = false;
    int line = 0;

    void ints(const char*, const int16_t* values, int count, bool, int = 0) {
        for (int i = 0; i < count; ++i) {
            append_int_line(out, values[i]);
            out += "\r\n";
        }
        line += count;
    }
    void one(const char* name, const int16_t& value, bool stored) { ints(name, &value, 1, stored); }
    void real(const char* name, const double& value) {
        // Counts first, so the message gives this item's own line, 22444 for time_div.
        ++line;
        // Keeps the first problem; integers may still be appended after it, but dso_text then
        // discards the text.
        if (failed) return;
        std::optional<std::string> text = format_double_line(value);
        if (!text) {
            failed = true;
            problem = std::string(name) + " (line " + std::to_string(line) + ") is not a finite number";
            return;
        }
        out += *text;
        out += "\r\n";
    }
    // The shared walk calls this on either visitor; the mag_start rule is applied only when
    // reading.
    void check_mag(const SettingsModel&, int) {}
};

// A read value for a message: the number as the file would hold it.
std::string shown(double value) {
    std::optional<std::string> text = format_double_line(value);
    // Without a text the value is not finite, and the sign picks the wording; a NaN compares false
    // and gets the second.
    if (!text) return value < 0 ? "a negative number too large" : "a number too large";
    std::string s = *text;
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

// text is a view, so the string behind it must outlive the walk. The first failure ends the work:
// later calls return without taking a line, which leaves line and problem as they were.
struct Reader {
    std::string_view text;
    size_t pos = 0;
    int line = 0;  // lines read so far
    bool failed = false;
    std::string problem;

    // The next line without its line end; false when the text has ended.
    bool next(std::string_view& out) {
        // After a last line without a line end pos is size + 1, hence >= and not ==. For "1\r\n2"
        // the calls give 1, then 2 with pos 5 in a text of 4, then false.
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        out = text.substr(pos, end - pos);
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        pos = end + 1;
        ++line;
        return true;
    }
    void fail(std::string what) {
        failed = true;
        problem = std::move(what);
    }
    std::string where(const char* name, int index, bool element) const {
        std::string s = "line ";
        s += std::to_string(line);
        s += " (";
        s += name;
        if (element) {
            s += '[';
            s += std::to_string(index);
            s += ']';
        }
        return s + ")";
    }
    bool read(std::string_view& l) {
        if (next(l)) return true;
        // next leaves line unchanged at the end of the text, so this names the last line that was
        // there.
        fail("the file ends after line " + std::to_string(line) + "; a graph file has " +
             std::to_string(DSO_LINE_COUNT) + " lines");
        return false;
    }

    void ints(const char* name, int16_t* values, int count, bool stored, int first = 0, bool element = true) {
        for (int i = 0; i < count && !failed; ++i) {
            std::string_view l;
            if (!read(l)) return;
            // Dropped lines are only a record of the layout when saved: their
            // numbers are never used, so they are not checked either.
            if (!stored) continue;
            double v = read_number(l, NumberSyntax::with_exponent).value;
            std::optional<int16_t> r = round_to_int16(v);
            if (!r) {
                fail(where(name, first + i, element) + " holds " + shown(v) + ", outside -32768..32767");
                return;
            }
            values[i] = *r;
        }
    }
    void one(const char* name, int16_t& value, bool stored) {
        ints(name, &value, 1, stored, 0, false);
    }
    void real(const char* name, double& value) {
        if (failed) return;
        std::string_view l;
        if (!read(l)) return;
        double v = read_number(l, NumberSyntax::with_exponent).value;
        if (!std::isfinite(v)) {
            fail(where(name, 0, false) + " holds " + shown(v) + ", not a finite number");
            return;
        }
        value = v;
    }
    // mag_start_line: the line that held mag_start.
    void check_mag(const SettingsModel& m, int mag_start_line) {
        // The failed test comes first because fail would replace the earlier problem, and the two
        // fields may still hold the caller's values. A mag_on other than 1 lets every mag_start
        // through.
        if (failed || m.mag_on != 1) return;
        if (m.mag_start < 0 || m.mag_start > MAG_START_MAX) {
            fail("line " + std::to_string(mag_start_line) + " (mag_start) holds " + std::to_string(m.mag_start) +
                 ", outside 0.." + std::to_string(MAG_START_MAX) + " while mag_on (line " + std::to_string(line) +
                 ") is 1");
        }
    }
};

}  // namespace

std::optional<std::string> dso_text(const SettingsModel& m, std::string* problem) {
    Writer w;
    w.out.reserve(size_t{DSO_LINE_COUNT} * 8);
    visit_layout(m, w);
    if (w.failed) {
        if (problem) *problem = w.problem;
        return std::nullopt;
    }
    // w.out is a member, so without the move the string would be copied into the result.
    return std::move(w.out);
}

bool dso_write_file(const std::string& path, const SettingsModel& m, std::string& error) {
    std::string problem;
    std::optional<std::string> text = dso_text(m, &problem);
    if (!text) {
        error = "Cannot save " + quoted(path) + ": " + problem;
        return false;
    }
    std::string reason;
    if (save_whole_file(path, *text, reason)) return true;
    error = "Cannot write " + quoted(path) + ": " + reason;
    return false;
}

bool dso_parse(std::string_view text, SettingsModel& m, std::string& problem) {
    // Everything goes into a copy first, so a refused file changes nothing.
    auto staged = std::make_unique<SettingsModel>(m);
    Reader r;
    r.text = text;
    visit_layout(*staged, r);
    if (r.failed) {
        problem = r.problem;
        return false;
    }
    // staged began as a copy of m, so fields whose lines are dropped go back with the values m
    // already had.
    m = *staged;
    return true;
}

bool dso_read_file(const std::string& path, SettingsModel& m, std::string& error) {
    int open_err = 0;
    std::string reason;
    int fd = open_regular_file(path, open_err, reason);
    if (fd < 0) {
        error = "Cannot load " + quoted(path) + ": " + reason;
        return false;
    }
    // Read until line 22460 has ended or the file ends; the rest is never used.
    std::string text;
    text.reserve(size_t{DSO_LINE_COUNT} * 8);
    int lines = 0;
    char buf[1 << 16];
    // Counts line ends, not lines: with 22459 of them and an unended last line the loop runs on to
    // the end of the file, and dso_parse still finds all 22460. The last block may hold text past
    // the needed lines, which the walk never asks for.
    while (lines < DSO_LINE_COUNT) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before close, which may set errno itself.
            int err = errno;
            ::close(fd);
            error = "Cannot load " + quoted(path) + ": " + std::strerror(err);
            return false;
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i) lines += buf[i] == '\n';
        text.append(buf, static_cast<size_t>(n));
        // The limit counts only while line ends are still missing, and is tested after a block is
        // added, so the text can pass it by up to 65536 bytes.
        if (text.size() > MAX_READ_BYTES && lines < DSO_LINE_COUNT) {
            ::close(fd);
            error = "Cannot load " + quoted(path) + ": not a graph file (more than 64 MiB before line " +
                    std::to_string(DSO_LINE_COUNT) + " ends)";
            return false;
        }
    }
    ::close(fd);
    std::string problem;
    if (!dso_parse(text, m, problem)) {
        error = "Cannot load " + quoted(path) + ": " + problem;
        return false;
    }
    return true;
}

}  // namespace vantelo
