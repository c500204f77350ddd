// The simulated card on its own: settings, signals, registers and timing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

#include "ioport/ioport.h"
#include "ioport/sim.h"
#include "support/decimal_comma.h"
#include "support/port_log.h"

namespace sim = ioport::sim;
using test_support::SimulatedCard;
using ::testing::HasSubstr;

namespace {

// Sets an environment setting for the life of the object.
class Setting {
public:
    Setting(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~Setting() { unsetenv(name_); }

private:
    const char* name_;
};

// reset() with the setting in place; returns what it printed on stderr.
std::string reset_with(const char* name, const char* value) {
    Setting s(name, value);
    ::testing::internal::CaptureStderr();
    sim::reset();
    return ::testing::internal::GetCapturedStderr();
}

bool same(const sim::Signal& a, const sim::Signal& b) {
    return a.waveform == b.waveform && a.amplitude == b.amplitude && a.frequency == b.frequency &&
           a.offset == b.offset;
}

// The default signals, as the README gives them.
const sim::Signal DEFAULT_CH1 = {sim::Waveform::sine, 1.5, 0.05, 0};
const sim::Signal DEFAULT_CH2 = {sim::Waveform::triangle, 2.5, 0.02, 0};

// Both channels at 1 V/div, AC, sampled live over the screen's 100 s at 10 s/div:
// two traces that differ and move, within the defaults' peaks (1.5 V and 2.5 V).
void expect_two_different_moving_traces(SimulatedCard& card) {
    ioport::out8(0x285, 0x55);
    ioport::out8(0x284, 0x0F);
    std::set<int> ch1, ch2;
    int differ = 0;
    for (int k = 0; k < 270; ++k) {
        card.now = k * 0.37;
        int a = ioport::in8(0x283), b = ioport::in8(0x282);
        ch1.insert(a);
        ch2.insert(b);
        differ += a != b;
        EXPECT_GE(a, 80);
        EXPECT_LE(a, 176);
        EXPECT_GE(b, 48);
        EXPECT_LE(b, 208);
    }
    EXPECT_GT(ch1.size(), 20u);
    EXPECT_GT(ch2.size(), 20u);
    EXPECT_GT(differ, 200);
}

}  // namespace

TEST(SimSettings, BaseAddressInHexOrDecimal) {
    struct Case {
        const char* text;
        uint16_t base;
        bool complains;
    };
    const Case cases[] = {
        {"0x2A0", 0x2A0, false}, {"0X2f8", 0x2F8, false}, {"672", 672, false}, {" 0x288 ", 0x288, false},
        {"0640", 640, false},    {"", 0x280, false},  // empty counts as not set
        {"0x300", 0x280, true},  {"0x281", 0x280, true}, {"0x278", 0x280, true}, {"abc", 0x280, true},
        {"0x", 0x280, true},     {"-640", 0x280, true},  {"640x", 0x280, true},  {"99999999999999999999", 0x280, true},
    };
    for (const Case& c : cases) {
        std::string err = reset_with("QUORVEX_SIM_BASE", c.text);
        EXPECT_EQ(sim::base(), c.base) << c.text;
        if (c.complains) {
            EXPECT_THAT(err, HasSubstr("QUORVEX_SIM_BASE=\"" + std::string(c.text) + "\"")) << c.text;
            EXPECT_THAT(err, HasSubstr("using 0x280"));
        } else {
            EXPECT_EQ(err, "") << c.text;
        }
    }
    sim::reset();
}

TEST(SimSettings, SignalText) {
    using W = sim::Waveform;
    struct Good {
        const char* text;
        sim::Signal signal;
    };
    const Good good[] = {
        {"sine,1.5,0.05,0", {W::sine, 1.5, 0.05, 0}},
        {"Square, 2, 1000, -0.5", {W::square, 2, 1000, -0.5}},
        {"TRIANGLE,+1,0.5,+.5", {W::triangle, 1, 0.5, 0.5}},
        {"triangle,2.5,0.02,0", {W::triangle, 2.5, 0.02, 0}},
        {"dc,0.3,0,1e-1", {W::dc, 0.3, 0, 0.1}},
    };
    for (const Good& g : good) {
        auto s = sim::parse_signal(g.text);
        ASSERT_TRUE(s) << g.text;
        EXPECT_TRUE(same(*s, g.signal)) << g.text;
    }
    for (const char* bad : {"", "sine", "sine,1,2", "sine,1,2,3,4", "saw,1,1,0", "sine,x,1,0", "sine,1,-5,0",
                            "sine,1,1,nan", "sine,inf,1,0", "sine,1,2e9,0", "sine,1,,0", "sine,1 2,1,0"})
        EXPECT_FALSE(sim::parse_signal(bad)) << bad;

    std::string err = reset_with("QUORVEX_SIM_CH2", "square,1,1000");
    EXPECT_THAT(err, HasSubstr("QUORVEX_SIM_CH2=\"square,1,1000\" cannot be read"));
    EXPECT_TRUE(same(sim::signal(2), {W::triangle, 2.5, 0.02, 0}));
    EXPECT_EQ(reset_with("QUORVEX_SIM_CH1", "square,1,1000,0"), "");
    EXPECT_TRUE(same(sim::signal(1), {W::square, 1, 1000, 0}));
    sim::reset();
}

// The program runs under the user's locale (QApplication takes it from LANG):
// where the decimal separator is ",", the card still powers on with its default
// signals, and settings read as they do everywhere else.
TEST(SimSettings, ReadAlikeUnderADecimalCommaLocale) {
    QUORVEX_DECIMAL_COMMA_LOCALE();
    using W = sim::Waveform;
    ::testing::internal::CaptureStderr();
    sim::reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(same(sim::signal(1), DEFAULT_CH1));
    EXPECT_TRUE(same(sim::signal(2), DEFAULT_CH2));

    struct Case {
        const char* name;
        const char* text;
        int channel;
        sim::Signal signal;
        bool complains;
    };
    const Case cases[] = {
        {"QUORVEX_SIM_CH1", "sine,1.5,0.05,0", 1, DEFAULT_CH1, false},
        {"QUORVEX_SIM_CH2", "triangle,2.5,0.02,0", 2, DEFAULT_CH2, false},
        {"QUORVEX_SIM_CH1", "Square, 0.25, 1e3, -0.5", 1, {W::square, 0.25, 1000, -0.5}, false},
        {"QUORVEX_SIM_CH2", "DC,-1.25,0,+0.5", 2, {W::dc, -1.25, 0, 0.5}, false},
        // The comma parts the fields; it is never a decimal separator.
        {"QUORVEX_SIM_CH1", "sine,1,5,0,05,0", 1, DEFAULT_CH1, true},
        {"QUORVEX_SIM_CH2", "triangle,2,5,0,02,0", 2, DEFAULT_CH2, true},
    };
    for (const Case& c : cases) {
        std::string err = reset_with(c.name, c.text);
        EXPECT_TRUE(same(sim::signal(c.channel), c.signal)) << c.name << "=" << c.text;
        if (c.complains)
            EXPECT_THAT(err, HasSubstr(std::string(c.name) + "=\"" + c.text + "\" cannot be read")) << c.text;
        else
            EXPECT_EQ(err, "") << c.text;
    }
    EXPECT_THAT(reset_with("QUORVEX_SIM_CH1", "sine,1,5,0,05,0"), HasSubstr("; using sine,1.5,0.05,0\n"));

    const std::pair<const char*, uint16_t> bases[] = {{"0x2A0", 0x2A0}, {"672", 672}, {" 0X2f8 ", 0x2F8}};
    for (const auto& [text, base] : bases) {
        EXPECT_EQ(reset_with("QUORVEX_SIM_BASE", text), "") << text;
        EXPECT_EQ(sim::base(), base) << text;
    }
    sim::reset();
}

// Waveform names match in any case whatever the locale's case rules: in a
// Turkish locale the lower case of "I" is not "i".
TEST(SimSettings, WaveformNamesInCapitalsUnderATurkishLocale) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sim_locale_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cmd = "localedef -i tr_TR -f UTF-8 '" + (dir / "tr_TR.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 && !fs::exists(dir / "tr_TR.UTF-8")) {
        fs::remove_all(dir);
        GTEST_SKIP() << "localedef cannot build tr_TR.UTF-8 here";
    }
    const std::string before = std::setlocale(LC_ALL, nullptr);
    setenv("LOCPATH", dir.c_str(), 1);
    const bool turkish = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
    using W = sim::Waveform;
    const std::pair<const char*, W> names[] = {
        {"SINE,1,1,0", W::sine}, {"TRIANGLE,1,1,0", W::triangle}, {"Square,1,1,0", W::square}, {"DC,1,0,0", W::dc}};
    for (const auto& [text, waveform] : names) {
        auto s = sim::parse_signal(text);
        EXPECT_TRUE(s && s->waveform == waveform) << text;
    }
    std::setlocale(LC_ALL, before.c_str());
    unsetenv("LOCPATH");
    fs::remove_all(dir);
    EXPECT_TRUE(turkish) << "tr_TR.UTF-8 was built but cannot be set";
}

