// Auto setup on the simulated card: the volts and time searches, the
// readouts, the masks that search nothing, the time probes' card programming,
// Timer3 that runs one auto setup per start, and the millisecond wait, also
// when the wall clock steps.
#include <QApplication>
#include <QMetaObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <forms/services.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/qt_main.h"
#include "behaviours/autosetup.h"
#include "behaviours/capture.h"
#include "support/card_fixture.h"

using namespace vantelo;
using test_support::CardFixture;
using ioport::sim::Waveform;

namespace {

// The number in a readout such as "CH1 f=1.0KHz", in base units.
double readout_value(const QString& text, const QString& prefix) {
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    QString rest = text.mid(prefix.size());
    double scale = 1;
    for (const auto& [unit, factor] : {std::pair{"KHz", 1e3}, {"Hz", 1.0}, {"mV", 1e-3}, {"V", 1.0}})
        if (rest.endsWith(unit)) {
            rest.chop(int(std::strlen(unit)));
            scale = factor;
            break;
        }
    bool ok = false;
    const double v = rest.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return v * scale;
}

class AutoSetup : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        clock_step = 1e-4;  // card clock: a capture fills over some hundreds of polls
        forms::set_clock([this] {
            if (++time_reads > 1'000'000) throw std::runtime_error("the wait never ends");
            time_of_day += time_step;
            return std::fmod(time_of_day, 86400.0);
        });
        wiring.acq_tick = [] {};  // the tick that auto setup restarts plays no part here
    }
    void TearDown() override {
        forms::set_clock(nullptr);
        CardFixture::TearDown();
    }
    static void blank_readouts() {
        for (forms::Label* l : {moni_form->Label17, moni_form->Label18}) l->set_caption("x");
        for (int p : {6, 7}) graph_form->StatusBar1->set_text(p, "x");
    }
    // The check boxes set to the mask (the final read_controls reads them),
    // guards shut as for a file load so that no event takes a value back.
    static void mask(int16_t m) {
        model.channel_mask = m;
        model.controls_live = 0;
        write_controls();
        model.controls_live = 1;
    }

    // Time of day in seconds (unwrapped; the clock shows it modulo a day).
    double time_of_day = 43200;
    double time_step = 1e-3;
    long time_reads = 0;
};

TEST_F(AutoSetup, FindsRangeVoltageAndFrequencyOfASineOnCh1) {
    signal(1, Waveform::sine, 1.0, 1000);  // 2 V peak to peak
    signal(2, Waveform::square, 2.0, 30);
    mask(3);  // both shown: CH1 is searched
    blank_readouts();
    auto_setup();

    auto& m = model;
    EXPECT_EQ(tap->starts, 6 + 5);  // volts probes, then time probes
    EXPECT_EQ(m.card_setting.ch1_range, 3);  // 0.5 V: 2 V peak to peak reaches 192
    EXPECT_GT(brenlik::capture_volt_chk(m.measure_result.data(), m.ch1_work.data()), 180);
    const QString volts = moni_form->Label17->caption();
    EXPECT_NEAR(readout_value(volts, "CH1 Vpp="), 2.0, 0.5 * 8 / 256);
    EXPECT_EQ(graph_form->StatusBar1->text(7), volts);
    const QString freq = moni_form->Label18->caption();
    EXPECT_NEAR(readout_value(freq, "CH1 f="), 1000, 10);
    EXPECT_EQ(graph_form->StatusBar1->text(6), freq);

    // What stays, taken back from the controls at the end.
    EXPECT_EQ(m.settings_live, 1);
    EXPECT_EQ(m.trig_mode, 0);
    EXPECT_EQ(m.trig_source, 0);
    EXPECT_EQ(m.trig_level, 128);
    EXPECT_EQ(m.ch1_position, 128);
    EXPECT_EQ(m.card_setting.ch1_coupling, 0);
    EXPECT_EQ(m.channel_mask, 3);
    EXPECT_TRUE(main_form->Timer1->enabled());
    EXPECT_FALSE(main_form->Timer3->enabled());
    EXPECT_FALSE(graph_form->HScroll1->isEnabled());
}

