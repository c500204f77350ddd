// Byte and word access to the PC's I/O port space.
//
// Every access goes through in8/out8/in16/out16. They reach a backend chosen by the
// setting QUORVEX_PORTS on first use:
//   sim  (default)  the simulated card, in this process (ioport/sim.h)
//   hw              the kernel's port access (ioperm, inb/outb/inw/outw); x86 Linux only,
//                   root or cap_sys_rawio. When it cannot be opened the reason is printed
//                   once to stderr, kept in backend_problem(), and the process runs with no
//                   card: reads answer 0xFF, writes go nowhere.
//
// Only ports 0x280..0x2FF (the card's sixteen possible windows) are reachable, whatever
// the backend: a write elsewhere is dropped and a read answers 0xFF (0xFFFF for a word).
// A word access covers two ports and is reachable only when both are.
//
// With QUORVEX_PORT_LOG=<file> every access the caller makes, dropped ones included, is
// appended to the file as one line: "W8 0285 55", "R8 0283 80", "W16 0280 2345",
// "R16 0280 FFFF" (direction and width, port in four hex digits, the value as the caller
// wrote or received it; upper case). Lines are written as they happen. When a line cannot
// be written (a full disk, a file size limit, a FIFO whose reader is gone or does not take
// it at once) stderr names the file and the reason once, and logging stops; no log write
// raises SIGPIPE or SIGXFSZ. A FIFO is never waited for: without a reader it is not opened.
//
// Not thread-safe: one thread uses the ports, as the card's register sequences require.
#ifndef IOPORT_IOPORT_H
#define IOPORT_IOPORT_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#define IOPORT_API __attribute__((visibility("default")))

namespace ioport {

constexpr uint16_t WINDOW_FIRST = 0x280;
constexpr uint16_t WINDOW_SIZE = 0x80;  // 0x280..0x2FF

// What a backend does with an access that passed the window check.
class IOPORT_API Backend {
public:
    virtual ~Backend();
    virtual uint8_t in8(uint16_t port) = 0;
    virtual void out8(uint16_t port, uint8_t value) = 0;
    virtual uint16_t in16(uint16_t port) = 0;
    virtual void out16(uint16_t port, uint16_t value) = 0;
};

inline bool byte_reachable(uint16_t port) {
    return static_cast<uint16_t>(port - WINDOW_FIRST) < WINDOW_SIZE;
}
inline bool word_reachable(uint16_t port) {
    return static_cast<uint16_t>(port - WINDOW_FIRST) < WINDOW_SIZE - 1;
}

namespace detail {
// The backend when the fast path may be taken (initialised, no log); null otherwise.
extern IOPORT_API Backend* fast_backend;
IOPORT_API uint8_t in8_slow(uint16_t port);
IOPORT_API void out8_slow(uint16_t port, uint8_t value);
IOPORT_API uint16_t in16_slow(uint16_t port);
IOPORT_API void out16_slow(uint16_t port, uint16_t value);
}  // namespace detail

inline uint8_t in8(uint16_t port) {
    Backend* b = detail::fast_backend;
    if (b && byte_reachable(port)) [[likely]]
        return b->in8(port);
    return detail::in8_slow(port);
}
inline void out8(uint16_t port, uint8_t value) {
    Backend* b = detail::fast_backend;
    if (b && byte_reachable(port)) [[likely]]
        return b->out8(port, value);
    detail::out8_slow(port, value);
}
inline uint16_t in16(uint16_t port) {
    Backend* b = detail::fast_backend;
    if (b && word_reachable(port)) [[likely]]
        return b->in16(port);
    return detail::in16_slow(port);
}
inline void out16(uint16_t port, uint16_t value) {
    Backend* b = detail::fast_backend;
    if (b && word_reachable(port)) [[likely]]
        return b->out16(port, value);
    detail::out16_slow(port, value);
}

// Why the real card's ports, asked for with QUORVEX_PORTS=hw, could not be opened; ""
// when they could or another backend was asked for. A QUORVEX_PORTS value that is not
// known is reported on stderr only. Chooses the backend first if nothing has used the
// ports yet.
IOPORT_API std::string backend_problem();

// Chooses the backend again from QUORVEX_PORTS, as at first use, in place of the one in
// use (tests).
IOPORT_API void choose_backend_again();

// The backend that a QUORVEX_PORTS value names: "" or "sim" the simulated card, "hw" the
// kernel's ports, or no card when they cannot be opened; any other value the simulated
// card. problem receives a plain sentence when the value could not be followed.
IOPORT_API std::unique_ptr<Backend> make_backend(std::string_view choice, std::string& problem);

// Replaces the backend (tests: a recording backend, or a fresh simulated card) and returns
// the one in use before. Chooses the configured backend first if none was chosen yet, so
// the previous one is never null. Passing null installs "no card".
IOPORT_API std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> backend);

// Backends, for set_backend.
IOPORT_API std::unique_ptr<Backend> make_sim_backend();     // the process's simulated card
IOPORT_API std::unique_ptr<Backend> make_no_card_backend(); // reads 0xFF, writes nowhere

// Starts logging to the file (appending), or stops when path is empty. Returns false,
// with logging off, when the file cannot be opened. QUORVEX_PORT_LOG does the same at
// first use.
IOPORT_API bool set_log_file(const std::string& path);

// One line of the port log, without its newline: log_line(true, false, 0x285, 0x55) is
// "W8 0285 55".
IOPORT_API std::string log_line(bool write, bool word, uint16_t port, uint16_t value);

}  // namespace ioport

#endif
