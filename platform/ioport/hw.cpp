// The kernel's port access: ioperm for the card's window, then inb/outb/inw/outw.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "backends.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
// Opens direct access to the port window and returns a backend that passes each call straight to
// the CPU's port instructions. When ioperm refuses, the error code, helped by the kernel's
// lockdown setting, is turned into one sentence for the caller and the result is null. Machines
// other than x86 take only that failure path.
#define IOPORT_HAVE_PORT_IO 1
#endif

namespace ioport {

namespace {

const char* const PREFIX = "QUORVEX_PORTS=hw: cannot reach the card's ports: ";
const char* const SUFFIX = ". Running with no card.";

#ifdef IOPORT_HAVE_PORT_IO
// ioperm grants only the window, to the calling thread; an instruction on a port outside the grant
// faults the process, so callers check the port first.
class Hardware final : public Backend {
public:
    uint8_t in8(uint16_t port) override { return inb(port); }
    void out8(uint16_t port, uint8_t value) override { outb(value, port); }
    uint16_t in16(uint16_t port) override { return inw(port); }
    void out16(uint16_t port, uint16_t value) override { outw(value, port); }
};

// The kernel's lockdown mode ("integrity" or "confidentiality"), or "" when not locked.
std::string lockdown_mode() {
    std::ifstream in("/sys/kernel/security/lockdown");
    std::string text;
    std::getline(in, text);
    // The active mode is the bracketed word: "none [integrity] confidentiality" gives "integrity".
    // An unreadable file leaves text empty and ends as "".
    auto open = text.find('[');
    auto close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return "";
    std::string mode = text.substr(open + 1, close - open - 1);
    return mode == "none" ? "" : mode;
}
#endif

}  // namespace

std::unique_ptr<Backend> open_hw_backend(std::string& problem) {
#ifdef IOPORT_HAVE_PORT_IO
    if (ioperm(WINDOW_FIRST, WINDOW_SIZE, 1) == 0)
        return std::make_unique<Hardware>();
    // Saved at once, because reading the lockdown file may change errno.
    int err = errno;
    std::string why;
    if (err == EPERM) {
        std::string mode = lockdown_mode();
        if (!mode.empty())
            why = "the kernel is locked down (" + mode + ") and forbids direct port access";
        else
            why = "this process may not use I/O ports; run it as root or give it cap_sys_rawio";
    } else if (err == ENOSYS) {
        why = "this kernel has no I/O port access";
    } else {
        why = std::string("the kernel refused port access (") + std::strerror(err) + ")";
    }
    problem = PREFIX + why + SUFFIX;
#else
    problem = std::string(PREFIX) + "direct port access exists only on x86 machines" + SUFFIX;
#endif
    return nullptr;
}

}  // namespace ioport
