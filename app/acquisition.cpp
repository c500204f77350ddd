/*
 * Routes acquisition ticks to triggered capture unless scroll mode is on, and turns user actions
 * into changes of the shared model. Toggles update their flag before asking for a redraw. Start
 * and stop switch Timer1, shared by the button and toolbar handlers.
 */
#include "acquisition.h"

#include "capture.h"
#include "graph_form.h"
#include "main_form.h"
#include "model.h"
#include "moni_form.h"

namespace vantelo {

void acq_tick() {
    if (model.scroll_mode_on != 1) acq_tick_triggered();
}
void graph_redraw() {}
void grid_draw() {}

// Any nonzero value counts as on, so 5 becomes 0 and 0 becomes 1.
static int16_t flipped(int16_t v) { return v == 0 ? 1 : 0; }

void grid_toggle() {
    model.grid_on = flipped(model.grid_on);
    graph_redraw();
}

void interpolate_toggle() {
    model.interpolate_on = flipped(model.interpolate_on);
    // card_setting holds its own copy of the flag, so both change together.
    model.card_setting.interpolate = model.interpolate_on;
    graph_redraw();
}

void dot_mode_toggle() {
    model.dot_mode_on = flipped(model.dot_mode_on);
    model.card_setting.dot_mode = model.dot_mode_on;
    graph_redraw();
}

void start_click() {
    graph_form->Label1[1]->set_caption(QStringLiteral("Active"));
    model.single_arm_request = 1;
    main_form->Timer1->set_enabled(true);
    cursor_clear();
    model.scroll_started = 0;
}

void stop_click() {
    main_form->Timer1->set_enabled(false);
    graph_form->Label1[1]->set_caption(QStringLiteral("Hold"));
    cursor_clear();
}

// Unlike start_click, this leaves the cursors alone.
void toolbar_start() {
    graph_form->Label1[1]->set_caption(QStringLiteral("Active"));
    main_form->Timer1->set_enabled(true);
    model.single_arm_request = 1;
    model.scroll_started = 0;
}

void toolbar_stop() {
    graph_form->Label1[1]->set_caption(QStringLiteral("Hold"));
    main_form->Timer1->set_enabled(false);
    cursor_clear();
}

}  // namespace vantelo
