// The triggered capture pipeline on the simulated card: one armed capture end
// to end, the four processing steps, and the tick's AUTO, NORM and SINGLE modes.
#include <QApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/qt_main.h"
#include "behaviours/acquisition.h"
#include "behaviours/capture.h"
#include "support/card_fixture.h"

using namespace vantelo;
using test_support::CardFixture;
using ioport::sim::Waveform;

namespace {

const QString NON_TRIG = "NON TRIG";
const QString EIGHT_BLANKS = "        ";
const QString SIX_BLANKS = "      ";

// The 11000 samples of `work` from `from` on.
std::vector<int16_t> slice(const SampleBuffer& work, int from) {
    return {work.begin() + from, work.begin() + from + 11000};
}
std::vector<int16_t> head(const SampleBuffer& aligned) { return {aligned.begin(), aligned.begin() + 11000}; }

// A step from `low` to `high` at index `edge`, over the whole buffer.
void step(SampleBuffer& b, int edge, int16_t low, int16_t high) {
    for (int i = 0; i < int(b.size()); ++i) b[i] = i < edge ? low : high;
}

class Capture : public CardFixture {
protected:
    // A time base whose work buffer is the raw capture, 1 us a sample.
    static void one_microsecond_samples() {
        model.card_setting.time_base = 16;
        model.card_setting.clock_divider = 99;
    }
};

TEST_F(Capture, ArmedCaptureEndsInAlignedDisplayBuffersWithTheCardRunning) {
    signal(1, Waveform::sine, 1.0, 1000);
    signal(2, Waveform::square, 1.0, 250);
    one_microsecond_samples();
    auto& m = model;
    m.card_setting.ch1_range = m.card_setting.ch2_range = 3;  // 0.5 V per division
    m.trig_source = 0;
    m.trig_slope = 0;
    m.trig_level = 128;
    m.pre_trig = 1;
    clock_step = 1e-4;  // the 32.8 ms capture fills over some 330 polls

    // Events run while the capture is pending.
    bool returned = false, ran_inside = false;
    QMetaObject::invokeMethod(qApp, [&] { ran_inside = !returned; }, Qt::QueuedConnection);
    capture_arm();
    capture_complete();
    returned = true;
    EXPECT_TRUE(ran_inside);

    // Plain copy at this time base; the trigger lands at a quarter of the screen.
    EXPECT_TRUE(std::equal(m.ch1_raw.begin(), m.ch1_raw.begin() + 31000, m.ch1_work.begin()));
    EXPECT_EQ(*std::max_element(m.ch1_work.begin(), m.ch1_work.begin() + 31000), 192);
    EXPECT_EQ(panel(1), EIGHT_BLANKS);
    EXPECT_GE(m.ch1_aligned[2500], 131);
    EXPECT_LE(m.ch1_aligned[2499], 130);
    SampleBuffer scratch{};
    const int index = brenlik::triger_find(1, 0, 128, scratch.data(), m.ch1_work.data());
    EXPECT_EQ(head(m.ch1_aligned), slice(m.ch1_work, index - 2500));
    EXPECT_EQ(head(m.ch2_aligned), slice(m.ch2_work, index - 2500));  // CH2 from the same instant
    const auto [mn, mx] = std::minmax_element(m.ch1_aligned.begin(), m.ch1_aligned.begin() + 20);
    EXPECT_EQ(m.ch1_display[0], *mn);
    EXPECT_EQ(m.ch1_display[1], *mx);

    // Started once; stopped only for the read-out; left running, not re-armed.
    EXPECT_EQ(tap->starts, 1);
    EXPECT_EQ(tap->controls, (std::vector<uint8_t>{0x0F, 0xDF, 0x0F}));
    EXPECT_EQ(m.card_setting.run_flag, 1);
    EXPECT_EQ(m.card_setting.trig_code, 7);
}

TEST_F(Capture, WorkCopyGroundsAChannelAndLeavesWorkAloneWithoutATimeBase) {
    auto& m = model;
    for (int i = 0; i < 33001; ++i) m.ch1_raw[i] = m.ch2_raw[i] = int16_t(i % 200);
    m.ch2_work.fill(-1);
    one_microsecond_samples();
    m.ch2_gnd = 1;
    work_copy();
    EXPECT_EQ(m.ch1_work[30999], 30999 % 200);
    EXPECT_TRUE(std::all_of(m.ch2_work.begin(), m.ch2_work.begin() + 31000, [](int16_t v) { return v == 127; }));
    EXPECT_EQ(m.ch2_work[31000], -1);

    // Time base 0 expands nothing: both work buffers keep what they held.
    m.ch2_gnd = 0;
    m.card_setting.time_base = 0;
    m.ch1_raw.fill(50);
    m.ch2_raw.fill(50);
    work_copy();
    EXPECT_EQ(m.ch1_work[100], 100);
    EXPECT_EQ(m.ch2_work[100], 127);
}

TEST_F(Capture, TrigAlignBySourceAndMode) {
    struct Case {
        const char* name;
        int16_t source, mode;
        bool ch1_flat;
        QString panel1;
        int from;  // where both aligned buffers start in their work buffers; -1: untouched
    };
    // Edges: CH1 at 3000, CH2 at 4000; a quarter of pre-trigger (2500).
    const std::vector<Case> cases{
        {"CH1 source", 0, 0, false, EIGHT_BLANKS, 500},
        {"CH2 source", 1, 1, false, EIGHT_BLANKS, 1500},
        {"EXT", 2, 0, false, SIX_BLANKS, 0},
        {"SINGLE after the search", 0, 2, false, SIX_BLANKS, 0},
        {"no edge", 0, 0, true, NON_TRIG, 20000 - 2500},
        {"unknown source", 3, 0, false, "before", -1},
    };
    auto& m = model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ch1_flat)
            m.ch1_work.fill(127);
        else
            step(m.ch1_work, 3000, 100, 200);
        step(m.ch2_work, 4000, 50, 250);
        m.ch1_aligned.fill(-1);
        m.ch2_aligned.fill(-1);
        graph_form->StatusBar1->set_text(1, "before");
        m.trig_source = c.source;
        m.trig_mode = c.mode;
        m.trig_slope = 0;
        m.trig_level = 128;
        m.pre_trig = 1;
        trig_align();
        EXPECT_EQ(panel(1), c.panel1);
        if (c.from < 0) {
            EXPECT_EQ(m.ch1_aligned[0], -1);
            EXPECT_EQ(m.ch2_aligned[0], -1);
        } else {
            EXPECT_EQ(head(m.ch1_aligned), slice(m.ch1_work, c.from));
            EXPECT_EQ(head(m.ch2_aligned), slice(m.ch2_work, c.from));
        }
    }
}

