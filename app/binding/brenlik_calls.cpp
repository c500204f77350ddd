/*
 * Forwards each library call to a function pointer found at run time, which an override can
 * replace. One macro table lists the routines and is expanded four times, into function types,
 * indices, slots and the public functions, so all four stay in the same order. A call goes through
 * resolve, which takes the slot's override if there is one, else the cached binding, else loads
 * the library and looks the name up. The handle, file name and bindings are shared by all routines
 * and kept until set_library_path_for_tests drops them. A failed load or lookup ends the program
 * in fail, so no caller has to handle an unbound routine.
 */
#include "binding/brenlik_calls.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace vantelo::brenlik {

// Every routine of the library: result, name, parameters, arguments.
#define BRENLIK_ROUTINES(X)                                                                                     \
    X(int32_t, ListBox, (int32_t mode, int32_t port, int32_t value), (mode, port, value))                       \
    X(int16_t, port_init, (int32_t base, const card_setting* setting), (base, setting))                         \
    X(int32_t, port_found, (int32_t base, int32_t value), (base, value))                                        \
    X(int16_t, scroll_mode_port_init, (int32_t base, const card_setting* setting), (base, setting))             \
    X(int16_t, scroll_mode_data_in_ch1, (int32_t base), (base))                                                 \
    X(int16_t, scroll_mode_data_in_ch2, (int32_t base), (base))                                                 \
    X(int16_t, scroll_mode_scroll, (int16_t* buffer, int32_t value), (buffer, value))                           \
    X(int16_t, capture_start, (int32_t base, const card_setting* setting), (base, setting))                     \
    X(int16_t, capture_start_soft_tri, (int32_t base, const card_setting* setting), (base, setting))            \
    X(int16_t, capture_succ_chk, (int32_t base), (base))                                                        \
    X(int16_t, capture_hold_chk, (int32_t base), (base))                                                        \
    X(int16_t, capture_load, (int32_t base, int16_t* ch1, int16_t* ch2), (base, ch1, ch2))                      \
    X(int16_t, data_in_gnd, (int32_t value, int16_t* buffer), (value, buffer))                                  \
    X(int16_t, data_add_va, (int32_t position, int16_t* buffer), (position, buffer))                            \
    X(int16_t, graph_add, (int16_t* sum, const int16_t* a, const int16_t* b), (sum, a, b))                      \
    X(int16_t, graph_copy, (const card_setting* setting, int16_t* destination, const int16_t* source),          \
      (setting, destination, source))                                                                           \
    X(int16_t, graph_copy_stposi, (const card_setting* setting, int16_t* destination, const int16_t* source),   \
      (setting, destination, source))                                                                           \
    X(int32_t, triger_find,                                                                                     \
      (int32_t pre, int32_t slope, int32_t level, int16_t* destination, const int16_t* source),                 \
      (pre, slope, level, destination, source))                                                                 \
    X(int16_t, triger_copy, (int32_t pre, int32_t index, int16_t* destination, const int16_t* source),          \
      (pre, index, destination, source))                                                                        \
    X(int16_t, graph_soft_filt, (int32_t ignored, int16_t* destination, const int16_t* source),                 \
      (ignored, destination, source))                                                                           \
    X(int32_t, capture_fill_chk, (int16_t* cells, const int16_t* source), (cells, source))                      \
    X(int32_t, capture_volt_chk, (int16_t* cells, const int16_t* source), (cells, source))                      \
    X(int16_t, graph_gride, (int32_t hdc, const graph_area* area), (hdc, area))                                 \
    X(int16_t, graph_gride_1,                                                                                   \
      (int32_t hdc, const graph_area* area, int32_t ch1_position, int32_t ch2_position, int32_t channel_mask,   \
       int32_t pre),                                                                                            \
      (hdc, area, ch1_position, ch2_position, channel_mask, pre))                                               \
    X(int16_t, graph_gride_2,                                                                                   \
      (int32_t hdc, const graph_area* area, int32_t ch1_position, int32_t ch2_position, int32_t channel_mask,   \
       int32_t pre),                                                                                            \
      (hdc, area, ch1_position, ch2_position, channel_mask, pre))                                               \
    X(int16_t, graph_sin,                                                                                       \
      (int32_t hdc, const graph_area* area, const card_setting* setting, const int16_t* buffer, int32_t colour), \
      (hdc, area, setting, buffer, colour))                                                                     \
    X(int16_t, graph_sin_x_y,                                                                                   \
      (int32_t hdc, const graph_area* area, const card_setting* setting, const int16_t* x_buffer,               \
       const int16_t* y_buffer),                                                                                \
      (hdc, area, setting, x_buffer, y_buffer))                                                                 \
    X(int16_t, graph_cls, (int32_t hdc, int32_t width, int32_t height, const int16_t* buffer),                  \
      (hdc, width, height, buffer))                                                                             \
    X(int16_t, graph_knob, (int32_t hdc, const knob_area* area, int32_t value), (hdc, area, value))             \
    X(int32_t, graph_knob_get_angel, (int32_t x, int32_t y, const knob_area* area), (x, y, area))               \
    X(int32_t, print_open, (), ())                                                                              \
    X(int16_t, printmypage, (int32_t hdc), (hdc))                                                               \
    X(int32_t, get_print_width, (int32_t hdc), (hdc))                                                           \
    X(int32_t, get_print_height, (int32_t hdc), (hdc))                                                          \
    X(int16_t, pr_cursor_draw, (int32_t hdc, const graph_area* area, int32_t x1, int32_t y1, int32_t x2, int32_t y2), \
      (hdc, area, x1, y1, x2, y2))                                                                              \
    X(int16_t, print_close, (int32_t hdc), (hdc))

