// The program's calls into libbrenlik, bound at run time.
//
// The program does not link the library. The first call of any routine loads
// libbrenlik.so with dlopen, looking beside the program (the folder of
// /proc/self/exe), then in its ../lib, then on the system's search path; each
// routine is bound with dlsym by its exported name at its own first call.
// When the library cannot be loaded, or a routine is missing from it, the
// load-failure handler is told the file and the reason (dlerror's text) and
// the program then exits with status 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "brenlik.h"

namespace vantelo::brenlik {

// The library's file name.
inline constexpr const char* LIBRARY_FILE = "libbrenlik.so";

// ---- The library's routines, with its names and argument lists ------------
int32_t ListBox(int32_t mode, int32_t port, int32_t value);

int16_t port_init(int32_t base, const card_setting* setting);
int32_t port_found(int32_t base, int32_t value);

int16_t scroll_mode_port_init(int32_t base, const card_setting* setting);
int16_t scroll_mode_data_in_ch1(int32_t base);
int16_t scroll_mode_data_in_ch2(int32_t base);
int16_t scroll_mode_scroll(int16_t* buffer, int32_t value);

int16_t capture_start(int32_t base, const card_setting* setting);
int16_t capture_start_soft_tri(int32_t base, const card_setting* setting);
int16_t capture_succ_chk(int32_t base);
int16_t capture_hold_chk(int32_t base);
int16_t capture_load(int32_t base, int16_t* ch1, int16_t* ch2);

int16_t data_in_gnd(int32_t value, int16_t* buffer);
int16_t data_add_va(int32_t position, int16_t* buffer);
int16_t graph_add(int16_t* sum, const int16_t* a, const int16_t* b);
int16_t graph_copy(const card_setting* setting, int16_t* destination, const int16_t* source);
int16_t graph_copy_stposi(const card_setting* setting, int16_t* destination, const int16_t* source);

int32_t triger_find(int32_t pre, int32_t slope, int32_t level, int16_t* destination, const int16_t* source);
int16_t triger_copy(int32_t pre, int32_t index, int16_t* destination, const int16_t* source);
int16_t graph_soft_filt(int32_t ignored, int16_t* destination, const int16_t* source);
int32_t capture_fill_chk(int16_t* cells, const int16_t* source);
int32_t capture_volt_chk(int16_t* cells, const int16_t* source);

int16_t graph_gride(int32_t hdc, const graph_area* area);
int16_t graph_gride_1(int32_t hdc, const graph_area* area, int32_t ch1_position, int32_t ch2_position,
                      int32_t channel_mask, int32_t pre);
int16_t graph_gride_2(int32_t hdc, const graph_area* area, int32_t ch1_position, int32_t ch2_position,
                      int32_t channel_mask, int32_t pre);
int16_t graph_sin(int32_t hdc, const graph_area* area, const card_setting* setting, const int16_t* buffer,
                  int32_t colour);
int16_t graph_sin_x_y(int32_t hdc, const graph_area* area, const card_setting* setting, const int16_t* x_buffer,
                      const int16_t* y_buffer);
int16_t graph_cls(int32_t hdc, int32_t width, int32_t height, const int16_t* buffer);

int16_t graph_knob(int32_t hdc, const knob_area* area, int32_t value);
int32_t graph_knob_get_angel(int32_t x, int32_t y, const knob_area* area);

int32_t print_open();
int16_t printmypage(int32_t hdc);
int32_t get_print_width(int32_t hdc);
int32_t get_print_height(int32_t hdc);
int16_t pr_cursor_draw(int32_t hdc, const graph_area* area, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int16_t print_close(int32_t hdc);

// ---- Failure ----------------------------------------------------------------
// Told the file looked for (or the file loaded, when a routine is missing
// from it) and the reason; the program exits with status 1 after it returns.
using LoadFailureHandler = std::function<void(const std::string& file, const std::string& reason)>;

// Installs the handler (the windows show a message box); an empty one puts
// back the default, which prints "vantelo: cannot load <file>: <reason>" to
// stderr.
void set_load_failure_handler(LoadFailureHandler handler);

// The file the library was loaded from; empty before the first call.
std::string loaded_library_file();

// ---- Test hooks ------------------------------------------------------------
// Loads path (a file name or path, as dlopen takes it) instead of searching;
// an empty path searches again. Forgets every binding made so far, so the
// next call loads anew (libraries already loaded stay in memory).
void set_library_path_for_tests(std::string path);

// Replaces one routine, by its exported name, with fn, which must have the
// routine's exact type (for instance a capture-less lambda with +). Calls go
// to fn from then on, whether or not the routine was bound already; the
// library is not loaded for them. Returns false, changing nothing, for an
// unknown name or a function of another type.
bool override_routine_untyped(std::string_view name, void* fn, const std::type_info& type);

template <class Fn>
bool override_routine(std::string_view name, Fn* fn) {
    return override_routine_untyped(name, reinterpret_cast<void*>(fn), typeid(Fn));
}

// Undoes every override_routine.
void reset_overrides();

}  // namespace vantelo::brenlik