TEST_F(Capture, GroundedSourceNeverTriggers) {
    auto& m = model;
    one_microsecond_samples();
    for (int i = 0; i < 33001; ++i) m.ch1_raw[i] = (i / 500) % 2 ? 200 : 50;  // edges every 500 samples
    m.trig_source = 0;
    m.trig_mode = 0;
    m.pre_trig = 0;

    m.trig_level = 128;
    work_copy();
    trig_align();
    ASSERT_EQ(panel(1), EIGHT_BLANKS);  // the signal itself has edges

    m.ch1_gnd = 1;
    work_copy();
    for (int16_t level : {0, 125, 127, 128, 129, 255})
        for (int16_t slope : {0, 1}) {
            m.trig_level = level;
            m.trig_slope = slope;
            trig_align();
            EXPECT_EQ(panel(1), NON_TRIG) << "level " << level << " slope " << slope;
        }
}

TEST_F(Capture, OffsetAndFilterKeepTheChannelsApart) {
    auto& m = model;
    m.ch1_aligned.fill(100);
    m.ch2_aligned.fill(100);
    m.ch1_position = 0;    // raises by 128
    m.ch2_position = 255;  // lowers by 127
    offset_apply();
    EXPECT_EQ(m.ch1_aligned[10999], 228);
    EXPECT_EQ(m.ch2_aligned[10999], -27);
    EXPECT_EQ(m.ch1_aligned[11000], 100);
    display_filter();
    EXPECT_EQ(m.ch1_display[0], 228);
    EXPECT_EQ(m.ch1_display[1099], 228);
    EXPECT_EQ(m.ch2_display[0], -27);
    EXPECT_EQ(m.ch2_display[1099], -27);
}

// ---- The tick in triggered mode ---------------------------------------------------------

