// The card routines through the exported C interface: register sequences on a recording
// backend, then the same routines against the simulated card.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "brenlik.h"
#include "support/port_log.h"

using test_support::PortRecorder;
using test_support::SimulatedCard;
using Lines = std::vector<std::string>;
namespace sim = ioport::sim;

namespace {

// Fills just the fields that the set-up routines are tested with; the rest of the record stays
// zero. The arguments run divider, trigger code, range and coupling of CH1, the same for CH2, then
// the run flag.
card_setting record(int16_t divider, int16_t trig, int16_t r1, int16_t c1, int16_t r2, int16_t c2, int16_t run) {
    card_setting s{};
    s.clock_divider = divider;
    s.trig_code = trig;
    s.ch1_range = r1;
    s.ch1_coupling = c1;
    s.ch2_range = r2;
    s.ch2_coupling = c2;
    s.run_flag = run;
    return s;
}

// Builds an expected byte-write line with the log's own formatter, for bytes that vary by case.
// The first flag tells a write from a read; fixed sequences are spelled out as text instead.
std::string w8(int port, int value) { return ioport::log_line(true, false, port, value); }

}  // namespace

// ---- port_init ---------------------------------------------------------------------

TEST(PortInit, StartUpRecordWritesTheEightBytesInOrder) {
    // Index 4 on both channels gives code 5 in each half of the range byte, hence 55. With run 1
    // and divider 0, the control byte is the bare trigger code 07.
    PortRecorder rec;
    const card_setting start = record(0, 7, 4, 0, 4, 0, 1);
    EXPECT_EQ(port_init(0x280, &start), 255);
    EXPECT_EQ(rec.lines(), (Lines{"W8 0285 55", "W8 0280 00", "W8 0281 00", "W8 0282 F0", "W8 0283 FF",
                                  "W8 0284 07", "W8 0282 F0", "W8 0283 FF"}));
}

TEST(PortInit, RangeControlAndDividerBytes) {
    struct Case {
        const char* what;
        card_setting s;
        int range, divider_low, divider_high, control;
    };
    // The range byte holds CH1 in the low half and CH2 in the high half, with coupling in bits 3
    // and 7. Indices from 4 up are raised by one, so CH2 index 6 with DC gives 7 + 8 = F, and -2,
    // taken as large, becomes -1 and fills the byte. The control byte is the trigger code, plus
    // 0x08 for a nonzero divider and 0xD0 for a run flag other than 1: run 1, divider 9, code 7
    // gives 0x0F.
    const Case cases[] = {
        {"indices 3 and 4 give codes 3 and 5", record(0, 2, 3, 0, 4, 0, 1), 0x53, 0x00, 0x00, 0x02},
        {"CH1 0 DC, CH2 6 DC", record(0, 2, 0, 1, 6, 1, 1), 0xF8, 0x00, 0x00, 0x02},
        {"CH1 index 7 lands on the coupling bit", record(0, 2, 7, 0, 0, 0, 1), 0x08, 0x00, 0x00, 0x02},
        {"negative index counts as large", record(0, 2, -2, 0, 0, 0, 1), 0xFF, 0x00, 0x00, 0x02},
        {"coupling bits beyond bit 7 are lost", record(0, 2, 0, 0, 0, 2, 1), 0x00, 0x00, 0x00, 0x02},
        {"run 0, divider 0, code 7", record(0, 7, 4, 0, 4, 0, 0), 0x55, 0x00, 0x00, 0xD7},
        {"run 1, divider 9, code 7", record(9, 7, 4, 0, 4, 0, 1), 0x55, 0x09, 0x00, 0x0F},
        {"run 2 counts as not 1", record(0, 0, 4, 0, 4, 0, 2), 0x55, 0x00, 0x00, 0xD0},
        {"run -1 counts as not 1", record(0, 0, 4, 0, 4, 0, -1), 0x55, 0x00, 0x00, 0xD0},
        {"divider 0x0100 sets bit 3", record(0x0100, 0, 4, 0, 4, 0, 1), 0x55, 0x00, 0x01, 0x08},
        {"divider -1", record(-1, 0, 4, 0, 4, 0, 1), 0x55, 0xFF, 0xFF, 0x08},
        {"large code sets higher bits", record(0, 0x1F, 4, 0, 4, 0, 1), 0x55, 0x00, 0x00, 0x1F},
        {"only the code's low byte", record(0, 0x107, 4, 0, 4, 0, 1), 0x55, 0x00, 0x00, 0x07},
    };
    for (const Case& c : cases) {
        PortRecorder rec;
        port_init(0x2F8, &c.s);
        // The order is part of the check: range first, then the divider bytes, then F0 and FF to
        // base + 2 and + 3 both before and after the control byte.
        EXPECT_EQ(rec.lines(), (Lines{w8(0x2FD, c.range), w8(0x2F8, c.divider_low), w8(0x2F9, c.divider_high),
                                      w8(0x2FA, 0xF0), w8(0x2FB, 0xFF), w8(0x2FC, c.control), w8(0x2FA, 0xF0),
                                      w8(0x2FB, 0xFF)}))
            << c.what;
    }
}

