// Saving and loading graph-and-configuration files through the windows:
// the file dialog, status panel 1, the acquisition hold, the controls and
// the card after a load, and what a refused file or a failed save leaves.
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include <forms/services.h>

#include "support/qt_main.h"
#include "support/app_state.h"
#include "support/special_files.h"
#include "binding/brenlik_calls.h"
#include "files/dso_format.h"
#include "behaviours/dsofile.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/sync.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

using namespace vantelo;
namespace fs = std::filesystem;

// Global, so that GoogleTest's lookup finds it beside QString. The quotes tell one blank from two
// in a failure message, which is the difference between panel 1 after a save and after a load.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

std::vector<card_setting> programmed;
// Takes the place of the card's port_init and keeps a copy of each block sent, in order. A test
// can then look at the last one or check that none was sent, whatever the caller does with its
// block afterwards.
int16_t record_port_init(int32_t, const card_setting* s) {
    programmed.push_back(*s);
    return 255;
}

// The size tells how many dialogs were opened, cancelled ones included.
std::vector<forms::FileRequest> dialogs;
// What each dialog returns; an empty text means cancel. SetUp does not clear it, so a test sets it
// before the first dialog, mostly through save_as or load_from, and a later button click gets the
// same answer.
QString dialog_answer;
std::vector<forms::MessageRequest> messages;

// Binary mode here and in write_all keeps each CR LF as it is on any platform, so texts can be
// compared byte for byte.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void write_all(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Cuts at each CR LF and drops it, so two lines give two entries and no empty third. Each line,
// the last included, must end in CR LF, as join_lines writes them.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}
std::string join_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// Everything a file holds of the model: equal texts mean equal stored state.
std::string stored_state() { return dso_text(model).value(); }