class TriggeredTick : public Capture {
protected:
    void SetUp() override {
        Capture::SetUp();
        one_microsecond_samples();
        model.ch1_display.fill(-5);
        model.ch2_display.fill(-5);
        model.scroll_mode_on = 0;
    }
    // The acquisition tick, which runs its triggered mode.
    static void tick() { acq_tick(); }
    // Later than any capture at 1 us a sample can take.
    void capture_time_passes() { now += 0.05; }
};

TEST_F(TriggeredTick, AutoForcesATriggerAfterMoreThanThreeHolds) {
    auto& m = model;
    signal(1, Waveform::dc, 0.5, 0);  // no edge for the card's CH1 trigger
    m.trig_mode = 0;
    ASSERT_EQ(m.card_setting.trig_code, 2);  // CH1 rising
    brenlik::port_init(m.card_base, &m.card_setting);
    brenlik::capture_start(m.card_base, &m.card_setting);

    for (int n = 1; n <= 3; ++n) {
        tick();
        EXPECT_EQ(m.hold_count, n);
    }
    EXPECT_EQ(tap->soft_triggers(), 0);
    tick();
    EXPECT_EQ(m.hold_count, 4);
    EXPECT_EQ(tap->soft_triggers(), 1);
    EXPECT_EQ(m.card_setting.trig_code, 2);  // put back after forcing
    tick();                    // capture still filling: forced again
    EXPECT_EQ(tap->soft_triggers(), 2);
    EXPECT_EQ(m.ch1_display[0], -5);

    // The forced capture is read out and drawn although no edge was found; the
    // count starts again and the next capture is started.
    capture_time_passes();
    tick();
    EXPECT_EQ(m.hold_count, 0);
    EXPECT_EQ(panel(1), NON_TRIG);
    EXPECT_EQ(m.ch1_display[0], 128);
    EXPECT_EQ(tap->starts, 2);
    EXPECT_EQ(m.card_setting.run_flag, 1);
}

TEST_F(TriggeredTick, NormDrawsOnlyWithATrigger) {
    struct Case {
        const char* name;
        Waveform waveform;
        QString panel1;
        bool drawn;
    };
    const std::vector<Case> cases{{"flat", Waveform::dc, NON_TRIG, false},
                                  {"sine", Waveform::sine, EIGHT_BLANKS, true}};
    auto& m = model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signal(1, c.waveform, 1.0, 1000);
        m.trig_mode = 1;
        m.trig_source = 0;
        m.trig_level = 128;
        m.ch1_position = 100;  // offset +28, visible in the aligned buffer
        m.ch1_display.fill(-5);
        capture_arm();  // the card triggers at once; the search decides
        const int starts = tap->starts;

        tick();  // not yet complete
        EXPECT_EQ(panel(1), NON_TRIG);
        EXPECT_EQ(tap->starts, starts);

        capture_time_passes();
        tick();
        EXPECT_EQ(panel(1), c.panel1);
        EXPECT_EQ(m.ch1_display[0] != -5, c.drawn);
        if (c.drawn)
            EXPECT_GE(m.ch1_aligned[0], 131 + 28);  // the edge, offset
        else
            EXPECT_EQ(m.ch1_aligned[0], m.ch1_work[20000]);  // no offset added
        EXPECT_EQ(tap->starts, starts + 1);  // re-armed either way
    }
}

TEST_F(TriggeredTick, SingleArmsOnceOnStart) {
    auto& m = model;
    signal(1, Waveform::sine, 1.0, 1000);
    m.trig_mode = 2;
    tick();
    EXPECT_EQ(tap->starts, 0);  // nothing until START asks

    start_click();
    main_form->Timer1->set_enabled(false);  // ticks come from the test
    tick();
    EXPECT_EQ(tap->starts, 1);
    EXPECT_EQ(m.single_armed, 1);
    EXPECT_EQ(m.single_arm_request, 0);
    EXPECT_EQ(m.ch1_display[0], -5);

    for (int n = 0; n < 3; ++n) {
        capture_time_passes();
        tick();
    }
    EXPECT_EQ(tap->starts, 1);  // one shot: never re-armed
    EXPECT_EQ(m.single_armed, 1);
    EXPECT_EQ(panel(1), SIX_BLANKS);
    EXPECT_NE(m.ch1_display[0], -5);
    EXPECT_EQ(head(m.ch1_aligned), slice(m.ch1_work, 0));
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