TEST(ScrollModePortInit, FixedClockWhateverTheRecordAndRangeFromIt) {
    // The records differ in divider, trigger code and run flag but share their ranges, so
    // identical output shows that the first three are ignored here.
    const card_setting records[] = {record(0, 7, 4, 0, 4, 0, 1), record(9999, 2, 4, 0, 4, 0, 0),
                                    record(-1, 0x1F, 4, 0, 4, 0, 5)};
    for (const card_setting& s : records) {
        PortRecorder rec;
        EXPECT_EQ(scroll_mode_port_init(0x280, &s), 15);
        // Unlike port_init, the sequence ends with the control byte; F0 and FF are not written a
        // second time. The result, 15, equals that last byte.
        EXPECT_EQ(rec.lines(), (Lines{"W8 0285 55", "W8 0280 10", "W8 0281 01", "W8 0282 F0", "W8 0283 FF",
                                      "W8 0284 0F"}));
    }
    PortRecorder rec;
    const card_setting dc = record(0, 7, 0, 1, 6, 1, 1);
    scroll_mode_port_init(0x280, &dc);
    EXPECT_EQ(rec.lines().front(), "W8 0285 F8");
}

// ---- ListBox and the port window ----------------------------------------------------

TEST(ListBox, ModesPortsAndRefusals) {
    struct Case {
        int32_t mode, port, value, result;
        Lines lines;
    };
    // Modes 1 and 3 write a byte and a word and return the part of the value that was written:
    // 0x1234 gives 0x34 = 52. Modes 2 and 4 read. An unknown mode returns -1 without touching a
    // port, which stays distinct from the 0xFFFF of a word read outside the window.
    const Case cases[] = {
        {1, 0x285, 0x1234, 52, {"W8 0285 34"}},
        {3, 0x280, 0x12345, 9029, {"W16 0280 2345"}},
        {2, 0x283, 0, 0x84, {"R8 0283 84"}},
        {4, 0x280, 0, 0x8281, {"R16 0280 8281"}},
        {1, 0x10285, 0xFF, 255, {"W8 0285 FF"}},  // low 16 bits of the port
        {0, 0x280, 5, -1, {}},
        {5, 0x280, 5, -1, {}},
        {-1, 0x280, 5, -1, {}},
        {0x10001, 0x280, 5, -1, {}},  // mode compared whole
        // Outside 0x280..0x2FF nothing reaches a backend; reads answer 0xFF.
        {1, 0x80, 0x55, 0x55, {}},
        {1, 0x3F8, 0x41, 0x41, {}},
        {2, 0x3F8, 0, 0xFF, {}},
        {2, 0x27F, 0, 0xFF, {}},
        {3, 0x27F, 0x1234, 0x1234, {}},
        {4, 0x2FF, 0, 0xFFFF, {}},  // the word's second byte lies outside
    };
    for (const Case& c : cases) {
        PortRecorder rec;
        // Each port answers with its own number plus one, so the byte order of a word shows: 0x280
        // gives 81 as the low byte and 0x281 gives 82 as the high byte, together 0x8281.
        rec.answer([](uint16_t p) { return static_cast<uint8_t>(p + 1); });
        EXPECT_EQ(ListBox(c.mode, c.port, c.value), c.result) << "mode " << c.mode << " port " << c.port;
        EXPECT_EQ(rec.lines(), c.lines) << "mode " << c.mode << " port " << c.port;
    }
}

