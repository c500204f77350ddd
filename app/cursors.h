// Cursor measurements on the graph window (cursor_clear is with the data window).
#pragma once

#include <cstdint>

namespace vantelo {

void cursor_mode_pair();
void cursor_mode_trace();
void cursor_pair_track(int16_t button, float x, float y);
void cursor_trace_track(int16_t button, float x, float y);

}  // namespace vantelo
