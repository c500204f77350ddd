// Cursor measurements on the graph window (cursor_clear is with the data window).
#pragma once

#include <cstdint>

namespace vantelo {

// Two-cursor mode (cursor_kind 0) and trace mode (cursor_kind 1); each
// redraws the graph.
void cursor_mode_pair();
void cursor_mode_trace();

// The graph window's MouseDown and MouseMove: button state (1 left, 2 right,
// 4 middle, added; 0 none) and the pointer in graph-surface pixels. Each acts
// only in its own mode.
void cursor_pair_track(int16_t button, float x, float y);
void cursor_trace_track(int16_t button, float x, float y);

// Whether pixels per division (div_px_x, div_px_y) may be divided by: only a
// value above 0. A graph surface of 70 pixels wide or 80 high, or a loaded
// file, can give 0 or less; readouts that would divide by it stay blank, and
// the printed cursor positions follow the same rule.
inline bool div_px_usable(double pixels_per_division) { return pixels_per_division > 0; }

}  // namespace vantelo
