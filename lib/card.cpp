// The card's registers: generic port access, set-up, scroll-mode samples, capture
// strobes and tests, sample-memory read-out and the presence probe.
#include "brenlik.h"

#include "ioport/ioport.h"

namespace {

// Register offsets from the card's base address.
enum : uint16_t {
    DIVIDER_LOW = 0,    // write
    DIVIDER_HIGH = 1,   // write
    ADDRESS_LOW = 2,    // write
    ADDRESS_HIGH = 3,   // write
    ACQ_CONTROL = 4,    // write
    INPUT_RANGE = 5,    // write
    START_STROBE = 6,   // write
    TRIGGER_STROBE = 7, // write
    // Offsets 0 to 3 mean something else when read: a write to offset 1 sets the divider's high
    // byte, a read from it returns the capture progress. What was written there cannot be read
    // back.
    TRIGGER_STATUS = 0, // read
    CAPTURE_PROGRESS = 1,
    CH2_DATA = 2,
    CH1_DATA = 3,
};

// Adds in unsigned arithmetic and keeps 16 bits, so a base that was sign-extended from 16 bits
// still gives the right port: -256 with offset 3 is 0xFF03.
inline uint16_t reg(int32_t base, uint16_t offset) {
    return static_cast<uint16_t>(static_cast<uint32_t>(base) + offset);
}

inline void put(int32_t base, uint16_t offset, uint32_t value) {
    ioport::out8(reg(base, offset), static_cast<uint8_t>(value));
}

inline uint8_t get(int32_t base, uint16_t offset) { return ioport::in8(reg(base, offset)); }

// Range code of a range index: indices from 4 on (unsigned) skip code 4.
inline uint32_t range_code(int16_t index) {
    uint32_t x = static_cast<uint16_t>(index);
    return x < 4 ? x : x + 1;
}

// CH2 takes the high four bits and CH1 the low four, each as coupling bit then three range bits.
// CH2 coupling 1 with index 4 (code 5) and CH1 coupling 0 with index 3 give 0xD3. Nothing is
// masked, so couplings must be 0 or 1 and indices at most 6, or they spill into neighbouring bits.
uint8_t range_byte(const card_setting* s) {
    uint32_t byte = (static_cast<uint32_t>(static_cast<uint16_t>(s->ch2_coupling)) << 7) |
                    (range_code(s->ch2_range) << 4) |
                    (static_cast<uint32_t>(static_cast<uint16_t>(s->ch1_coupling)) << 3) |
                    range_code(s->ch1_range);
    return static_cast<uint8_t>(byte);
}

// The parts are ORed, so a bit set in trig_code stays set whatever the other fields say. Code 7
// with divider 99 gives 0x0F when run_flag is 1, otherwise 0xDF.
uint8_t control_byte(const card_setting* s) {
    uint32_t byte = (s->run_flag == 1 ? 0x00 : 0xD0) | (s->clock_divider != 0 ? 0x08 : 0x00) |
                    (static_cast<uint16_t>(s->trig_code) & 0xFF);
    return static_cast<uint8_t>(byte);
}

}  // namespace