// ---- probe, strobes, tests ------------------------------------------------------------

TEST(PortFound, WritesProbeAndComparesReadBack) {
    struct Case {
        int32_t value;
        uint8_t answer;
        int32_t result;
        int written;
    };
    // The byte read back is compared with the low 16 bits of the value, not its low 8. So 256
    // writes 00 and reads 00 yet fails, and -128 fails because 0xFF80 is not 0x80.
    const Case cases[] = {
        {128, 0x80, 1, 0x80}, {86, 0x56, 1, 0x56},     {120, 0x77, 0, 0x78},
        {256, 0x00, 0, 0x00},  // a value above 255 never matches
        {0x10080, 0x80, 1, 0x80},  // low 16 bits are 128
        {-128, 0x80, 0, 0x80},     // low 16 bits are 0xFF80
    };
    for (const Case& c : cases) {
        PortRecorder rec;
        rec.answer(0x281, c.answer);
        EXPECT_EQ(port_found(0x280, c.value), c.result) << c.value;
        // The value goes out at base + 3 but comes back at base + 1, after FF has been written to
        // the control port.
        EXPECT_EQ(rec.lines(), (Lines{"W8 0284 FF", w8(0x283, c.written), ioport::log_line(false, false, 0x281, c.answer)}))
            << c.value;
    }
}

TEST(CaptureControl, StrobesAndSingleReadTests) {
    {
        PortRecorder rec;
        // The null record shows that the strobes do not depend on one. A normal start writes base
        // + 6 and then base + 7; the software trigger writes base + 7 alone.
        EXPECT_EQ(capture_start(0x288, nullptr), 0);
        EXPECT_EQ(rec.lines(), (Lines{"W8 028E 00", "W8 028F 00"}));
    }
    {
        PortRecorder rec;
        EXPECT_EQ(capture_start_soft_tri(0x288, nullptr), 0);
        EXPECT_EQ(rec.lines(), (Lines{"W8 028F 00"}));
    }
    struct Progress {
        uint8_t byte;
        int16_t result;
        Lines lines;
    };
    // The result turns to 1 between 120 and 121, and 255 has to count as large rather than as -1.
    // Success also writes 80 to base + 3, so this test changes the card's state when it returns 1.
    for (const Progress& c : {Progress{0, 0, {"R8 0281 00"}}, Progress{120, 0, {"R8 0281 78"}},
                              Progress{121, 1, {"R8 0281 79", "W8 0283 80"}},
                              Progress{255, 1, {"R8 0281 FF", "W8 0283 80"}}}) {
        PortRecorder rec;
        rec.answer(0x281, c.byte);
        EXPECT_EQ(capture_succ_chk(0x280), c.result) << int(c.byte);
        EXPECT_EQ(rec.lines(), c.lines) << int(c.byte);
    }
    // Bit 7 alone decides: while it is clear the result is 1, still waiting, and once it is set
    // the result is 0.
    for (auto [byte, result] : std::initializer_list<std::pair<int, int>>{{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xFF, 0}}) {
        PortRecorder rec;
        rec.answer(0x280, static_cast<uint8_t>(byte));
        EXPECT_EQ(capture_hold_chk(0x280), result) << byte;
        EXPECT_EQ(rec.lines(), (Lines{ioport::log_line(false, false, 0x280, byte)}));
    }
}

TEST(ScrollModeData, ReadsEachChannelOnceZeroExtended) {
    PortRecorder rec;
    // 200 has its top bit set, so sign extension would turn it into -56. The different answers
    // also tell the two ports apart: CH1 is read at base + 3 and CH2 at base + 2.
    rec.answer([](uint16_t p) { return p == 0x283 ? uint8_t{200} : uint8_t{7}; });
    EXPECT_EQ(scroll_mode_data_in_ch1(0x280), 200);
    EXPECT_EQ(scroll_mode_data_in_ch2(0x280), 7);
    EXPECT_EQ(rec.lines(), (Lines{"R8 0283 C8", "R8 0282 07"}));
}

