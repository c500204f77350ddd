// The scroll-mode tick on a clock the test sets: re-basing, the catch-up and
// its strict comparison, the sample arithmetic, STOP during a catch-up, the
// day boundary and steps of the wall clock; the redraw's calls by mask and its pixels; the redraw skipped
// when nothing it reads changed, against a picture drawn afresh; and the
// screen's repaints against the redraws.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <random>

#include "support/qt_main.h"
#include "behaviours/acquisition.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/startup.h"
#include "binding/wiring.h"
#include <forms/units.h>
#include <gdi/gdi.h>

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
    // The image no longer shows what the real routines drew: the next redraw draws.
    graph_form->client()->cls();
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
    EXPECT_EQ(redraws(), 2) << "nothing taken, nothing changed: nothing drawn";
    now = std::nextafter(float(now), 1e9f);
    acq_tick();
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(redraws(), 3);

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
    // A toggle while stopped draws the frozen buffers; a redraw with nothing
    // changed draws nothing.
    grid_toggle();
    EXPECT_EQ(redraws(), 2);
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
        graph_form->client()->cls();  // so that the tick's redraw has something to draw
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

// The schedule follows elapsed time: a minute of a steady clock at 10 s per
// division is 600 slots (0.1 s each), whatever the wall clock's local time of
// day does meanwhile: set back or forward, summer time begun or ended, a
// suspend (the steady clock stands still while the wall clock runs on) or no
// step at all across midnight. Ticks every 50 ms take at most one slot; with the
// timer off in between, the next tick takes the missed ones at once.
TEST_F(Acquisition, ScheduleFollowsElapsedTimeNotStepsOfTheWallClock) {
    record_drawing();
    constexpr double H = 3600, DAY = 86400;
    struct Case {
        const char* what;
        double local_from;  // local time of day at the start
        double step;        // what the wall clock does 30 s on: a step of its local time
        bool timer_off;     // no ticks from just after the start until 60 s on
        int most_in_one_tick;
    };
    const Case cases[] = {
        {"summer time ends: 02:59:30, at 03:00 back to 02:00", 2 * H + 59 * 60 + 30, -H, false, 1},
        {"summer time begins: 01:59:30, at 02:00 on to 03:00", H + 59 * 60 + 30, +H, false, 1},
        {"set back an hour just after midnight", DAY - 10, -H, false, 1},
        {"set on an hour just before midnight", DAY - 40, +H, false, 1},
        {"a suspend of 8 hours", 12 * H, 8 * H, false, 1},
        {"midnight, no step", DAY - 30, 0, false, 1},
        {"timer off for the minute, the clock set back meanwhile", 12 * H, -H, true, 600},
        {"timer off for the minute, the clock set on meanwhile", 12 * H, +H, true, 600},
    };
    double local = 0, steady = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forms::set_clocks([&] { return local; }, [&] { return steady; });  // a fresh program's clocks
        // A runaway burst shows as a failure, not as minutes of catch-up.
        on_ch2_read = [] {
            if (taken > 5000) model.scroll_clock = 1e9;
        };
        taken = 0;
        model.scroll_started = 0;
        int most = 0;
        for (int i = 0; i <= 1200; ++i) {  // 60 s in 50 ms ticks
            steady = 5000 + i * 0.05;
            const double wall = c.local_from + i * 0.05 + (i >= 600 ? c.step : 0);
            local = wall - DAY * std::floor(wall / DAY);
            if (c.timer_off && i > 1 && i < 1200) continue;
            const int before = taken;
            acq_tick();
            most = std::max(most, taken - before);
        }
        EXPECT_GE(taken, 599);
        EXPECT_LE(taken, 600);
        EXPECT_LE(most, c.most_in_one_tick);
        // The schedule stands less than a slot behind the clock it reads.
        const double behind = std::remainder(double(forms::time_of_day()) - model.scroll_clock, DAY);
        EXPECT_GE(behind, -0.01);
        EXPECT_LE(behind, 0.11);
    }
    on_ch2_read = nullptr;
    forms::set_clock([this] { return now; });
}

