// The trace window: persistent image, toolbar, status bar, position and
// trigger-level sliders, the MAG scroll bar, the state labels and the four
// cursor lines.
#pragma once

#include <array>

#include <forms/forms.h>

namespace vantelo {

class GraphForm : public forms::Form {
public:
    GraphForm();

    forms::Toolbar* Toolbar1;
    forms::StatusBar* StatusBar1;
    forms::FileDialog CommonDialog1;
    forms::HScrollBar* HScroll1;
    // 0: the MAG indicator, 1: the run state ("Active" / "Hold").
    std::array<forms::Label*, 2> Label1;
    forms::Line* Line3;  // solid horizontal
    forms::Line* Line4;  // dotted horizontal
    forms::Line* Line5;  // solid vertical
    forms::Line* Line6;  // dotted vertical
    forms::Slider* Slider1;  // CH1 position
    forms::Slider* Slider2;  // CH2 position
    forms::Slider* Slider3;  // trigger level (255 minus its value)
};

extern GraphForm* graph_form;

// Status panel 1: the capture state, and "WAIT" while a file is saved or loaded.
void set_panel1(const QString& text);

// The toolbar's ButtonClick: every key test is made in turn, each match runs
// its action, and the control panel is shown at the end.
void toolbar_button_click(const QString& key);

}  // namespace vantelo
