// The data window: file, grid and cursor buttons, the readouts, point
// sampling and auto setup; and cursor_clear.
#pragma once

#include <forms/forms.h>

namespace vantelo {

class MoniForm : public forms::Form {
public:
    MoniForm();

    forms::Frame* Frame1;  // readouts
    forms::Frame* Frame2;  // button column
    forms::Frame* Frame3;  // point sampling

    forms::CommandButton* Command1;  // DATA SAVE
    forms::CommandButton* Command2;  // DATA LOAD
    forms::CommandButton* Command3;  // GRID
    forms::CommandButton* Command4;  // CURSOR
    forms::CommandButton* Command5;  // TRACE
    forms::CommandButton* Command6;  // CURSOR OFF

    forms::Label* Label7;   // sampling rate
    forms::Label* Label16;  // first readout
    forms::Label* Label17;  // second readout
    forms::Label* Label18;  // third readout
    forms::Label* Label1;   // "Point Sampling"
    forms::ComboBox* Combo1;  // point-sampling divisor
    forms::CommandButton* SSCommand1;  // AUTO SETUP
};

extern MoniForm* moni_form;

// Hides the four cursor lines and blanks every cursor readout (the three
// readout labels and status panels 4 to 7). Redraws nothing.
void cursor_clear();

}  // namespace vantelo