TEST(CaptureLoad, ReadsAddresses2To32767IntoElements0To32765) {
    PortRecorder rec;
    // A memory whose CH1 byte is the address's low byte and CH2 byte its bits 7-14.
    rec.answer([&rec](uint16_t p) {
        // Rebuilds the address from the last two writes: the low byte at base + 2 and seven high
        // bits at base + 3. Bit 7 of the latter is masked off because the routine sets it along
        // with the address.
        int address = ((rec.last_write(0x283) & 0x7F) << 8) | rec.last_write(0x282);
        return static_cast<uint8_t>(p == 0x283 ? address & 0xFF : address >> 7);
    });
    std::vector<int16_t> ch1(BRENLIK_BUFFER_LEN, -7), ch2(BRENLIK_BUFFER_LEN, -7);
    EXPECT_EQ(capture_load(0x280, ch1.data(), ch2.data()), 1);

    // The two expected bytes overlap in bit 7 and together cover all 15 address bits, so a wrong
    // address shows in at least one channel.
    for (int k = 0; k < 32766; ++k) {
        ASSERT_EQ(ch1[k], (k + 2) & 0xFF) << k;
        ASSERT_EQ(ch2[k], (k + 2) >> 7) << k;
    }
    EXPECT_EQ(ch1[253], 255);  // zero-extended
    EXPECT_EQ(ch1[32766], -7);
    EXPECT_EQ(ch2[32766], -7);

    const Lines& l = rec.lines();
    // Four port accesses for each of the 32766 addresses: two writes to set the address, then one
    // read per channel.
    ASSERT_EQ(l.size(), 131064u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + 4), (Lines{"W8 0282 02", "W8 0283 80", "R8 0283 02", "R8 0282 00"}));
    EXPECT_EQ(Lines(l.end() - 4, l.end()), (Lines{"W8 0282 FF", "W8 0283 FF", "R8 0283 FF", "R8 0282 FF"}));
}

// ---- against the simulated card ------------------------------------------------------------

namespace {

// All three values must be echoed; a single match could come from a port that happens to hold that
// value. The chain stops at the first value that fails.
bool probe(int32_t base) { return port_found(base, 128) && port_found(base, 120) && port_found(base, 86); }

}  // namespace

TEST(SimulatedCard, ProbeAnswersOnlyAtItsBase) {
    SimulatedCard card;
    sim::set_base(0x2A0);
    EXPECT_TRUE(probe(0x2A0));
    // The list covers the neighbours eight ports below and above the card as well as bases outside
    // the port window, where reads give 0xFF and match none of the probe values.
    for (int32_t base : {0x280, 0x298, 0x2A8, 0x2F8, 0x3F8, 0x80})
        EXPECT_FALSE(probe(base)) << std::hex << base;
    EXPECT_EQ(ListBox(2, 0x2A9, 0), 0xFF);  // empty slot beside the card
}