// Runs the real windows and real files, with the card's port_init, the file dialog and the message
// box replaced by recorders. Tests save and load through save_as and load_from, then compare
// model, screen, recorded calls and the test's own folder.
class GraphFiles : public ::testing::Test {
protected:
    void SetUp() override {
        model_reset();
        wiring_reset();
        wiring.app_init = [] {};
        wiring.acq_tick = [] {};  // the tick may run during the yields; it samples nothing here
        programmed.clear();
        dialogs.clear();
        messages.clear();
        ASSERT_TRUE(brenlik::override_routine("port_init", &record_port_init));
        // The handler answers at once, so a save or load runs through without a user. Message
        // boxes are answered with ok in the same way.
        forms::set_file_dialog_handler([](const forms::FileRequest& r) {
            dialogs.push_back(r);
            return dialog_answer;
        });
        forms::set_message_box_handler([](const forms::MessageRequest& r) {
            messages.push_back(r);
            return forms::MsgAnswer::ok;
        });
        create_main_windows();

        // Running as after start-up: start values in the controls, guards
        // open, acquisition on.
        test_support::controls_as_after_startup();
        model.div_px_x = 30.5;
        model.div_px_y = 40;
        model.graph_area.margin_left = 45;
        model.graph_area.margin_top = 35;
        main_form->Timer1->set_enabled(true);
        // Setting up the controls may have programmed the card; from here on the list holds what
        // the test itself causes.
        programmed.clear();

        // The process number keeps test programs that run at the same time apart. The removal
        // clears what an earlier run with the same number may have left.
        dir = fs::temp_directory_path() / ("dsofile_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The windows go down first, so anything they do on the way out still meets the recorders
        // and not a real dialog or the real port_init.
        destroy_main_windows();
        forms::set_file_dialog_handler({});
        forms::set_message_box_handler({});
        brenlik::reset_overrides();
        wiring_reset();
        fs::remove_all(dir);
    }

    // Sets lines and texts directly, without a measurement, so that a test can tell later whether
    // a save or load cleared them.
    static void show_cursors() {
        for (forms::Line* l : {graph_form->Line3, graph_form->Line4, graph_form->Line5, graph_form->Line6}) l->show();
        moni_form->Label16->set_caption("T= 1.0sec");
        graph_form->StatusBar1->set_text(4, "T= 1.0sec");
    }
    // Not the opposite of cursors_cleared: a screen cleared by half, say with the lines hidden but
    // the text still there, fails both. Line3 speaks for the four lines here, while
    // cursors_cleared looks at each.
    static bool cursors_shown() {
        return !graph_form->Line3->isHidden() && moni_form->Label16->caption() == "T= 1.0sec" &&
               graph_form->StatusBar1->text(4) == "T= 1.0sec";
    }
    static bool cursors_cleared() {
        for (forms::Line* l : {graph_form->Line3, graph_form->Line4, graph_form->Line5, graph_form->Line6})
            if (!l->isHidden()) return false;
        return moni_form->Label16->caption() == " " && graph_form->StatusBar1->text(4) == " ";
    }
    // The answer has to be set first, because the dialog opens inside dso_save.
    static void save_as(const fs::path& p) {
        dialog_answer = QString::fromStdString(p.string());
        dso_save();
    }
    static void load_from(const fs::path& p) {
        dialog_answer = QString::fromStdString(p.string());
        dso_load();
    }

    // A good file of the running state, as lines, for the cases to spoil.
    std::vector<std::string> good_lines() const { return split_lines(stored_state()); }

    // Empty at the start of each test and removed with its contents in TearDown, so counting its
    // entries shows stray files.
    fs::path dir;
};

// A state away from the start values, every value one its control can show,
// with negative and extreme buffer values.
void set_distinct_state() {
    SettingsModel& m = model;
    // ch1 climbs from -32768 in steps of 7 to 32766 at i = 9362, then wraps in the cast: 32773
    // becomes -32763 at i = 9363. ch2 falls from 32767 to 2470 without wrapping. Both 16-bit
    // limits are thus in the file.
    for (int i = 0; i < 10100; ++i) {
        m.ch1_aligned[size_t(i)] = int16_t(i * 7 - 32768);
        m.ch2_aligned[size_t(i)] = int16_t(32767 - i * 3);
    }
    // ch1 repeats -40 to 259 and ch2 goes from 0 down to -1099, so swapped buffers or an offset of
    // one entry would show.
    for (int i = 0; i < 1100; ++i) {
        m.ch1_display[size_t(i)] = int16_t(i % 300 - 40);
        m.ch2_display[size_t(i)] = int16_t(-i);
    }
    m.card_setting.time_base = 4;
    m.card_setting.ch1_range = 2;
    m.card_setting.ch2_range = 6;
    m.card_setting.ch1_coupling = 1;
    m.trig_mode = 1;
    m.trig_source = 1;
    m.trig_slope = 1;
    m.pre_trig = 2;
    m.channel_mask = 3;
    m.ch2_gnd = 1;
    m.ch1_position = 40;
    m.ch2_position = 200;
    m.trig_level = 99;
    m.single_arm_request = 1;
    m.hold_count = -7;
    m.mag_start = 1234;
    m.cursor_anchor = 1;
    m.grid_on = 0;
    m.cursor_kind = 1;
    m.interpolate_on = 0;
    m.dot_mode_on = 1;
    m.point_sampling_index = 3;
    m.div_px_x = 1.0 / 3;  // needs more than 15 digits
    // A sum of powers of two, so its short decimal text reads back as the same double, unlike the
    // third above.
    m.div_px_y = 40.125;
    for (int i = 1; i <= 10; ++i) m.measure_result[size_t(i)] = int16_t(-1000 * i);
    m.measure_result[0] = 55;  // not in the file
    // The derived values and the controls as the state implies; guards shut
    // so that no control's event reads a not yet written control back.
    m.settings_live = 0;
    m.controls_live = 0;
    write_controls();
    m.settings_live = 1;
    m.controls_live = 1;
    // As every redraw leaves it (the load redraws too).
    m.graph_area.point_sampling = m.point_sampling_divisor;
}

TEST_F(GraphFiles, SaveThenLoadGivesBackEverySettingAndBuffer) {
    set_distinct_state();
    show_cursors();
    // Copied now because the model is overwritten below, and on the heap because the four buffers
    // alone take 44,800 bytes.
    const auto before = std::make_unique<SettingsModel>(model);
    const fs::path file = dir / "snapshot";  // no extension: used as typed

    save_as(file);
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].title, "graph and config save");
    EXPECT_EQ(dialogs[0].filter, "dso file(*.dso)|*.dso|all(*.*)|*.*");
    EXPECT_EQ(dialogs[0].file_name, "");
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_FALSE(fs::exists(dir / "snapshot.dso"));
    // One entry in the folder: the save leaves no temporary file beside its result.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(graph_form->StatusBar1->text(1), " ");
    EXPECT_TRUE(cursors_cleared());
    EXPECT_TRUE(main_form->Timer1->enabled());  // saving leaves acquisition running
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Active");

    // Everything away from the saved state, then the load.
    model_start_values();
    // These fills are values that the saved buffers do not hold, so an entry the load skipped
    // cannot pass by chance: ch2_display was saved as 0 to -1099 and now holds 2.
    model.ch1_aligned.fill(1);
    model.ch2_display.fill(2);
    model.div_px_x = 99;
    model.measure_result.fill(3);
    write_controls();
    show_cursors();
    programmed.clear();
    load_from(file);
    // messages[0] is evaluated only when the check fails, that is, when there is a message to
    // print.
    ASSERT_TRUE(messages.empty()) << messages[0].text.toStdString();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_FALSE(dialogs[1].save);
    EXPECT_EQ(dialogs[1].title, "graph and config load");
    EXPECT_EQ(dialogs[1].filter, "defult(*.dso)|*.dso|all(*.*)|*.*");
    EXPECT_EQ(dialogs[1].file_name, "");

    const SettingsModel& m = model;
    for (size_t i = 0; i < 10100; ++i) {
        ASSERT_EQ(m.ch1_aligned[i], before->ch1_aligned[i]) << i;
        ASSERT_EQ(m.ch2_aligned[i], before->ch2_aligned[i]) << i;
    }
    for (size_t i = 0; i < 1100; ++i) {
        ASSERT_EQ(m.ch1_display[i], before->ch1_display[i]) << i;
        ASSERT_EQ(m.ch2_display[i], before->ch2_display[i]) << i;
    }
    EXPECT_EQ(m.ch2_display[1099], -1099);
    EXPECT_EQ(m.ch1_aligned[0], -32768);
    EXPECT_EQ(m.ch2_aligned[0], 32767);
    // Compared as lists, so that one failure prints both sides in full and the differing position
    // can be read off.
    const card_setting &a = m.card_setting, &b = before->card_setting;
    EXPECT_EQ(std::vector<int>({a.clock_divider, a.trig_code, a.ch1_range, a.ch1_coupling, a.ch2_range,
                                a.ch2_coupling, a.run_flag, a.time_base, a.start_pos, a.interpolate, a.dot_mode}),
              std::vector<int>({b.clock_divider, b.trig_code, b.ch1_range, b.ch1_coupling, b.ch2_range,
                                b.ch2_coupling, b.run_flag, b.time_base, b.start_pos, b.interpolate, b.dot_mode}));
    auto settings = [](const SettingsModel& s) {
        return std::vector<int>{s.trig_mode,        s.trig_source,    s.trig_slope,   s.pre_trig,
                                s.channel_mask,     s.ch1_gnd,        s.ch2_gnd,      s.ch1_position,
                                s.ch2_position,     s.trig_level,     s.single_arm_request,
                                s.single_armed,     s.hold_count,     s.mag_start,    s.cursor_anchor,
                                s.grid_on,          s.cursor_kind,    s.interpolate_on, s.dot_mode_on,
                                s.xy_mode,          s.mag_on,         s.point_sampling_index,
                                s.point_sampling_divisor, s.graph_area.point_sampling};
    };
    EXPECT_EQ(settings(m), settings(*before));
    for (size_t i = 1; i <= 10; ++i) EXPECT_EQ(m.measure_result[i], before->measure_result[i]);
    EXPECT_EQ(m.measure_result[0], 3);  // not in the file: left alone
    // The scales agree with the loaded codes: time base 4 is 300 s per division, the 5 min of
    // Combo1 below, and ranges 2 and 6 are 0.2 V and 5 V.
    EXPECT_EQ(m.time_div, 300);
    EXPECT_EQ(m.ch1_volt_div, 0.2);
    EXPECT_EQ(m.ch2_volt_div, 5);
    EXPECT_EQ(m.div_px_x, 0.333333333333333);  // its 15-digit text
    EXPECT_EQ(m.div_px_y, 40.125);

    // Acquisition on hold, guards open, cursors cleared, panel 1 two blanks.
    EXPECT_FALSE(main_form->Timer1->enabled());
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
    EXPECT_EQ(graph_form->StatusBar1->text(1), "  ");
    EXPECT_TRUE(cursors_cleared());
    EXPECT_EQ(m.settings_live, 1);
    EXPECT_EQ(m.controls_live, 1);
    // The controls and the card show the loaded settings.
    EXPECT_EQ(main_form->Combo1->text(), "5 min");
    EXPECT_EQ(main_form->Combo6->text(), "5V");
    EXPECT_EQ(graph_form->Slider2->value(), 200);
    EXPECT_EQ(graph_form->HScroll1->value(), 1234);
    EXPECT_TRUE(main_form->Option6->value());
    // The load may program the card more than once on its way; what counts is that the last block
    // carries the loaded settings.
    ASSERT_FALSE(programmed.empty());
    EXPECT_EQ(programmed.back().ch2_range, 6);
    EXPECT_EQ(programmed.back().time_base, 4);
    // The loaded settings survive the next control event.
    main_form->Combo2->set_list_index(0);
    // trig_mode was loaded as 1, so the 0 shows that the control's event ran. Controls left at
    // their old values could have been read back by it over the loaded position and mask.
    EXPECT_EQ(model.trig_mode, 0);
    EXPECT_EQ(model.ch1_position, 40);
    EXPECT_EQ(model.channel_mask, 3);
}

