// Keeping the settings model and the controls of the three main windows in step.
#pragma once

namespace vantelo {

// Copies every control into the model, recomputes the derived values and
// programs the card. Acts only while controls_live and settings_live are both 1.
//
// A control that was left showing something else because it cannot show the
// model's value (a list with no row for it, a slider or scroll bar for a value
// outside its range, X-Y for a value other than 0 or 1) does not overwrite
// that model value until the user changes the control.
void read_controls();

// Puts the model into every control, recomputes the derived values, redraws
// the knobs and programs the card. Each write that changes a control raises
// its handler at once, inside this call; a write that leaves a control as it
// was raises nothing.
void write_controls();

}  // namespace vantelo