// The picture a full redraw makes from the current state, drawn afresh into an
// image of its own: cleared to the surface's back colour, the grid when it is
// on, the cross with its markers, then the traces by mask (the sum alone from
// 4 on) or, in X-Y mode, the X-Y plot with the surface's pen.
QImage picture_drawn_afresh() {
    forms::Surface* s = graph_form->client();
    const auto& m = model;
    QImage img(s->pixels().size(), QImage::Format_RGB32);
    img.fill(s->back_color());
    const gdi::HDC dc = gdi::create_image_dc(&img);
    const gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, forms::to_bgr(s->fore_color()));
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
    graph_area area = m.graph_area;
    area.point_sampling = m.point_sampling_divisor;
    card_setting setting = m.card_setting;
    if (m.grid_on == 1) brenlik::graph_gride(dc, &area);
    brenlik::graph_gride_1(dc, &area, m.ch1_position, m.ch2_position, m.channel_mask, m.pre_trig);
    if (m.xy_mode != 0) {
        brenlik::graph_sin_x_y(dc, &area, &setting, m.ch1_display.data(), m.ch2_display.data());
    } else if (m.channel_mask >= 4) {
        static SampleBuffer sum;
        brenlik::graph_add(sum.data(), m.ch1_display.data(), m.ch2_display.data());
        brenlik::graph_sin(dc, &area, &setting, sum.data(), 2);
    } else {
        if (m.channel_mask == 1 || m.channel_mask == 3)
            brenlik::graph_sin(dc, &area, &setting, m.ch1_display.data(), 0);
        if (m.channel_mask == 2 || m.channel_mask == 3)
            brenlik::graph_sin(dc, &area, &setting, m.ch2_display.data(), 1);
    }
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(pen);
    gdi::DeleteDC(dc);
    return img;
}

// Two traces that differ almost everywhere.
void fill_traces() {
    for (size_t i = 0; i <= 1000; ++i) {
        model.ch1_display[i] = int16_t(128 + 100 * std::sin(double(i) / 40));
        model.ch2_display[i] = int16_t(128 + 90 * std::cos(double(i) / 13));
    }
}