namespace {

// The public functions cast to these types and nothing compares them with the library, so each
// table row has to match the signature the library really exports.
#define BRENLIK_TYPE(ret, name, params, args) using name##_fn = ret params;
BRENLIK_ROUTINES(BRENLIK_TYPE)
#undef BRENLIK_TYPE

enum Routine : int {
// Each enumerator is its row's position in the table, which makes it the index into slots:
// routine_ListBox is 0, routine_port_init is 1, and routine_count, coming last, is the array size.
#define BRENLIK_ENUM(ret, name, params, args) routine_##name,
    BRENLIK_ROUTINES(BRENLIK_ENUM)
#undef BRENLIK_ENUM
        routine_count
};

struct Slot {
    // Used both as the symbol for dlsym and as the key for overrides, so it must be the exported
    // name exactly.
    const char* name;
    // Needed only to check an override, since a void* no longer carries the function's type.
    const std::type_info* type;
    void* bound;     // the library's routine, once bound
    void* override;  // a test's replacement, used in its place
};

Slot slots[routine_count] = {
#define BRENLIK_SLOT(ret, name, params, args) {#name, &typeid(name##_fn), nullptr, nullptr},
    BRENLIK_ROUTINES(BRENLIK_SLOT)
#undef BRENLIK_SLOT
};

// Set only after dlopen has succeeded, together with library_file, so a non-null handle means the
// file name is valid too.
void* library = nullptr;
std::string library_file;
// Empty means the normal search; otherwise this is the only file tried.
std::string test_path;
LoadFailureHandler failure_handler;

// Does not return even when the handler does, which lets load_library and resolve carry on below
// it without testing for null again.
[[noreturn]] void fail(const std::string& file, const std::string& reason) {
    if (failure_handler) {
        failure_handler(file, reason);
    } else {
        std::fprintf(stderr, "vantelo: cannot load %s: %s\n", file.c_str(), reason.c_str());
    }
    std::exit(EXIT_FAILURE);
}

std::string dl_reason() {
    // dlerror clears the pending error as it returns it, so it is called once and the result kept.
    // It can be null, which std::string must not be built from.
    const char* e = dlerror();
    return e ? e : "unknown error";
}

std::string program_folder() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // An empty result makes load_library skip both folder candidates and use the bare file name.
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

void* load_library() {
    if (library) return library;
    std::string file;
    if (!test_path.empty()) {
        file = test_path;
    } else {
        // The first candidate that exists is the one loaded: when it exists
        // but cannot be loaded, its reason is the one worth showing.
        file = LIBRARY_FILE;
        // For a program in /opt/v/bin the candidates are /opt/v/bin/libbrenlik.so, then
        // /opt/v/bin/../lib/libbrenlik.so. If neither exists, file keeps the bare name, and a name
        // without a slash makes dlopen search the system's path.
        std::string folder = program_folder();
        if (!folder.empty()) {
            for (const std::string& candidate :
                 {folder + "/" + LIBRARY_FILE, folder + "/../lib/" + LIBRARY_FILE}) {
                if (::access(candidate.c_str(), F_OK) == 0) {
                    file = candidate;
                    break;
                }
            }
        }
    }
    // Clears any older error, so that the reason reported below belongs to this dlopen.
    dlerror();
    // RTLD_NOW resolves the library's own undefined symbols at once, so a missing dependency fails
    // here with a reason instead of in the middle of a later call. RTLD_LOCAL keeps its symbols
    // from being offered to libraries loaded afterwards.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) fail(file, dl_reason());
    library = handle;
    library_file = file;
    return library;
}

void* resolve(Slot& slot) {
    // Tested before anything else, so an overridden routine works with no library present and a
    // binding made earlier stays untouched underneath.
    if (slot.override) return slot.override;
    if (!slot.bound) {
        void* handle = load_library();
        dlerror();
        void* fn = dlsym(handle, slot.name);
        // The library did load at this point, so the file reported is the loaded one and the
        // reason names the missing symbol. A null address counts as missing, because it could not
        // be called.
        if (!fn) fail(library_file, dl_reason());
        // Later calls skip dlsym and cost only the two pointer tests.
        slot.bound = fn;
    }
    return slot.bound;
}

}  // namespace

// Defines the function the header declares by passing its own arguments on to the resolved
// pointer. A new routine therefore needs a table row and a header declaration with the same result
// and parameters.
#define BRENLIK_CALL(ret, name, params, args) \
    ret name params { return reinterpret_cast<name##_fn*>(resolve(slots[routine_##name])) args; }
BRENLIK_ROUTINES(BRENLIK_CALL)
#undef BRENLIK_CALL

void set_load_failure_handler(LoadFailureHandler handler) { failure_handler = std::move(handler); }

std::string loaded_library_file() { return library_file; }

void set_library_path_for_tests(std::string path) {
    test_path = std::move(path);
    library = nullptr;
    library_file.clear();
    // Old addresses point into the previous library, so they must go along with the handle.
    // Overrides are kept and still take precedence after the switch.
    for (Slot& s : slots) s.bound = nullptr;
}

bool override_routine_untyped(std::string_view name, void* fn, const std::type_info& type) {
    for (Slot& s : slots) {
        if (name == s.name) {
            // The exact function type is compared before anything is written, so a mismatch leaves
            // an earlier override in force. A difference such as int16_t* against const int16_t*
            // is enough to be refused.
            if (type != *s.type) return false;
            // A null fn of the right type removes the override of this one routine, because
            // resolve then falls through to the library.
            s.override = fn;
            return true;
        }
    }
    return false;
}

void reset_overrides() {
    // Bindings are left alone, so a routine bound before it was overridden goes straight back to
    // its library address, and the others are looked up at their next call.
    for (Slot& s : slots) s.override = nullptr;
}

}  // namespace vantelo::brenlik
