// The simulated Quorvex 220 (register map and behaviour in ioport/sim.h).
#include "ioport/sim.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace ioport::sim {

namespace {

constexpr double BASE_RATE = 100e6;  // samples per second at divider 0
// Infinity compares greater than any finite time, so the test edge_time <= t in advance() needs no
// separate "no edge" flag.
constexpr double NEVER = std::numeric_limits<double>::infinity();
constexpr double PI = 3.14159265358979323846;
constexpr int EDGE_STEPS = 1024;     // scan steps per signal period when looking for an edge
constexpr double MAX_FREQUENCY = 1e9;
constexpr double MAX_VOLTS = 1e6;

// The defaults as values, and as the text that a complaint shows.
constexpr Signal DEFAULT_CH1 = {Waveform::sine, 1.5, 0.05, 0};
constexpr Signal DEFAULT_CH2 = {Waveform::triangle, 2.5, 0.02, 0};
const char* const DEFAULT_CH1_TEXT = "sine,1.5,0.05,0";
const char* const DEFAULT_CH2_TEXT = "triangle,2.5,0.02,0";

// The first call fixes the origin, so real time counts from about 0 and not from the steady
// clock's own epoch.
double real_clock() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Volts per division by range code; code 4 is never produced and acts as code 5.
constexpr double VOLTS_PER_DIV[8] = {0.05, 0.1, 0.2, 0.5, 1, 1, 2, 5};

// Adding 0.5 before floor rounds to nearest. 1.5 V at 0.5 V per division is 3 divisions, so 128 +
// 96 gives 224; -2 V there gives exactly 0.
uint8_t to_code(double volts, double volts_per_div) {
    double x = std::floor(128 + volts / volts_per_div * 32 + 0.5);
    // The negated test also catches NaN, for which every comparison is false. Both limits must be
    // handled before the cast, since converting an out-of-range double to uint8_t is undefined.
    if (!(x > 0))  // also NaN
        return 0;
    if (x >= 255)
        return 255;
    return static_cast<uint8_t>(x);
}

// A write to START enters started from any phase. The first TRIGGER strobe then leads to waiting,
// the edge or a second strobe to filling, and the passing of full_time to full, which lasts until
// the next START.
enum class Phase { idle, started, waiting, filling, full };

enum Offset { DIVIDER_LOW, DIVIDER_HIGH, ADDRESS_LOW, ADDRESS_HIGH, CONTROL, RANGE, START, TRIGGER };
enum ReadOffset { TRIGGER_STATUS = 0, PROGRESS = 1, CH2_DATA = 2, CH1_DATA = 3 };

// The whole card as registers plus a capture state that moves only when somebody looks. Reads and
// strobes call advance() with the current time, which works out whether the trigger has happened
// since and whether the memory has filled. Samples are functions of time, so they can be computed
// after the fact from trigger_time and rate.
struct Card {
    uint16_t base = DEFAULT_BASE;
    Signal signals[2];
    std::function<double()> clock;

    uint8_t divider_low = 0, divider_high = 0, address_low = 0, address_high = 0;
    uint8_t control = 0, range = 0;

    Phase phase = Phase::idle;
    // Latched by START, so divider writes during a capture affect only the next one.
    double rate = BASE_RATE;
    double trigger_time = 0, full_time = 0;
    // True while edge_time holds the result of a scan from scan_from under the present settings.
    // Whatever changes those settings must clear it, which is what retrigger() is for.
    bool edge_known = false;
    double edge_time = NEVER;
    double scan_from = 0;
    // Written as a whole when a capture completes, so until then it holds the previous capture, or
    // mid-scale after power-on.
    std::array<std::array<uint8_t, MEMORY_SAMPLES>, 2> memory{};

    double now() const { return clock ? clock() : real_clock(); }

    // ---- analogue front end ----
    bool dc_coupled(int ch) const { return (range >> (ch == 0 ? 3 : 7)) & 1; }
    // A range byte of 0x2B gives CH1 code 3 (0.5 V) with DC coupling, and CH2 code 2 (0.2 V) with
    // AC coupling.
    int range_code(int ch) const { return ch == 0 ? (range & 7) : ((range >> 4) & 7); }