TEST_F(AutoSetup, SearchesCh2WithMaskTwo) {
    signal(1, Waveform::sine, 4.0, 50);
    signal(2, Waveform::sine, 0.5, 5000);  // 1 V peak to peak: shown in millivolts
    mask(2);
    model.ch2_gnd = 1;
    model.ch2_position = 60;
    auto_setup();

    auto& m = model;
    EXPECT_EQ(m.card_setting.ch2_range, 2);
    EXPECT_EQ(m.ch2_gnd, 0);
    EXPECT_EQ(m.ch2_position, 128);
    EXPECT_EQ(m.trig_source, 1);
    EXPECT_EQ(moni_form->Label17->caption(), "CH2 Vpp=1000.0mV");
    EXPECT_NEAR(readout_value(moni_form->Label18->caption(), "CH2 f="), 5000, 50);
    EXPECT_TRUE(moni_form->Label18->caption().endsWith("KHz"));
}

TEST_F(AutoSetup, MasksWithoutOneChannelSearchNothing) {
    signal(1, Waveform::sine, 1.0, 1000);
    for (int16_t m : {0, 4, 5, 6, 7}) {
        SCOPED_TRACE(m);
        mask(m);
        model.trig_level = 10;
        blank_readouts();
        auto_setup();
        EXPECT_EQ(tap->starts, 0);
        EXPECT_EQ(moni_form->Label17->caption(), "x");
        EXPECT_EQ(graph_form->StatusBar1->text(6), "x");
        EXPECT_EQ(model.settings_live, 1);  // the controls drive the model again
        EXPECT_EQ(model.channel_mask, m);
        EXPECT_EQ(model.trig_level, 127);  // not 128: taken back from the slider
        EXPECT_TRUE(main_form->Timer1->enabled());
    }
}

TEST_F(AutoSetup, SignalAboveEveryRangeEndsAtFiveVolts) {
    signal(1, Waveform::sine, 10.0, 1000);  // 192 even at 5 V per division
    mask(1);
    auto_setup();
    EXPECT_EQ(model.card_setting.ch1_range, 6);
    EXPECT_EQ(model.ch1_volt_div, 5);
    EXPECT_EQ(tap->starts, 5 + 5);  // no fourth volts probe; range 7 never probed
    EXPECT_EQ(moni_form->Label17->caption(), "CH1 Vpp=20.00V");
}

TEST_F(AutoSetup, TimeProbeBoundsAnswerAtOnce) {
    const int16_t code = model.card_setting.time_base;
    EXPECT_EQ(auto_time_probe_ch1(19), 1);
    EXPECT_EQ(auto_time_probe_ch1(-1), 0);
    EXPECT_EQ(auto_time_probe_ch2(19), 1);
    EXPECT_EQ(auto_time_probe_ch2(-1), 0);
    EXPECT_EQ(tap->starts, 0);
    EXPECT_EQ(model.card_setting.time_base, code);
}

// Each time probe programs the card with its own code and that code's divider,
// whether or not the time list has a row for it, and the capture's work
// samples have the spacing the code stands for.
TEST_F(AutoSetup, TimeProbesCaptureAtTheirOwnCode) {
    struct Case {
        int16_t step, divider;
        double sample_seconds;  // one work sample
    };
    // In this order, so that a listed code is followed by unlisted ones.
    const std::vector<Case> cases{{2, 0, 1e-8 / 250}, {7, 0, 1e-8 / 5},  {9, 0, 1e-8},   {6, 0, 1e-8 / 10},
                                  {10, 1, 2e-8},      {15, 99, 1e-6},    {17, 399, 4e-6}};
    auto& m = model;
    m.card_setting.ch1_range = 3;
    write_controls();
    for (const Case& c : cases) {
        const int16_t code = int16_t(c.step + 1);
        SCOPED_TRACE(code);
        signal(1, Waveform::sine, 1.0, 1 / (2000 * c.sample_seconds));  // 2000 work samples a period
        EXPECT_EQ(auto_time_probe_ch1(c.step), 1);
        EXPECT_EQ(m.card_setting.time_base, code);
        EXPECT_EQ(m.card_setting.clock_divider, c.divider);
        EXPECT_EQ(main_form->Combo1->list_index(), code <= 7 ? code - 1 : -1);
        EXPECT_NEAR(m.measure_result[1] - m.measure_result[0], 2000, 20);
        EXPECT_DOUBLE_EQ(work_sample_seconds(code, c.divider), c.sample_seconds);
    }
}

