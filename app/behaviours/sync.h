// Keeping the settings model and the controls of the three main windows in step.
#pragma once

namespace vantelo {

// Copies every control into the model, recomputes the derived values and
// programs the card. Acts only while controls_live and settings_live are both 1.
// Check boxes, sliders and the scroll bar give what they show, also after
// write_controls left them showing something else; a list with no row
// selected keeps the model's value.
void read_controls();

// Puts the model into every control, recomputes the derived values, redraws
// the knobs and programs the card. A list given a value it has no row for
// selects no row; a value outside a slider's or the scroll bar's range, X-Y
// other than 0 or 1 and a channel mask outside 0..7 are not written. Each
// write that changes a control raises its handler at once, inside this call;
// a write that leaves a control as it was raises nothing.
void write_controls();

// Programs the card from the model: port_init with card_base and
// card_setting, its result in lib_result.
void program_card();

}  // namespace vantelo
