// A stand-in for libbrenlik that holds only two of its routines, so tests can
// show that each routine is bound at its own first call and that a missing
// one is reported by name.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t port_found(int32_t base, int32_t value) {
    return base + value;
}

extern "C" __attribute__((visibility("default"))) int16_t capture_succ_chk(int32_t) { return 42; }
