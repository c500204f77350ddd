/*
 * Stores the cursor kind, 0 for pair or 1 for trace, before redrawing; the tracking routines do
 * nothing.
 */
#include "cursors.h"

#include "acquisition.h"
#include "model.h"

namespace vantelo {

void cursor_mode_pair() {
    model.cursor_kind = 0;
    graph_redraw();
}

void cursor_mode_trace() {
    model.cursor_kind = 1;
    graph_redraw();
}

void cursor_pair_track(int16_t, float, float) {}
void cursor_trace_track(int16_t, float, float) {}

}  // namespace vantelo