TEST(SimulatedCard, InputVoltageGivesTheCodeOfItsRange) {
    struct Case {
        int16_t index, coupling;
        double volts;
        int code;
    };
    // The code is 128 + 32 per division. Index 5 is 2 V per division, so 2.5 V gives 128 + 40 =
    // 168. On index 4, at 1 V per division, 5 V would give 288 and is held at 255, and -5 V would
    // give -32 and is held at 0.
    const Case cases[] = {
        {4, 1, 1.0, 160},   {4, 0, 1.0, 128},  // AC removes the DC part
        {0, 1, 0.05, 160},  {1, 1, 0.1, 160},  {2, 1, -0.2, 96},  {3, 1, -0.25, 112},
        {5, 1, 2.5, 168},   {6, 1, 10, 192},   {4, 1, 5, 255},    // clipped
        {4, 1, -5, 0},      {6, 1, -20, 0},
    };
    SimulatedCard card;
    for (const Case& c : cases) {
        // The two channels get the same level through different fields, the second for CH1 and the
        // fourth for CH2, and both have to produce the same code.
        sim::set_signal(1, {sim::Waveform::dc, c.volts, 0, 0});
        sim::set_signal(2, {sim::Waveform::dc, 0, 0, c.volts});
        const card_setting s = record(0, 7, c.index, c.coupling, c.index, c.coupling, 1);
        scroll_mode_port_init(0x280, &s);
        EXPECT_EQ(scroll_mode_data_in_ch1(0x280), c.code) << c.volts << " V on range " << c.index;
        EXPECT_EQ(scroll_mode_data_in_ch2(0x280), c.code) << c.volts << " V on range " << c.index;
    }

    // A sine riding on 3 V: AC coupling shows the sine alone, DC clips at the top.
    sim::set_signal(1, {sim::Waveform::sine, 1.0, 1000, 3.0});
    // A quarter of the 1 kHz period, where the sine is at its 1 V peak. AC coupling gives 128 + 32
    // = 160; with DC the input is 4 V, which would be 256, just over the top code.
    card.now = 0.25e-3;
    const card_setting ac = record(0, 7, 4, 0, 4, 0, 1);
    scroll_mode_port_init(0x280, &ac);
    EXPECT_EQ(scroll_mode_data_in_ch1(0x280), 160);
    const card_setting dc = record(0, 7, 4, 1, 4, 0, 1);
    scroll_mode_port_init(0x280, &dc);
    EXPECT_EQ(scroll_mode_data_in_ch1(0x280), 255);
}

TEST(SimulatedCard, EdgeCaptureTriggersCompletesAndLoads) {
    SimulatedCard card;
    sim::set_signal(1, {sim::Waveform::sine, 1.0, 1000, 0});
    // CH1 rising, 100 MS/s / 100 = 1 MS/s: 32768 samples take 32.768 ms.
    card_setting s = record(99, 2, 4, 0, 4, 0, 1);
    // The set-up has to come before the start, as the capture runs with the ranges, clock and
    // trigger written here.
    port_init(0x280, &s);
    capture_start(0x280, &s);

    // The sine starts on 0 V going up, so the edge is the next one, at 1 ms.
    card.now = 0.9e-3;
    EXPECT_EQ(capture_hold_chk(0x280), 1);
    EXPECT_EQ(capture_succ_chk(0x280), 0);
    card.now = 1.1e-3;
    EXPECT_EQ(capture_hold_chk(0x280), 0);
    EXPECT_EQ(capture_succ_chk(0x280), 0);
    // The two checks lie 1 µs, one sample period, on either side of the end. They also show that
    // the 32768 samples count from the trigger and not from capture_start.
    card.now = 1e-3 + 32.768e-3 - 1e-6;
    EXPECT_EQ(capture_succ_chk(0x280), 0);
    card.now = 1e-3 + 32.768e-3 + 1e-6;
    EXPECT_EQ(capture_succ_chk(0x280), 1);

    // Run flag 0 with trigger code 7 stops the card before its memory is read.
    s.run_flag = 0;
    s.trig_code = 7;
    port_init(0x280, &s);
    std::vector<int16_t> ch1(BRENLIK_BUFFER_LEN), ch2(BRENLIK_BUFFER_LEN);
    capture_load(0x280, ch1.data(), ch2.data());
    // Element k is the sample of address k + 2, taken (k + 2) µs after the edge.
    EXPECT_EQ(ch1[248], 160);
    // Address 750 lies three quarters into the 1 ms period, where the sine is at -1 V: 128 - 32 =
    // 96.
    EXPECT_EQ(ch1[748], 96);
    // Codes are whole numbers while the sine is not, so one code of difference is allowed.
    for (int k = 0; k < 32766; ++k)
        ASSERT_NEAR(ch1[k], 128 + 32 * std::sin(2 * M_PI * (k + 2) / 1000.0), 1.0) << k;

    // Once stopped, the memory stays what it was while the signals go on.
    card.now += 0.25e-3;
    // A quarter period has passed, so a memory still following the signal would differ clearly.
    // Just the first 32766 elements are compared, as the load does not fill those behind them.
    std::vector<int16_t> again(BRENLIK_BUFFER_LEN);
    capture_load(0x280, again.data(), ch2.data());
    EXPECT_EQ(std::vector<int16_t>(again.begin(), again.begin() + 32766),
              std::vector<int16_t>(ch1.begin(), ch1.begin() + 32766));
}