// A zero timer queued before the call fires at the first chance the save or load gives the event
// loop, so each lambda sees the state in the middle of the work.
TEST_F(GraphFiles, YieldsSeeWaitAndTheHold) {
    // A tick due while the save yields runs first; the file holds its result.
    QString during;
    bool running_during = false;
    QTimer::singleShot(0, [&] {
        model.ch1_display[0] = 777;
        during = graph_form->StatusBar1->text(1);
        running_during = main_form->Timer1->enabled();
    });
    save_as(dir / "a.dso");
    const std::vector<std::string> lines = split_lines(read_all(dir / "a.dso"));
    ASSERT_EQ(lines.size(), size_t(DSO_LINE_COUNT));
    EXPECT_EQ(lines[20200], " 777");
    EXPECT_EQ(during, "WAIT");
    EXPECT_TRUE(running_during);

    // The load holds acquisition before its first yield.
    QString state_during;
    QTimer::singleShot(0, [&] {
        during = graph_form->StatusBar1->text(1);
        state_during = graph_form->Label1[1]->caption();
        running_during = main_form->Timer1->enabled();
        model.ch1_display[0] = 1;  // read after the yield: the file's value wins
    });
    load_from(dir / "a.dso");
    EXPECT_EQ(during, "WAIT");
    EXPECT_EQ(state_during, "Hold");
    // With the timer still on, a tick during the load's yield could store new samples while the
    // file is being taken over.
    EXPECT_FALSE(running_during);
    EXPECT_EQ(model.ch1_display[0], 777);
}

