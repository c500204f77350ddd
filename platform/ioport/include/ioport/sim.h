// The simulated Quorvex 220: one card per process, the backend behind QUORVEX_PORTS=sim.
//
// It answers at one base address (QUORVEX_SIM_BASE, default 0x280; one of 0x280, 0x288,
// ..., 0x2F8, written in hex as 0x2A0 or in decimal as 672). Other ports of the window act
// as an empty slot: reads answer 0xFF, writes are ignored.
//
// Registers (offset from the base):
//   write +0/+1  clock divider low/high byte: 100 MS/s / (divider + 1), latched at start
//   write +2/+3  sample-memory address bits 0-7 / bits 8-14 (bit 7 of +3: memory output)
//   write +4     control: bits 4-7 the run nibble (0 running, else stopped), bits 0-2 the
//                trigger code: 2 CH1 rising, 0 CH1 falling, 3 CH2 rising, 1 CH2 falling,
//                5 EXT rising, 4 EXT falling, 7 at once, 6 only by a software trigger.
//                0xFF is the probe setting: +1 then reads back the byte written to +3.
//   write +5     input range: bits 0-2 CH1 range code, bit 3 CH1 DC (1) / AC (0), bits 4-6
//                and bit 7 the same for CH2. Codes 0,1,2,3,5,6,7 are 50 mV, 0.1, 0.2, 0.5,
//                1, 2, 5 V per division (code 4 acts as 5).
//   write +6     start strobe: clears the trigger, starts sampling
//   write +7     trigger strobe: the first after a start arms the trigger with the current
//                code; one while the card already waits for its trigger forces it
//   read  +0     trigger status: 0x00 while started and waiting for the trigger, else 0x80
//   read  +1     capture progress: 0 until triggered, 0..120 while the 32768 samples per
//                channel fill, 0xFF when full
//   read  +3/+2  CH1/CH2 data: while stopped with bit 7 of +3 set, the sample memory at the
//                set address; otherwise the live sample now
//
// The analogue front end: 128 is 0 V, 32 codes a division, codes clip to 0..255 (rounded
// to nearest). AC coupling removes the signal's DC part. The edge triggers compare the
// coupled channel with 0 V; EXT is CH1's input signal as it arrives (before range and
// coupling), compared with 0 V. After the trigger, memory address a holds the sample
// taken a sample periods after the trigger instant. Nothing is computed ahead: captures
// and live samples follow from the signals and the clock when they are read.
//
// Input signals (QUORVEX_SIM_CH1, QUORVEX_SIM_CH2): "waveform,amplitude,frequency,offset"
// with waveform sine, square, triangle or dc, amplitude (peak) in volts, frequency in Hz
// and the DC offset in volts; v(t) = offset + amplitude * w(frequency * t), w of period 1
// between -1 and 1 (dc: w = 1). Defaults: CH1 "sine,1.5,0.05,0", CH2 "triangle,2.5,0.02,0".
// Numbers take "." as their point whatever the locale; the waveform is matched in any case.
// A setting that cannot be read is reported on stderr by name and its default used.
//
// Test use:
//   double now = 0;
//   ioport::sim::reset();                                 // power-on state
//   ioport::sim::set_clock([&] { return now; });          // seconds
//   ioport::sim::set_signal(1, {ioport::sim::Waveform::sine, 1.0, 1000.0, 0.0});
//   auto previous = ioport::set_backend(ioport::make_sim_backend());
#ifndef IOPORT_SIM_H
#define IOPORT_SIM_H

#include <functional>
#include <optional>
#include <string_view>

#include "ioport/ioport.h"

namespace ioport::sim {

enum class Waveform { sine, square, triangle, dc };

struct Signal {
    Waveform waveform = Waveform::sine;
    double amplitude = 0;  // volts, peak
    double frequency = 0;  // Hz
    double offset = 0;     // volts
};

constexpr uint16_t DEFAULT_BASE = 0x280;
constexpr int MEMORY_SAMPLES = 32768;

// Power-on state: registers cleared, no capture, memory at mid-scale, the real clock, and
// the base and both signals read again from their settings.
IOPORT_API void reset();

// The clock in seconds; an empty function restores real (steady) time.
IOPORT_API void set_clock(std::function<double()> clock);

IOPORT_API void set_base(uint16_t base);
IOPORT_API uint16_t base();

// channel 1 or 2; other channels are ignored.
IOPORT_API void set_signal(int channel, const Signal& signal);
IOPORT_API Signal signal(int channel);

// The signal's voltage at time t (before range and coupling).
IOPORT_API double volts(const Signal& signal, double t);

// "waveform,amplitude,frequency,offset"; nullopt when the text cannot be read.
IOPORT_API std::optional<Signal> parse_signal(std::string_view text);

}  // namespace ioport::sim

#endif