TEST(SimSignals, WaveformsOverOnePeriod) {
    using W = sim::Waveform;
    struct Case {
        W waveform;
        double phase, volts;  // amplitude 2, offset 1, frequency 10 Hz
    };
    const Case cases[] = {
        {W::sine, 0, 1},       {W::sine, 0.25, 3},      {W::sine, 0.75, -1},
        {W::square, 0.1, 3},   {W::square, 0.6, -1},    {W::triangle, 0, 1},
        {W::triangle, 0.25, 3}, {W::triangle, 0.5, 1},  {W::triangle, 0.75, -1},
        {W::triangle, 0.125, 2}, {W::dc, 0.3, 3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(sim::volts({c.waveform, 2, 10, 1}, (c.phase + 3) / 10), c.volts, 1e-9)
            << static_cast<int>(c.waveform) << " at " << c.phase;
}

TEST(SimCard, DefaultSignalsAreTwoDifferentMovingTraces) {
    SimulatedCard card;
    expect_two_different_moving_traces(card);
}

TEST(SimCard, DefaultSignalsMoveUnderADecimalCommaLocale) {
    QUORVEX_DECIMAL_COMMA_LOCALE();
    SimulatedCard card;
    expect_two_different_moving_traces(card);
}

TEST(SimCard, RegistersProbeWordsAndDataSelection) {
    SimulatedCard card;
    sim::set_signal(1, {sim::Waveform::dc, 1, 0, 0});
    sim::set_signal(2, {sim::Waveform::dc, -1, 0, 0});
    ioport::out8(0x285, 0x88 | 0x44);  // both DC, 1 V/div (code 4 acts as 5)

    // The probe's read-back works only with the control byte 0xFF.
    ioport::out8(0x284, 0xFF);
    ioport::out8(0x283, 0x56);
    EXPECT_EQ(ioport::in8(0x281), 0x56);
    ioport::out8(0x284, 0x0F);
    EXPECT_EQ(ioport::in8(0x281), 0x00);

    // A word read takes two registers: CH2 data low, CH1 data high.
    EXPECT_EQ(ioport::in16(0x282), (160 << 8) | 96);
    EXPECT_EQ(ioport::in8(0x287), 0xFF);  // write-only registers read 0xFF
    EXPECT_EQ(ioport::in8(0x288), 0xFF);  // past the card the slot is empty

    // Capture at once (code 7) with the divider written as one word: 999 gives 100 kS/s.
    ioport::out16(0x280, 999);
    ioport::out8(0x284, 0x0F);
    ioport::out8(0x287, 0);  // a trigger strobe with no start does nothing
    EXPECT_EQ(ioport::in8(0x280), 0x80);
    EXPECT_EQ(ioport::in8(0x281), 0x00);
    ioport::out8(0x286, 0);
    EXPECT_EQ(ioport::in8(0x280), 0x00);  // started, trigger not armed yet
    ioport::out8(0x287, 0);
    EXPECT_EQ(ioport::in8(0x280), 0x80);
    card.now = 0.16384;
    EXPECT_EQ(ioport::in8(0x281), 60);  // half full
    card.now = 0.32768 - 1e-6;
    EXPECT_LE(ioport::in8(0x281), 120);
    card.now = 0.32768;
    EXPECT_EQ(ioport::in8(0x281), 0xFF);

    // Data ports show memory only while stopped with bit 7 of the address set.
    sim::set_signal(1, {sim::Waveform::dc, 2, 0, 0});  // the input moves on after the capture
    struct Case {
        uint8_t control, address_high;
        int ch1;
    };
    for (const Case& c : {Case{0x0F, 0x85, 192}, Case{0xD7, 0x05, 192}, Case{0xD7, 0x85, 160}, Case{0xFF, 0x80, 160}}) {
        ioport::out8(0x284, c.control);
        ioport::out8(0x282, 0x10);
        ioport::out8(0x283, c.address_high);
        EXPECT_EQ(ioport::in8(0x283), c.ch1) << std::hex << int(c.control) << " " << int(c.address_high);
    }
}

TEST(SimCard, CaptureOnTheRealClock) {
    sim::reset();
    auto previous = ioport::set_backend(ioport::make_sim_backend());
    ioport::out16(0x280, 0);    // 100 MS/s: full 0.33 ms after the trigger
    ioport::out8(0x284, 0x0F);  // trigger at once
    ioport::out8(0x286, 0);
    ioport::out8(0x287, 0);
    bool full = false;
    for (int i = 0; i < 1000 && !full; ++i) {
        full = ioport::in8(0x281) > 120;
        if (!full)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(full);
    ioport::set_backend(std::move(previous));
}