    double coupled(int ch, double t) const {
        const Signal& s = signals[ch];
        double v = volts(s, t);
        // The periodic waveforms average to zero, so their DC part is the offset alone. A dc
        // signal is constant, so its amplitude goes too and an AC-coupled channel reads 0 V, code
        // 128.
        if (!dc_coupled(ch))
            v -= s.offset + (s.waveform == Waveform::dc ? s.amplitude : 0.0);
        return v;
    }

    uint8_t sample(int ch, double t) const { return to_code(coupled(ch, t), VOLTS_PER_DIV[range_code(ch)]); }

    // ---- trigger ----
    // The first time from `from` on at which the trigger condition of the current code
    // holds, or NEVER. Signals are periodic, so one period (plus a step) is enough.
    double find_edge(double from) const {
        int code = control & 7;
        if (code == 7)
            return from;
        if (code == 6)
            return NEVER;
        // code -> source (0 CH1, 1 CH2, 2 EXT) and direction
        static constexpr int SOURCE[6] = {0, 1, 0, 1, 2, 2};
        static constexpr bool RISING[6] = {false, false, true, true, false, true};
        int source = SOURCE[code];
        bool rising = RISING[code];
        const Signal& s = signals[source == 1 ? 1 : 0];
        // These signals never cross 0 V. Leaving here also keeps a zero frequency out of the
        // division below.
        if (s.waveform == Waveform::dc || !(s.frequency > 0) || s.amplitude == 0)
            return NEVER;
        auto level = [&](double t) { return source == 2 ? volts(s, t) : coupled(source, t); };
        auto above = [&](double v) { return v >= 0; };
        // The scan takes 1024 steps per period whatever the frequency, so its cost is bounded: at
        // 1000 Hz a step is just under 1 microsecond.
        double step = 1.0 / s.frequency / EDGE_STEPS;
        double t0 = from;
        // An edge needs a change of side, so a level already on the wanted side does not trigger.
        // Scanning a 1000 Hz sine for a rising edge from time 0, where it is exactly 0 V and
        // counts as above, finds the crossing one period later, at about 1 ms.
        bool a0 = above(level(t0));
        for (int j = 1; j <= EDGE_STEPS + 1; ++j) {
            double t1 = from + j * step;
            bool a1 = above(level(t1));
            if (a0 != a1 && a1 == rising) {
                // Bisection between t0, still on the old side, and t1, already on the new one. It
                // ends early once no double lies strictly between them, and t1 is returned because
                // the condition holds there.
                for (int k = 0; k < 60; ++k) {
                    double mid = 0.5 * (t0 + t1);
                    if (mid <= t0 || mid >= t1)
                        break;
                    (above(level(mid)) == rising ? t1 : t0) = mid;
                }
                return t1;
            }
            t0 = t1;
            a0 = a1;
        }
        return NEVER;
    }

    // At divider 99 the rate is 1 MS/s, so full_time is 32.768 ms after the trigger.
    void start_filling(double t) {
        phase = Phase::filling;
        trigger_time = t;
        full_time = t + MEMORY_SAMPLES / rate;
    }

    void materialise() {
        for (int a = 0; a < MEMORY_SAMPLES; ++a) {
            double t = trigger_time + a / rate;
            memory[0][a] = sample(0, t);
            memory[1][a] = sample(1, t);
        }
    }

    // Brings the capture up to time t.
    void advance(double t) {
        // The two steps run in sequence and are not alternatives: a card left unread for long
        // enough goes from waiting through filling to full in one call.
        if (phase == Phase::waiting) {
            // The scan can take over a thousand evaluations, so its result is kept while the host
            // polls the status.
            if (!edge_known) {
                edge_time = find_edge(scan_from);
                edge_known = true;
            }
            // Filling starts at the edge itself and not at t, so the captured samples do not
            // depend on how late the card is polled.
            if (edge_time <= t)
                start_filling(edge_time);
        }
        if (phase == Phase::filling && t >= full_time) {
            materialise();
            phase = Phase::full;
        }
    }