TEST_F(AutoSetup, OneStartRunsOneAutoSetupAndTimer3IsNeverReentered) {
    signal(1, Waveform::sine, 1.0, 1000);
    mask(1);
    static int entries, depth, deepest;
    entries = depth = deepest = 0;
    wiring.auto_setup = [] {
        ++entries;
        deepest = std::max(deepest, ++depth);
        auto_setup();
        --depth;
    };
    int timer3_ticks_inside = 0;
    QTimer* timer3 = main_form->Timer3->findChild<QTimer*>();
    ASSERT_NE(timer3, nullptr);
    QObject::connect(timer3, &QTimer::timeout, [&] { timer3_ticks_inside += depth; });
    // While auto setup runs, Timer3 falls due again and again.
    forms::set_clock([this] {
        if (depth > 0 && !main_form->Timer3->enabled()) {
            main_form->Timer3->set_interval(0);
            main_form->Timer3->set_enabled(true);
        }
        time_of_day += time_step;
        return time_of_day;
    });

    auto_setup_begin();
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Active");
    EXPECT_TRUE(main_form->Timer3->enabled());
    EXPECT_FALSE(main_form->Timer1->enabled());
    main_form->Timer3->set_interval(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (entries == 0 || depth > 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        QApplication::processEvents();
    }
    for (int i = 0; i < 20; ++i) QApplication::processEvents();

    EXPECT_GT(timer3_ticks_inside, 0);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(main_form->Timer3->enabled());
    EXPECT_TRUE(main_form->Timer1->enabled());
    EXPECT_EQ(tap->starts, 11);
}

TEST_F(AutoSetup, WaitEndsAfterItsTimeAlsoAcrossMidnight) {
    struct Case {
        double start;
        int16_t ms;
    };
    for (const Case& c : {Case{43200, 50}, Case{86399.98, 50}, Case{86399.9, 200}, Case{100, 0}}) {
        SCOPED_TRACE(c.start);
        time_of_day = c.start;
        time_step = 1e-3;
        bool yielded = false;
        QMetaObject::invokeMethod(qApp, [&] { yielded = true; }, Qt::QueuedConnection);
        wait_ms(c.ms);
        EXPECT_TRUE(yielded);
        // The clock is single precision: near midnight it steps by 1/128 s.
        EXPECT_GE(time_of_day - c.start, c.ms / 1000.0 - 1.0 / 128);
        EXPECT_LE(time_of_day - c.start, c.ms / 1000.0 + 2.0 / 128);
    }
}

// The wait counts elapsed time: the wall clock set back or on by an hour, or
// a summer-time change, 20 ms into a 50 ms wait neither ends it early nor
// stretches it.
TEST_F(AutoSetup, WaitLastsItsTimeWhenTheWallClockSteps) {
    for (double step : {-3600.0, +3600.0}) {
        SCOPED_TRACE(step);
        double elapsed = 0;  // a millisecond more at each reading of either clock
        auto read = [&] {
            if (++time_reads > 1'000'000) throw std::runtime_error("the wait never ends");
            return elapsed += 1e-3;
        };
        forms::set_clocks(
            [&] {
                const double e = read();
                return std::fmod(43200 + e + (e > 0.02 ? step : 0), 86400.0);
            },
            [&] { return 1000 + read(); });
        wait_ms(50);
        // The clock is single precision: at noon it steps by 1/256 s.
        EXPECT_GE(elapsed, 0.05 - 1.0 / 256);
        EXPECT_LE(elapsed, 0.05 + 3.0 / 256);
    }
    forms::set_clock(nullptr);
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