TEST(SimulatedCard, TriggerCodesWaitForTheirSourceAndSlope) {
    // CH1: sine 1 V 1 kHz on 0.5 V DC, AC coupled (edges at 0.5 ms falling, 1 ms rising).
    // CH2: triangle 1 V 250 Hz (2 ms falling, 4 ms rising).
    // EXT: CH1's input with its 0.5 V, crossing 0 V at 7/12 ms falling, 11/12 ms rising.
    struct Case {
        int16_t code;
        double edge;
    };
    // Codes 0 and 2 are CH1 falling and rising, 1 and 3 the same for CH2, 4 and 5 for EXT, and 7
    // triggers at once. EXT crosses zero where the sine is -0.5, at 210 and 330 degrees, which are
    // 7/12 and 11/12 of a millisecond.
    const Case cases[] = {{2, 1e-3}, {0, 0.5e-3}, {3, 4e-3}, {1, 2e-3}, {5, 11e-3 / 12}, {4, 7e-3 / 12}, {7, 0}};
    for (const Case& c : cases) {
        // Each case gets a new card, so time and trigger state do not carry over from the one
        // before.
        SimulatedCard card;
        sim::set_signal(1, {sim::Waveform::sine, 1.0, 1000, 0.5});
        sim::set_signal(2, {sim::Waveform::triangle, 1.0, 250, 0});
        card_setting s = record(0, c.code, 4, 0, 4, 0, 1);
        port_init(0x280, &s);
        capture_start(0x280, &s);
        // Code 7 triggers at time 0, so there is no moment before its edge to check.
        if (c.edge > 0) {
            card.now = c.edge - 20e-6;
            EXPECT_EQ(capture_hold_chk(0x280), 1) << "code " << c.code;
        }
        card.now = c.edge + 20e-6;
        EXPECT_EQ(capture_hold_chk(0x280), 0) << "code " << c.code;
        // Divider 0 samples at the full 100 MS/s, so 32768 samples take 327.68 µs; the 20 µs are
        // slack after the edge.
        card.now = c.edge + 20e-6 + 327.68e-6;
        EXPECT_EQ(capture_succ_chk(0x280), 1) << "code " << c.code;
    }
}

TEST(SimulatedCard, ForcedTriggerOnASignalWithoutEdges) {
    SimulatedCard card;
    sim::set_signal(1, {sim::Waveform::dc, 0, 0, 0.3});
    card_setting s = record(0, 2, 4, 1, 4, 1, 1);
    port_init(0x280, &s);
    capture_start(0x280, &s);
    // A long wait on a constant level has to leave the card holding, since no edge ever arrives.
    card.now = 5.0;
    EXPECT_EQ(capture_hold_chk(0x280), 1);
    EXPECT_EQ(capture_succ_chk(0x280), 0);

    // The program's forced trigger: code 7, set up, software trigger, code back.
    s.trig_code = 7;
    port_init(0x280, &s);
    // Code 7 has to be on the card before this strobe. It writes base + 7 but not base + 6, unlike
    // capture_start.
    capture_start_soft_tri(0x280, &s);
    s.trig_code = 2;
    port_init(0x280, &s);
    // Putting the old trigger code back must not undo the forced trigger; the card has to stay
    // triggered although code 2 finds no edge.
    EXPECT_EQ(capture_hold_chk(0x280), 0);
    // The capture time runs from the software trigger at 5 s, not from the original start, with 1
    // µs added to be past the end.
    card.now += 327.68e-6 + 1e-6;
    EXPECT_EQ(capture_succ_chk(0x280), 1);

    s.trig_code = 7;
    s.run_flag = 0;
    port_init(0x280, &s);
    std::vector<int16_t> ch1(BRENLIK_BUFFER_LEN), ch2(BRENLIK_BUFFER_LEN);
    capture_load(0x280, ch1.data(), ch2.data());
    // 128 + 0.3 * 32 = 137.6, which rounds to 138. The last loaded element is checked as well, so
    // the capture has to have filled the memory to its end.
    EXPECT_EQ(ch1[0], 138);  // 0.3 V at 1 V/div, DC
    EXPECT_EQ(ch1[32765], 138);
}