// Each thing the redraw reads, changed alone, is drawn on the next tick; a
// tick with nothing changed draws nothing.
TEST_F(Acquisition, TickDrawsEachChangedInputAloneAndNothingElse) {
    forms::Surface* s = graph_form->client();
    const QSize size = s->size();
    const QColor fore = s->fore_color(), back = s->back_color();
    const graph_area area = model.graph_area;
    const card_setting setting = model.card_setting;
    auto& m = model;
    // What the next tick's picture is against the one before the change: a
    // new one, the same one again after something drew over it, or the same
    // one because the drawing does not use the value.
    enum Shows { altered, restored, same };
    struct Case {
        const char* what;
        Shows shows;
        std::function<void()> before;  // the state the change is made from, when not the usual one
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"a sample pair taken by the tick", altered, {},
         [&] {
             ch1_reads = {10, 10};
             ch2_reads = {240, 240};
             now = m.scroll_clock + 0.101;
         }},
        {"CH1's oldest sample", altered, {}, [&] { m.ch1_display[0] = 250; }},
        {"CH2's newest sample", altered, {}, [&] { m.ch2_display[1000] = 3; }},
        {"CH2 under the sum", altered, [&] { m.channel_mask = 4; }, [&] { m.ch2_display[500] = 0; }},
        {"CH1 in X-Y", altered, [&] { m.xy_mode = 1; }, [&] { m.ch1_display[300] = 20; }},
        {"CH1 position", altered, {}, [&] { m.ch1_position = 60; }},
        {"CH2 position", altered, {}, [&] { m.ch2_position = 200; }},
        {"channel mask", altered, {}, [&] { m.channel_mask = 2; }},
        {"pre-trigger", altered, {}, [&] { m.pre_trig = 3; }},
        {"grid", altered, {}, [&] { m.grid_on = 0; }},
        {"dots", altered, {}, [&] { m.card_setting.dot_mode = int16_t(!m.card_setting.dot_mode); }},
        {"interpolation", same, {}, [&] { m.card_setting.interpolate = int16_t(!m.card_setting.interpolate); }},
        {"MAG window start", same, {}, [&] { m.card_setting.start_pos = 300; }},
        {"X-Y", altered, {}, [&] { m.xy_mode = 1; }},
        {"point sampling", altered, {}, [&] { m.point_sampling_divisor = 50; }},
        {"graph area", altered, {}, [&] { m.graph_area.margin_left = 60; }},
        {"surface size", altered, {}, [&] { s->resize(size.width() - 30, size.height() - 20); }},
        {"the surface's pen in X-Y", altered, [&] { m.xy_mode = 1; },
         [&] { s->set_fore_color(QColor(0, 255, 0)); }},
        {"back colour", altered, {}, [&] { s->set_back_color(QColor(0, 0, 90)); }},
        {"drawn into by another call", restored, {}, [&] { gdi::Rectangle(s->hdc(), 100, 100, 200, 150); }},
        {"written through image()", restored, {}, [&] { s->image()->fill(Qt::red); }},
        {"cleared", restored, {}, [&] { s->cls(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_traces();
        m.graph_area = area;
        m.card_setting = setting;
        m.grid_on = 1;
        m.xy_mode = 0;
        m.channel_mask = 3;
        m.ch1_position = 100;
        m.ch2_position = 150;
        m.pre_trig = 1;
        m.point_sampling_divisor = 0;
        s->resize(size);
        s->set_fore_color(fore);
        s->set_back_color(back);
        m.scroll_started = 1;
        m.scroll_clock = now = 500;  // no slot due
        if (c.before) c.before();
        acq_tick();
        const uint64_t settled = s->generation();
        const QImage shown = s->pixels().copy();
        acq_tick();
        EXPECT_EQ(s->generation(), settled) << "nothing changed, nothing drawn";
        EXPECT_TRUE(s->pixels() == shown);

        c.change();
        if (c.shows == restored) {
            EXPECT_FALSE(s->pixels() == shown) << "drawn over";
        }
        const uint64_t changed = s->generation();
        acq_tick();
        EXPECT_NE(s->generation(), changed) << "drawn";
        EXPECT_TRUE(s->pixels() == picture_drawn_afresh());
        EXPECT_EQ(s->pixels() == shown, c.shows != altered);
    }
}

// A long seeded mix of ticks and changes, some of which leave a value as it
// was: after every tick the image is what a full redraw draws, and both the
// skipped and the drawn ticks occur often.
TEST_F(Acquisition, ImageAfterEveryTickIsAFullRedraw) {
    forms::Surface* s = graph_form->client();
    const QSize size = s->size();
    auto& m = model;
    fill_traces();
    m.scroll_started = 1;
    m.scroll_clock = now = 500;
    std::mt19937 random(13);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int skipped = 0, redrawn = 0;
    for (int step = 0; step < 3000; ++step) {
        std::string what;
        switch (pick(0, 15)) {
        case 0:
        case 1: {
            const int due = pick(1, 3);
            for (int i = 0; i < 2 * due; ++i) {
                ch1_reads.push_back(int16_t(pick(0, 255)));
                ch2_reads.push_back(int16_t(pick(0, 255)));
            }
            now = m.scroll_clock + 0.1 * due + 0.001;
            what = "slots";
            break;
        }
        case 2: {
            SampleBuffer& b = pick(0, 1) ? m.ch1_display : m.ch2_display;
            b[size_t(pick(0, 1000))] = int16_t(pick(-50, 400));
            what = "sample";
            break;
        }
        case 3: m.ch1_position = int16_t(pick(0, 255)); what = "ch1 position"; break;
        case 4: m.ch2_position = int16_t(pick(0, 255)); what = "ch2 position"; break;
        case 5: m.channel_mask = int16_t(pick(0, 7)); what = "mask"; break;
        case 6: m.pre_trig = int16_t(pick(0, 3)); what = "pre"; break;
        case 7: m.grid_on = int16_t(pick(0, 2)); what = "grid"; break;
        case 8: m.xy_mode = int16_t(pick(0, 3) == 0); what = "xy"; break;
        case 9: m.card_setting.dot_mode = int16_t(pick(0, 1)); what = "dots"; break;
        case 10: m.point_sampling_divisor = int16_t(pick(0, 1) ? 0 : pick(0, 60)); what = "point sampling"; break;
        case 11: m.graph_area.margin_top = int16_t(pick(30, 40)); what = "margin"; break;
        case 12:
            s->resize(pick(0, 1) ? size : size - QSize(pick(0, 40), pick(0, 40)));
            what = "resize";
            break;
        case 13:
            gdi::Rectangle(s->hdc(), pick(0, 500), pick(0, 300), pick(0, 600), pick(0, 400));
            what = "drawn over";
            break;
        case 14: grid_toggle(); what = "grid toggle"; break;
        default: what = "idle"; break;
        }
        const uint64_t before = s->generation();
        acq_tick();
        (s->generation() == before ? skipped : redrawn) += 1;
        ASSERT_TRUE(s->pixels() == picture_drawn_afresh()) << "step " << step << ": " << what;
    }
    EXPECT_GT(skipped, 500);
    EXPECT_GT(redrawn, 1000);
}

// The ticks redraw the image as the traces move; the screen shows it at most
// once per screen refresh, and only where it changed: the sliders beside the plot are not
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
    // At least 300 ms and more than 200 ticks, however slow the machine.
    while ((run.elapsed() < 300 || ticks <= 200) && run.elapsed() < 10000) {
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