extern "C" {

// Modes 1 and 2 write and read a byte, 3 and 4 a 16-bit word. A write returns the value as cut to
// size: 0x1FF in mode 1 writes and returns 0xFF. An unknown mode touches no port and returns -1.
int32_t ListBox(int32_t mode, int32_t port, int32_t value) {
    uint16_t p = static_cast<uint16_t>(port);
    switch (mode) {
    case 1: {
        uint8_t b = static_cast<uint8_t>(value);
        ioport::out8(p, b);
        return b;
    }
    case 2:
        return ioport::in8(p);
    case 3: {
        uint16_t w = static_cast<uint16_t>(value);
        ioport::out16(p, w);
        return w;
    }
    case 4:
        return ioport::in16(p);
    default:
        return -1;
    }
}

int16_t port_init(int32_t base, const card_setting* setting) {
    uint16_t divider = static_cast<uint16_t>(setting->clock_divider);
    put(base, INPUT_RANGE, range_byte(setting));
    put(base, DIVIDER_LOW, divider & 0xFF);
    put(base, DIVIDER_HIGH, divider >> 8);
    put(base, ADDRESS_LOW, 0xF0);
    put(base, ADDRESS_HIGH, 0xFF);
    // Range and divider are already loaded when the control byte is written, and the address is
    // set to 0xFFF0 on both sides of it.
    put(base, ACQ_CONTROL, control_byte(setting));
    put(base, ADDRESS_LOW, 0xF0);
    put(base, ADDRESS_HIGH, 0xFF);
    return 255;
}

// Writes a byte to the high address register and expects it back from the progress register. value
// must be 0 to 255, since the full 16 bits are compared with one byte. The probe overwrites the
// control register, so port_init has to follow before a capture.
int32_t port_found(int32_t base, int32_t value) {
    put(base, ACQ_CONTROL, 0xFF);
    put(base, ADDRESS_HIGH, static_cast<uint32_t>(value) & 0xFF);
    uint16_t answer = get(base, CAPTURE_PROGRESS);
    return answer == static_cast<uint16_t>(value) ? 1 : 0;
}

// Takes only ranges and couplings from the setting; the divider is fixed at 0x0110 and the control
// byte at 0x0F.
int16_t scroll_mode_port_init(int32_t base, const card_setting* setting) {
    put(base, INPUT_RANGE, range_byte(setting));
    put(base, DIVIDER_LOW, 0x10);
    put(base, DIVIDER_HIGH, 0x01);
    put(base, ADDRESS_LOW, 0xF0);
    put(base, ADDRESS_HIGH, 0xFF);
    put(base, ACQ_CONTROL, 0x0F);
    return 15;
}

int16_t scroll_mode_data_in_ch1(int32_t base) { return get(base, CH1_DATA); }

int16_t scroll_mode_data_in_ch2(int32_t base) { return get(base, CH2_DATA); }

int16_t capture_start(int32_t base, const card_setting*) {
    put(base, START_STROBE, 0);
    put(base, TRIGGER_STROBE, 0);
    return 0;
}

// Does only the second strobe of capture_start, without touching the start register.
int16_t capture_start_soft_tri(int32_t base, const card_setting*) {
    put(base, TRIGGER_STROBE, 0);
    return 0;
}

int16_t capture_succ_chk(int32_t base) {
    if (get(base, CAPTURE_PROGRESS) > 120) {
        // A successful test also changes the card's address, so this is not a pure read.
        put(base, ADDRESS_HIGH, 0x80);
        return 1;
    }
    return 0;
}

int16_t capture_hold_chk(int32_t base) { return get(base, TRIGGER_STATUS) < 0x80 ? 1 : 0; }

int16_t capture_load(int32_t base, int16_t* ch1, int16_t* ch2) {
    const uint16_t address_low = reg(base, ADDRESS_LOW);
    const uint16_t address_high = reg(base, ADDRESS_HIGH);
    const uint16_t ch1_data = reg(base, CH1_DATA);
    const uint16_t ch2_data = reg(base, CH2_DATA);
    // Address 2 lands in element 0 and 0x7FFF in element 32765, so each buffer needs at least
    // 32766 elements.
    for (uint32_t a = 2; a <= 0x7FFF; ++a) {
        ioport::out8(address_low, static_cast<uint8_t>(a & 0xFF));
        // The top bit is set on each address: 0x1234 goes out as 0x34, then 0x92. Both halves must
        // be written before the data reads, which return the samples at that address.
        ioport::out8(address_high, static_cast<uint8_t>((a >> 8) | 0x80));
        ch1[a - 2] = ioport::in8(ch1_data);
        ch2[a - 2] = ioport::in8(ch2_data);
    }
    return 1;
}

}  // extern "C"