    // Something the trigger depends on is about to change: settle what happened up to
    // now under the old setting, then look for the edge afresh from now.
    template <class Change>
    void retrigger(Change change) {
        // One time value serves both sides of the change. An edge before t counts under the old
        // setting, and the new scan starts at t, so no stretch is missed or judged twice. Changing
        // the trigger code to 7 while waiting therefore triggers at t.
        double t = now();
        advance(t);
        change();
        if (phase == Phase::waiting) {
            edge_known = false;
            scan_from = t;
            advance(t);
        }
    }

    bool memory_selected() const { return (control & 0xF0) != 0 && (address_high & 0x80) != 0; }

    uint8_t data(int ch) {
        if (!memory_selected())
            return sample(ch, now());
        // With 0x92 in the high register and 0x34 in the low one the address is 0x1234. Masking
        // off the output bit limits it to 0x7FFF, the last index of the memory.
        int address = ((address_high & 0x7F) << 8) | address_low;
        if (phase == Phase::full || phase == Phase::idle)
            return memory[ch][address];
        // While a capture is under way, advance() may complete it here, and then the last line
        // reads the fresh memory. During filling, a sample already due is computed on the spot;
        // one not yet due shows the older memory contents.
        double t = now();
        advance(t);
        if (phase == Phase::filling) {
            double taken = trigger_time + address / rate;
            if (taken <= t)
                return sample(ch, taken);
        }
        return memory[ch][address];
    }

    uint8_t progress() {
        double t = now();
        advance(t);
        switch (phase) {
        case Phase::filling: {
            // Half way through the fill this is 0.5, which reads as 60. The cap keeps rounding
            // from pushing the value past 120.
            double part = (t - trigger_time) / (full_time - trigger_time);
            return static_cast<uint8_t>(std::min(120.0, std::floor(part * 120)));
        }
        case Phase::full:
            return 0xFF;
        default:
            return 0;
        }
    }

    uint8_t read(uint16_t port) {
        // The unsigned subtraction wraps for ports below the base: 0x280 with the base at 0x288
        // becomes 0xFFF8 and falls to the default case, so no separate lower bound is needed.
        uint16_t offset = static_cast<uint16_t>(port - base);
        switch (offset) {
        case TRIGGER_STATUS:
            // Polling is what moves the capture on, so the phase must be brought up to date before
            // it is tested.
            advance(now());
            return (phase == Phase::started || phase == Phase::waiting) ? 0x00 : 0x80;
        case PROGRESS:
            return control == 0xFF ? address_high : progress();
        case CH2_DATA:
            return data(1);
        case CH1_DATA:
            return data(0);
        default:
            return 0xFF;  // write-only registers, or not this card
        }
    }

    void write(uint16_t port, uint8_t value) {
        uint16_t offset = static_cast<uint16_t>(port - base);
        switch (offset) {
        case DIVIDER_LOW:
            divider_low = value;
            break;
        case DIVIDER_HIGH:
            divider_high = value;
            break;
        case ADDRESS_LOW:
            address_low = value;
            break;
        case ADDRESS_HIGH:
            address_high = value;
            break;
        case CONTROL:
            // Only the trigger code bears on the edge search. A change of the run nibble alone
            // leaves a waiting trigger and its known edge as they are.
            if ((value & 7) != (control & 7))
                retrigger([&] { control = value; });
            else
                control = value;
            break;
        case RANGE:
            // Range writes go through retrigger() because the coupling bits shift the level that
            // the CH1 and CH2 triggers compare with 0 V.
            if (value != range)
                retrigger([&] { range = value; });
            break;
        case START:
            phase = Phase::started;
            // The added 1 makes divider 0 the full 100 MS/s and rules out a division by zero;
            // 0xFFFF gives about 1526 samples per second.
            rate = BASE_RATE / (((divider_high << 8) | divider_low) + 1);
            edge_known = false;
            break;
        case TRIGGER: {
            double t = now();
            // Settling first decides what the strobe means: if the awaited edge has already
            // passed, the card is filling or full and the strobe does nothing.
            advance(t);
            if (phase == Phase::started) {
                phase = Phase::waiting;
                scan_from = t;
                edge_known = false;
                // With trigger code 7 this starts the fill within the same write, without waiting
                // for a read.
                advance(t);
            } else if (phase == Phase::waiting) {
                start_filling(t);  // software trigger
            }
            break;
        }
        default:
            break;
        }
    }

