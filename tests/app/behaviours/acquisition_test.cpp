// The scroll-mode tick on a clock the test sets: re-basing, the catch-up and
// its strict comparison, the sample arithmetic, STOP during a catch-up and the
// day boundary; the redraw's calls by mask and its pixels; and the screen's
// repaints against the redraws.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>

#include "support/qt_main.h"
#include "behaviours/acquisition.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/startup.h"
#include "binding/wiring.h"

using namespace vantelo;

namespace {

// Runs the message loop for ms milliseconds.
void wait_ms(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// ---- Stand-ins for the card's scroll-mode routines ---------------------------
std::deque<int16_t> ch1_reads, ch2_reads;  // answers in order; 128 once used up
int taken = 0;  // slots taken: scroll_mode_port_init calls
std::vector<std::string> log_lines;

int16_t fake_port_init(int32_t, const card_setting*) {
    ++taken;
    return 15;
}
int16_t next(std::deque<int16_t>& q) {
    if (q.empty()) return 128;
    const int16_t v = q.front();
    q.pop_front();
    return v;
}
int16_t fake_ch1(int32_t) { return next(ch1_reads); }
std::function<void()> on_ch2_read;
int16_t fake_ch2(int32_t) {
    log_lines.push_back("ch2 read after ch1 shifted " + std::to_string(model.ch1_display[1000]));
    if (on_ch2_read) on_ch2_read();
    return next(ch2_reads);
}

// ---- Recording stand-ins for the drawing routines -------------------------------
std::vector<std::string> drawn;
int16_t rec_gride(int32_t, const graph_area*) {
    drawn.push_back("grid");
    return 1;
}
int16_t rec_gride_1(int32_t, const graph_area*, int32_t p1, int32_t p2, int32_t mask, int32_t pre) {
    drawn.push_back("cross " + std::to_string(p1) + " " + std::to_string(p2) + " " + std::to_string(mask) + " " +
                    std::to_string(pre));
    return 1;
}
const char* buffer_name(const int16_t* b) {
    if (b == model.ch1_display.data()) return "ch1";
    if (b == model.ch2_display.data()) return "ch2";
    if (b == model.sum_display.data()) return "sum";
    return "?";
}
int16_t rec_sin(int32_t, const graph_area* a, const card_setting*, const int16_t* b, int32_t colour) {
    drawn.push_back(std::string(buffer_name(b)) + " " + std::to_string(colour) + " /" +
                    std::to_string(a->point_sampling));
    return 1;
}
int16_t rec_add(int16_t*, const int16_t* a, const int16_t* b) {
    drawn.push_back(std::string("add ") + buffer_name(a) + " " + buffer_name(b));
    return 1;
}
int16_t rec_xy(int32_t, const graph_area*, const card_setting*, const int16_t* x, const int16_t* y) {
    drawn.push_back(std::string("xy ") + buffer_name(x) + " " + buffer_name(y));
    return 1;
}

void record_drawing() {
    ASSERT_TRUE(brenlik::override_routine("graph_gride", &rec_gride));
    ASSERT_TRUE(brenlik::override_routine("graph_gride_1", &rec_gride_1));
    ASSERT_TRUE(brenlik::override_routine("graph_sin", &rec_sin));
    ASSERT_TRUE(brenlik::override_routine("graph_add", &rec_add));
    ASSERT_TRUE(brenlik::override_routine("graph_sin_x_y", &rec_xy));
}
int redraws() { return int(std::count_if(drawn.begin(), drawn.end(), [](auto& s) { return s.rfind("cross", 0) == 0; })); }

class Acquisition : public ::testing::Test {
protected:
    void SetUp() override {
        model_reset();
        wiring_reset();
        ch1_reads.clear();
        ch2_reads.clear();
        taken = 0;
        log_lines.clear();
        drawn.clear();
        on_ch2_read = nullptr;
        forms::set_clock([this] { return now; });
        create_main_windows();
        // The program as the start-up timer leaves it, but with Timer1 off.
        main_form->load();
        main_form->Timer2->set_enabled(false);
        QApplication::processEvents();  // the windows' own first events
        // A late resize or a pointer move from the platform, handled in a
        // yield, would add a redraw.
        wiring.graph_resize = [] {};
        wiring.cursor_pair_track = [](int16_t, float, float) {};
        wiring.cursor_trace_track = [](int16_t, float, float) {};
        model.controls_live = 1;
        ASSERT_TRUE(brenlik::override_routine("scroll_mode_port_init", &fake_port_init));
        ASSERT_TRUE(brenlik::override_routine("scroll_mode_data_in_ch1", &fake_ch1));
        ASSERT_TRUE(brenlik::override_routine("scroll_mode_data_in_ch2", &fake_ch2));
        ASSERT_EQ(model.time_div, 10);  // slots of 0.1 s
    }
    void TearDown() override {
        destroy_main_windows();
        brenlik::reset_overrides();
        wiring_reset();
        forms::set_clock({});
    }
    // A tick that takes exactly one slot from a started schedule.
    void one_slot() {
        now = float(model.scroll_clock + 0.1) + 0.001;
        acq_tick();
    }
    double now = 0;
};

TEST_F(Acquisition, FirstTickRebasesThenSlotsFollowTheClock) {
    record_drawing();
    model.scroll_started = 1;
    main_form->Command1->click();  // START: the next tick re-bases
    EXPECT_EQ(model.scroll_started, 0);
    EXPECT_TRUE(main_form->Timer1->enabled());
    main_form->Timer1->set_enabled(false);  // the ticks below are made by hand
    now = 1000.0;
    acq_tick();
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(model.scroll_started, 1);
    EXPECT_EQ(model.scroll_clock, 1000.0);
    EXPECT_EQ(redraws(), 1);

    // 0.35 s after the last due time: three sample pairs, the clock 0.05 s behind.
    now = 1000.35;
    acq_tick();
    EXPECT_EQ(taken, 3);
    EXPECT_NEAR(now - model.scroll_clock, 0.05, 1e-3);
    EXPECT_EQ(redraws(), 2);  // one redraw per tick, not per sample

    // A time of day equal to the rounded due time takes nothing; just past it, one.
    now = double(float(model.scroll_clock + 0.1));
    acq_tick();
    EXPECT_EQ(taken, 3);
    now = std::nextafter(float(now), 1e9f);
    acq_tick();
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(redraws(), 4);

    // The toolbar's "start" re-bases too, and the buffers are left as they are.
    const int16_t last = model.ch1_display[1000];
    graph_form->Toolbar1->button(7)->click();
    main_form->Timer1->set_enabled(false);
    now = 5000;
    acq_tick();
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(model.scroll_clock, 5000.0);
    EXPECT_EQ(model.ch1_display[1000], last);
}

TEST_F(Acquisition, SampleArithmetic) {
    struct Case {
        int16_t a, b, gnd, position, shifted;
    };
    const std::vector<Case> cases{
        {100, 101, 0, 128, 100},  // 100.5: halves to even
        {101, 102, 0, 128, 102},  // 101.5
        {7, 8, 0, 128, 8},
        {255, 255, 0, 0, 383},  // above the scale; drawing clamps it
        {0, 0, 0, 255, -127},
        {30, 250, 1, 100, 156},  // GND: mid-scale, then the position
    };
    model.scroll_started = 1;
    model.scroll_clock = 10;
    for (const Case& c : cases) {
        ch1_reads = {c.a, c.b};
        ch2_reads = {50, 51};
        model.ch1_gnd = c.gnd;
        model.ch1_position = c.position;
        model.ch2_position = 128;
        log_lines.clear();
        one_slot();
        EXPECT_TRUE(ch1_reads.empty()) << "both reads are made, also with GND";
        EXPECT_EQ(model.ch1_display[1000], c.shifted) << c.a << "+" << c.b;
        EXPECT_EQ(model.ch2_display[1000], 50) << "CH2 unaffected";
        const std::string after = "ch2 read after ch1 shifted " + std::to_string(c.shifted);
        EXPECT_EQ(log_lines, (std::vector<std::string>{after, after}));
    }
    // The strip moves by one sample per slot.
    EXPECT_EQ(model.ch1_display[998], 383);
    EXPECT_EQ(model.ch1_display[999], -127);
    model.ch1_gnd = 0;
    model.ch2_gnd = 1;
    model.ch2_position = 0;
    ch2_reads = {1, 1};
    one_slot();
    EXPECT_EQ(model.ch2_display[1000], 256);
}

TEST_F(Acquisition, RedrawByMaskAndMode) {
    record_drawing();
    struct Case {
        int16_t mask, xy, grid;
        std::vector<std::string> calls;  // after the cross
    };
    const std::vector<Case> cases{
        {0, 0, 1, {}},
        {1, 0, 1, {"ch1 0 /7"}},
        {2, 0, 1, {"ch2 1 /7"}},
        {3, 0, 1, {"ch1 0 /7", "ch2 1 /7"}},
        {4, 0, 1, {"add ch1 ch2", "sum 2 /7"}},
        {5, 0, 1, {"add ch1 ch2", "sum 2 /7"}},
        {7, 0, 0, {"add ch1 ch2", "sum 2 /7"}},
        {-1, 0, 1, {}},
        {3, 1, 1, {"xy ch1 ch2"}},
        {0, 5, 2, {"xy ch1 ch2"}},  // grid 2 (a loaded file) draws no grid
    };
    model.point_sampling_divisor = 7;
    model.ch1_position = 40;
    model.ch2_position = 90;
    model.pre_trig = 2;
    for (const Case& c : cases) {
        model.channel_mask = c.mask;
        model.xy_mode = c.xy;
        model.grid_on = c.grid;
        drawn.clear();
        graph_redraw();
        std::vector<std::string> want;
        if (c.grid == 1) want.push_back("grid");
        want.push_back("cross 40 90 " + std::to_string(c.mask) + " 2");
        want.insert(want.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(drawn, want) << "mask " << c.mask << " xy " << c.xy;
        EXPECT_EQ(model.graph_area.point_sampling, 7);
    }
    // The grid toggle: 2 becomes 0, then 1, each with a redraw.
    model.grid_on = 2;
    drawn.clear();
    grid_toggle();
    EXPECT_EQ(model.grid_on, 0);
    grid_toggle();
    EXPECT_EQ(model.grid_on, 1);
    EXPECT_EQ(redraws(), 2);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "grid"), 1);
    dot_mode_toggle();
    EXPECT_EQ(model.card_setting.dot_mode, 1);
    model.interpolate_on = 3;
    interpolate_toggle();
    EXPECT_EQ(model.card_setting.interpolate, 0);
}

// The real library draws into the graph window's image: the cleared black
// image, the grid, and the two traces in their colours at their rows.
TEST_F(Acquisition, RedrawShowsTracesInTheirColours) {
    forms::Surface* s = graph_form->client();
    gdi::Rectangle(s->hdc(), 0, 0, 400, 400);  // leftovers the redraw must clear
    model.channel_mask = 3;
    model.ch1_display.fill(200);
    model.ch2_display.fill(60);
    graph_redraw();
    const QImage& img = *s->image();
    const graph_area a = model.graph_area;
    const int ph = a.area_height - a.margin_top - a.margin_bottom;
    const int x = a.margin_left + 100;
    const QColor white(255, 255, 255), magenta(255, 0, 255), black(0, 0, 0);
    EXPECT_EQ(img.pixelColor(x, a.margin_top + (255 - 200) * ph / 256), white);
    EXPECT_EQ(img.pixelColor(x, a.margin_top + (255 - 60) * ph / 256), magenta);
    EXPECT_EQ(img.pixelColor(a.area_width - 5, a.area_height - 5), black);

    model.channel_mask = 4;  // the sum alone, in blue
    graph_redraw();
    EXPECT_EQ(img.pixelColor(x, a.margin_top + (255 - 60) * ph / 256), black);
    int blue = 0;
    for (int y = 0; y < img.height(); ++y) blue += img.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_EQ(blue, 1);
}

TEST_F(Acquisition, StopDuringACatchUpFinishesItRedrawsOnceAndTicksNoMore) {
    record_drawing();
    static int ticks;
    ticks = 0;
    wiring.acq_tick = [] {
        ++ticks;
        acq_tick();
    };
    model.scroll_started = 1;
    model.scroll_clock = 100;
    now = 100.35;
    on_ch2_read = [] {
        if (main_form->Timer1->enabled()) main_form->Command2->click();  // STOP
    };
    main_form->Timer1->set_enabled(true);
    QElapsedTimer waited;
    waited.start();
    while (ticks == 0 && waited.elapsed() < 2000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    ASSERT_EQ(ticks, 1);
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(redraws(), 1);
    EXPECT_FALSE(main_form->Timer1->enabled());
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
    now = 200;  // plenty due, but no tick comes
    wait_ms(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(taken, 3);
    // A redraw while stopped draws the frozen buffers.
    graph_redraw();
    EXPECT_EQ(redraws(), 2);
    EXPECT_EQ(taken, 3);
}

// A time per division of 0 or below (a loaded file whose time base has no
// table row keeps its stored value) gives no schedule: the tick takes nothing,
// still redraws and returns instead of looping for ever.
TEST_F(Acquisition, SlotLengthThatCannotAdvanceTakesNoSample) {
    record_drawing();
    for (double time_div : {0.0, -10.0, 1e-320}) {
        taken = 0;
        drawn.clear();
        model.time_div = time_div;
        model.scroll_started = 1;
        model.scroll_clock = 100;
        now = 100.35;
        // Ends a runaway loop so that the fault shows as a failure, not a hang.
        on_ch2_read = [] {
            if (taken > 50) model.time_div = 1e6;
        };
        acq_tick();
        EXPECT_EQ(taken, 0) << time_div;
        EXPECT_EQ(model.scroll_clock, 100) << time_div;
        EXPECT_EQ(redraws(), 1) << time_div;
    }
}

// The time of day restarts at 0 at midnight: sampling goes on at its pace,
// with no stall and no burst.
TEST_F(Acquisition, SamplingGoesOnAcrossMidnight) {
    struct Case {
        double from, to, step;  // seconds of a steady clock; the time of day is it modulo a day
        int taken_min, taken_max, most_in_one_tick;
    };
    const std::vector<Case> cases{
        {86395, 86405, 0.01, 99, 100, 1},   // ticks every 10 ms across midnight
        {86390, 86410, 0.25, 199, 200, 3},  // slow ticks: a few taken each, as before midnight
        {86399, 86411, 12, 119, 120, 120},  // off over midnight: the missed taken at once
    };
    for (const Case& c : cases) {
        taken = 0;
        model.scroll_started = 0;
        int most = 0;
        for (double t = c.from; t <= c.to + 1e-9; t += c.step) {
            now = std::fmod(t, 86400.0);
            const int before = taken;
            acq_tick();
            most = std::max(most, taken - before);
        }
        EXPECT_GE(taken, c.taken_min) << c.from << " step " << c.step;
        EXPECT_LE(taken, c.taken_max) << c.from << " step " << c.step;
        EXPECT_LE(most, c.most_in_one_tick) << c.from << " step " << c.step;
        EXPECT_LT(model.scroll_clock, 100) << "the schedule follows the new day";
        EXPECT_NEAR(std::fmod(c.to, 86400.0) - model.scroll_clock, 0.05, 0.11);
    }
}

// Every tick redraws the image; the screen shows it at most once per screen
// refresh, and only where it changed: the sliders beside the plot are not
// painted again while the traces move.
TEST_F(Acquisition, RepaintsAreCoalescedAndLeaveTheSlidersAlone) {
    QApplication::processEvents();
    wait_ms(50);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } slider_paints;
    graph_form->Slider1->installEventFilter(&slider_paints);
    forms::Surface* s = graph_form->client();
    const int paints_before = s->paint_count();
    model.scroll_started = 1;
    model.scroll_clock = 0;
    int ticks = 0;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 300) {
        now += 0.02;  // a slot every fifth tick
        ch1_reads = {int16_t(ticks % 256), int16_t(ticks % 256)};
        acq_tick();
        ++ticks;
        QApplication::processEvents();
        QThread::usleep(500);
    }
    wait_ms(40);
    const int paints = s->paint_count() - paints_before;
    EXPECT_GT(ticks, 200);
    EXPECT_GE(paints, 3);
    EXPECT_LE(paints, int(run.elapsed() / 16) + 3);
    EXPECT_EQ(slider_paints.paints, 0);
    graph_form->Slider1->removeEventFilter(&slider_paints);
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