// Panel 1 keeps its x, so neither WAIT nor the closing blanks are left there, and the hold that a
// load puts on acquisition is not in force either.
TEST_F(GraphFiles, CancellingEitherDialogChangesNothing) {
    show_cursors();
    graph_form->StatusBar1->set_text(1, "x");
    const std::string state = stored_state();
    dialog_answer = "";
    dso_save();
    dso_load();
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(cursors_shown());
    EXPECT_EQ(graph_form->StatusBar1->text(1), "x");
    EXPECT_TRUE(main_form->Timer1->enabled());
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Active");
    EXPECT_EQ(stored_state(), state);
    EXPECT_TRUE(programmed.empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(GraphFiles, MalformedFiles) {
    const std::vector<std::string> good = good_lines();
    auto with = [&](std::vector<std::pair<int, std::string>> changes) {
        std::vector<std::string> l = good;
        for (auto& [n, text] : changes) l[size_t(n - 1)] = text;
        return join_lines(l);
    };
    std::string junk;
    // The same junk on each run. As 131 is odd, the 4096 bytes go through all 256 values 16 times,
    // zero and the control characters included.
    for (int i = 0; i < 4096; ++i) junk += char((i * 131 + 7) % 256);
    std::vector<std::string> short_file = good;
    // One line short of a whole file, which has 22460.
    short_file.pop_back();

    struct Case {
        const char* what;
        std::string text;  // the file's text; "<dir>", "<fifo>", "<device>" and "<missing>" for those
        const char* refusal;  // a piece of the message, or nullptr when it loads
        // Called for the cases that load. Calling an empty std::function throws, so a case without
        // a refusal has to bring its own check.
        std::function<void()> check = {};
    };
    // 40000 and -32769 do not fit 16 bits, and 1.5E400 does not fit a double. In MAG the 1100
    // displayed samples start at mag_start, so 9000 is the last start that fits (9000 + 1100 =
    // 10100) and 9001 is refused. With mag_on at 2 that limit does not apply, and 30000 is kept.
    const std::vector<Case> cases = {
        {"empty", "", "ends after line 0"},
        {"22459 lines", join_lines(short_file), "ends after line 22459"},
        {"binary junk", junk, "Cannot load"},
        {"a directory", "<dir>", "not a regular file"},
        {"a FIFO with no writer", "<fifo>", "not a regular file"},
        {"a device", "<device>", "not a regular file"},
        {"a missing file", "<missing>", "No such file"},
        {"40000 in a buffer", with({{5, " 40000"}}), "line 5"},
        {"-32769 in a setting", with({{22430, "-32769"}}), "line 22430"},
        {"a huge exponent in an integer", with({{22427, " 1E9999"}}), "line 22427"},
        {"a huge exponent in a double", with({{22447, " 1.5E400"}}), "line 22447"},
        {"mag_start 9001 in MAG", with({{22436, " 9001"}, {22443, " 1"}}), "line 22436"},
        {"mag_start -1 in MAG", with({{22436, "-1"}, {22443, " 1"}}), "line 22436"},
        {"letters and an empty line read 0", with({{20201, "x7"}, {21301, ""}}), nullptr,
         [] {
             EXPECT_EQ(model.ch1_display[0], 0);
             EXPECT_EQ(model.ch2_display[0], 0);
         }},
        {"halves go to even", with({{22430, " 2.5"}, {22431, " 3.5"}}), nullptr,
         [] {
             // Rounding halves up would give 3 for the first position; the 4 of the second shows
             // that halves are not simply cut off either.
             EXPECT_EQ(model.ch1_position, 2);
             EXPECT_EQ(model.ch2_position, 4);
             EXPECT_EQ(graph_form->Slider1->value(), 2);
         }},
        {"values no control can show", with({{22438, " 2"}, {22427, " 9"}, {22443, " 2"}, {22436, " 30000"}}),
         nullptr,
         [] {
             // Kept as read, not pulled into the range that the controls offer.
             EXPECT_EQ(model.grid_on, 2);
             EXPECT_EQ(model.channel_mask, 9);
             EXPECT_EQ(model.mag_on, 2);  // neither entered nor left
             EXPECT_EQ(model.mag_start, 30000);
             EXPECT_FALSE(graph_form->HScroll1->isEnabled());
         }},
        {"pixels per division 0 and below are kept", with({{22447, " 0"}, {22448, "-2.5"}}), nullptr,
         [] {
             // Such values can be let in because the code that divides by them copes: the cursor
             // tests expect blank readouts for 0 and below.
             EXPECT_EQ(model.div_px_x, 0);
             EXPECT_EQ(model.div_px_y, -2.5);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state before: running, panel 1 with a text, cursors shown.
        model_reset();
        // A case that loads leaves acquisition on hold, the cursors cleared and other settings in
        // place, so the whole running state is built again for each case. The guards are set to 1
        // after write_controls, so that no control event reads a half-written set back.
        model.card_base = DEFAULT_CARD_BASE;
        model_start_values();
        write_controls();
        model.settings_live = 1;
        model.controls_live = 1;
        main_form->Timer1->set_enabled(true);
        graph_form->Label1[1]->set_caption("Active");
        graph_form->StatusBar1->set_text(1, "SAMPLE RATE");
        show_cursors();
        messages.clear();
        programmed.clear();
        // Taken after the last change to the model, as the text that a refused load must leave the
        // same.
        const std::string state = stored_state();

        fs::path file = dir / "case.dso";
        // remove_all deletes a link itself and does not follow it, so the FIFO and /dev/zero stay
        // untouched when their cases are cleared away. It also removes the folder of the directory
        // case.
        fs::remove_all(file);
        const fs::path fifo = dir / "fifo";
        fs::remove(fifo);
        ASSERT_TRUE(test_support::make_fifo(fifo.string()));
        if (c.text == "<dir>") {
            fs::create_directory(file);
        } else if (c.text == "<fifo>") {
            // An ordinary open of a FIFO for reading waits for a writer, so the refusal has to
            // come without such a wait.
            fs::create_symlink(fifo, file);
        } else if (c.text == "<device>") {
            // /dev/zero gives bytes without end, so a load that read up to the end of the file
            // would not come back.
            fs::create_symlink("/dev/zero", file);
        } else if (c.text != "<missing>") {
            write_all(file, c.text);
        }
        // Refused or loaded, never waited on.
        const auto run = test_support::bounded_by_fifo(fifo.string(), std::chrono::milliseconds(500),
                                                       [&] { load_from(file); });
        EXPECT_FALSE(run.had_to_free) << "waited on the FIFO";

        if (c.refusal) {
            // ASSERT and not EXPECT, since messages[0] below needs an entry; a failure here also
            // ends the remaining cases.
            ASSERT_EQ(messages.size(), 1u);
            const std::string text = messages[0].text.toStdString(), name = file.string();
            EXPECT_NE(text.find("\"" + name + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
            EXPECT_EQ(messages[0].title, "Error");
            EXPECT_EQ(messages[0].buttons, forms::MsgButtons::ok);
            // Nothing changed: model, card, screen, acquisition.
            EXPECT_EQ(stored_state(), state);
            EXPECT_TRUE(programmed.empty());
            EXPECT_TRUE(cursors_shown());
            EXPECT_EQ(main_form->Combo1->text(), "10 S");
            // The panel has its text from before, not WAIT and not the two blanks of a finished
            // load.
            EXPECT_EQ(graph_form->StatusBar1->text(1), "SAMPLE RATE");
            EXPECT_EQ(graph_form->Label1[1]->caption(), "Active");
            EXPECT_TRUE(main_form->Timer1->enabled());
            EXPECT_EQ(model.settings_live, 1);
        } else {
            EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
            EXPECT_FALSE(main_form->Timer1->enabled());
            EXPECT_EQ(graph_form->StatusBar1->text(1), "  ");
            EXPECT_TRUE(cursors_cleared());
            c.check();
        }
    }
}

// Start 9000 is the last possible window: 9000 + 1099 = 10099 is the final entry of the aligned
// buffers. Entry i holds i in ch1 and -i in ch2, so each displayed value tells which entry it came
// from.
TEST_F(GraphFiles, LoadedMagFileShowsTheAlignedWindow) {
    for (int i = 0; i < 10100; ++i) {
        model.ch1_aligned[size_t(i)] = int16_t(i);
        model.ch2_aligned[size_t(i)] = int16_t(-i);
    }
    model.mag_on = 1;
    model.mag_start = 9000;
    // Taken while MAG is on. The model then leaves MAG and its display buffers are filled with 5,
    // so what is checked at the end comes from the load.
    std::string text = stored_state();
    model.mag_on = 0;
    model.mag_start = 0;
    model.ch1_display.fill(5);
    model.ch2_display.fill(5);
    write_all(dir / "mag.dso", text);
    load_from(dir / "mag.dso");
    ASSERT_TRUE(messages.empty());
    for (size_t i = 0; i < 1100; ++i) {
        ASSERT_EQ(model.ch1_display[i], int16_t(9000 + i)) << i;
        ASSERT_EQ(model.ch2_display[i], -int16_t(9000 + i)) << i;
    }
    EXPECT_EQ(model.card_setting.start_pos, 9000);
    EXPECT_EQ(graph_form->Label1[0]->caption(), "MAGx10");
    EXPECT_TRUE(graph_form->HScroll1->isEnabled());
    EXPECT_EQ(graph_form->HScroll1->value(), 9000);
}

// The first path lies in a folder that does not exist and the second is itself a folder, so
// neither can be written as a file. Cursors and panel 1 are cleared only by a save that worked.
TEST_F(GraphFiles, SaveThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    show_cursors();
    graph_form->StatusBar1->set_text(1, "x");
    const fs::path cases[] = {dir / "no such folder" / "a.dso", dir / "a folder"};
    fs::create_directory(dir / "a folder");
    for (const fs::path& p : cases) {
        SCOPED_TRACE(p.string());
        messages.clear();
        save_as(p);
        ASSERT_EQ(messages.size(), 1u);
        const std::string text = messages[0].text.toStdString(), name = p.string();
        EXPECT_NE(text.find("\"" + name + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(": "), std::string::npos) << text;  // and the reason
        EXPECT_EQ(messages[0].title, "Error");
        EXPECT_TRUE(cursors_shown());
        EXPECT_EQ(graph_form->StatusBar1->text(1), "x");
        EXPECT_TRUE(main_form->Timer1->enabled());
    }
    // Only the folder: no new or half-written file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(dir / "a folder"));

    // A failed save over an existing file leaves that file as it was.
    write_all(dir / "keep.dso", "old");
    // The save is refused with a message that names the field. The old file must not be emptied
    // before this is known, or its text would be lost.
    model.div_px_x = NAN;  // no file form
    messages.clear();
    save_as(dir / "keep.dso");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.toStdString().find("div_px_x"), std::string::npos);
    EXPECT_EQ(read_all(dir / "keep.dso"), "old");
}

// The timers fire inside the yield of the first call, while it is still at work. The number of
// dialogs tells the outcome: one after the save, although a load and a DATA SAVE click came in
// between, and two after the load.
TEST_F(GraphFiles, ASecondSaveOrLoadDuringTheYieldIsIgnored) {
    const fs::path file = dir / "a.dso";
    QTimer::singleShot(0, [] { wiring.dso_load(); });
    QTimer::singleShot(0, [] { moni_form->Command1->click(); });  // DATA SAVE
    save_as(file);
    EXPECT_EQ(dialogs.size(), 1u);
    QTimer::singleShot(0, [] { wiring.dso_save(); });
    load_from(file);
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(messages.empty());
    // Once done, both run again.
    moni_form->Command2->click();  // DATA LOAD
    // The answer is still the path of the saved file, so this click loads it again. The third
    // dialog shows that the block on a second call ended with the call that set it.
    EXPECT_EQ(dialogs.size(), 3u);
}

}  // namespace

// A QApplication is needed for the widgets, and its event loop is what runs the zero timers during
// the yields.
QUORVEX_QT_TEST_MAIN(QApplication)