    void power_on();
};

// ---- settings ----

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Settings read alike in every locale: std::from_chars always takes "." as the
// point (strtod would follow the locale that QApplication sets from LANG).
bool parse_number(std::string_view text, double& out) {
    text = trim(text);
    // from_chars takes no "+"; one may stand before a number that has no sign.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    double v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up the whole text, so "1.5V" is refused. from_chars accepts "inf" and
    // "nan", hence the isfinite test. out is left untouched on failure.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// A variable set to the empty string counts as not set, so the default applies without a
// complaint.
const char* setting(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

uint16_t base_from_settings() {
    const char* text = setting("QUORVEX_SIM_BASE");
    if (!text)
        return DEFAULT_BASE;
    std::string_view s = trim(text);
    int radix = 10;
    // A bare "0x" is too short to count as hex; it is then read as decimal, stops at the x and is
    // refused.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        radix = 16;
        s.remove_prefix(2);
    }
    unsigned v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, radix);
    bool ok = !s.empty() && error == std::errc() && end == s.data() + s.size() && v >= 0x280 && v <= 0x2F8 &&
              v % 8 == 0;
    if (ok)
        return static_cast<uint16_t>(v);
    std::fprintf(stderr,
                 "quorvex: QUORVEX_SIM_BASE=\"%s\" cannot be read: use one of 0x280, 0x288, ..., 0x2F8 "
                 "(hex with 0x, or decimal 640 to 760 in steps of 8); using 0x280\n",
                 text);
    return DEFAULT_BASE;
}

Signal signal_from_settings(const char* name, const Signal& fallback, const char* fallback_text) {
    if (const char* text = setting(name)) {
        if (auto s = parse_signal(text))
            return *s;
        std::fprintf(stderr,
                     "quorvex: %s=\"%s\" cannot be read: use waveform,amplitude,frequency,offset with "
                     "waveform sine, square, triangle or dc, volts and Hz (e.g. %s); using %s\n",
                     name, text, fallback_text, fallback_text);
    }
    return fallback;
}

// Also drops a clock or signals set by a test, so those have to be set after reset() and not
// before.
void Card::power_on() {
    base = base_from_settings();
    signals[0] = signal_from_settings("QUORVEX_SIM_CH1", DEFAULT_CH1, DEFAULT_CH1_TEXT);
    signals[1] = signal_from_settings("QUORVEX_SIM_CH2", DEFAULT_CH2, DEFAULT_CH2_TEXT);
    clock = {};
    divider_low = divider_high = address_low = address_high = control = range = 0;
    phase = Phase::idle;
    rate = BASE_RATE;
    trigger_time = full_time = 0;
    edge_known = false;
    edge_time = NEVER;
    scan_from = 0;
    for (auto& m : memory)
        m.fill(128);
}

// Never destroyed: backends may outlive other static objects at exit.
Card* the_card = nullptr;

Card& card() {
    if (!the_card) {
        the_card = new Card;
        the_card->power_on();
    }
    return *the_card;
}

class SimBackend final : public Backend {
public:
    explicit SimBackend(Card& card) : card_(card) {}
    uint8_t in8(uint16_t port) override { return card_.read(port); }
    void out8(uint16_t port, uint8_t value) override { card_.write(port, value); }
    // The low byte comes from the lower port and is read first. A word read at base + 2 therefore
    // holds CH2 in its low byte and CH1 in its high byte.
    uint16_t in16(uint16_t port) override {
        uint8_t low = card_.read(port);
        return static_cast<uint16_t>(low | (card_.read(static_cast<uint16_t>(port + 1)) << 8));
    }
    // Low byte first, so a word written at base + 6 starts the card and then arms its trigger. The
    // other order would strobe the trigger before the start.
    void out16(uint16_t port, uint16_t value) override {
        card_.write(port, static_cast<uint8_t>(value));
        card_.write(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
    }

private:
    Card& card_;
};

}  // namespace

double volts(const Signal& s, double t) {
    double cycles = s.frequency * t;
    // floor, unlike truncation, keeps the phase between 0 and 1 for negative times as well.
    double p = cycles - std::floor(cycles);
    double w = 1;
    switch (s.waveform) {
    case Waveform::sine:
        w = std::sin(2 * PI * p);
        break;
    case Waveform::square:
        w = p < 0.5 ? 1 : -1;
        break;
    case Waveform::triangle:
        // Up from 0 to 1 at a quarter period, down through 0 at the half to -1 at three quarters,
        // then back up to 0.
        w = p < 0.25 ? 4 * p : (p < 0.75 ? 2 - 4 * p : 4 * p - 4);
        break;
    case Waveform::dc:
        break;
    }
    return s.offset + s.amplitude * w;
}

std::optional<Signal> parse_signal(std::string_view text) {
    std::string_view fields[4];
    int n = 0;
    while (true) {
        auto comma = text.find(',');
        // Four fields are stored and another follows, so the text has too many; checking before
        // the store also keeps fields within its bounds.
        if (n == 4)
            return std::nullopt;
        fields[n++] = trim(text.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (n != 4)
        return std::nullopt;
    Signal s;
    // Lower case by ASCII: tolower follows the locale (in Turkish, "I" is not "i").
    std::string name;
    for (char c : fields[0])
        name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (name == "sine")
        s.waveform = Waveform::sine;
    else if (name == "square")
        s.waveform = Waveform::square;
    else if (name == "triangle")
        s.waveform = Waveform::triangle;
    else if (name == "dc")
        s.waveform = Waveform::dc;
    else
        return std::nullopt;
    if (!parse_number(fields[1], s.amplitude) || !parse_number(fields[2], s.frequency) ||
        !parse_number(fields[3], s.offset))
        return std::nullopt;
    // A negative amplitude is accepted and inverts the waveform, while a negative frequency is
    // refused. Frequency 0 is allowed and gives a signal that never triggers.
    if (std::fabs(s.amplitude) > MAX_VOLTS || std::fabs(s.offset) > MAX_VOLTS || s.frequency < 0 ||
        s.frequency > MAX_FREQUENCY)
        return std::nullopt;
    return s;
}

void reset() {
    // The existing object is reset in place and not replaced, because every SimBackend holds a
    // reference to it.
    if (the_card)
        the_card->power_on();
    else
        card();  // powers on as it is made
}

// Times already stored in the card are not converted to the new clock, so change clocks before
// starting a capture.
void set_clock(std::function<double()> clock) { card().clock = std::move(clock); }

void set_base(uint16_t base) { card().base = base; }
uint16_t base() { return card().base; }

void set_signal(int channel, const Signal& signal) {
    if (channel != 1 && channel != 2)
        return;
    Card& c = card();
    // Goes through retrigger() so that a waiting card first settles any edge of the old signal,
    // then looks for one in the new.
    c.retrigger([&] { c.signals[channel - 1] = signal; });
}

Signal signal(int channel) { return card().signals[channel == 2 ? 1 : 0]; }

}  // namespace ioport::sim

namespace ioport {

// Each call makes a new adapter over the same card, so registers and capture carry over when one
// backend replaces another.
std::unique_ptr<Backend> make_sim_backend() { return std::make_unique<sim::SimBackend>(sim::card()); }

}  // namespace ioport
