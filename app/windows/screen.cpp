/*
 * Answers with two stored overrides, each used only while above zero, and otherwise with the
 * screen size from forms; width and height fall back separately.
 */
#include "windows/screen.h"

#include <forms/units.h>

namespace vantelo {

namespace {

int screen_w_override = 0;
int screen_h_override = 0;

}  // namespace

int layout_screen_width() { return screen_w_override > 0 ? screen_w_override : forms::screen_width_twips(); }
int layout_screen_height() { return screen_h_override > 0 ? screen_h_override : forms::screen_height_twips(); }

void set_layout_screen(int width_twips, int height_twips) {
    screen_w_override = width_twips;
    screen_h_override = height_twips;
}

}  // namespace vantelo
