// The control panel: horizontal, trigger and channel sections, the knobs,
// the three timers and the menu bar.
#pragma once

#include <array>

#include <forms/forms.h>

class QAction;
class QMenu;

namespace vantelo {

class MainForm : public forms::Form {
public:
    MainForm();

    forms::Frame* Frame1;
    forms::Frame* Frame2;
    forms::Frame* Frame3;
    forms::Frame* Frame4;
    forms::Frame* Frame5;

    forms::Label* Label1;  // "HORIZONTAL"
    forms::Label* Label2;  // "TRIGGER"
    forms::Label* Label3;  // "SOURCE"
    forms::Label* Label4;  // "PRE TRIG"
    forms::Label* Label5;  // "Hori Display"
    forms::Label* label6;  // "MAGx10", under Command3

    forms::ComboBox* Combo1;  // time per division
    forms::ComboBox* Combo2;  // trigger mode
    forms::ComboBox* Combo3;  // trigger source
    forms::ComboBox* Combo4;  // trigger slope
    forms::ComboBox* Combo5;  // CH1 volts per division
    forms::ComboBox* Combo6;  // CH2 volts per division
    forms::ComboBox* Combo7;  // pre-trigger

    forms::CommandButton* Command1;  // START
    forms::CommandButton* Command2;  // STOP
    forms::CommandButton* Command3;  // MAGx10

    // Knobs: 0 time base, 1 CH1 volts, 2 CH2 volts.
    std::array<forms::PictureBox*, 3> Picture1;

    forms::CheckBox* Check1;  // X-Y
    forms::CheckBox* Check3;  // CH1
    forms::CheckBox* Check4;  // CH2
    forms::CheckBox* Check5;  // ADD

    forms::OptionButton* Option1;  // CH1 AC
    forms::OptionButton* Option2;  // CH1 DC
    forms::OptionButton* Option3;  // CH1 GND
    forms::OptionButton* Option4;  // CH2 AC
    forms::OptionButton* Option5;  // CH2 DC
    forms::OptionButton* Option6;  // CH2 GND

    forms::Timer* Timer1;  // acquisition tick, 1 ms
    forms::Timer* Timer2;  // start-up, 1000 ms
    forms::Timer* Timer3;  // auto setup, 40 ms

    QMenu* mnu_file;
    QAction* mnu_print;
    QAction* mnu_save;
    QAction* mnu_load;
    QAction* mnu_exit;
    QMenu* mnu_setting;
    QAction* mnu_address;
    QMenu* mnu_help;
    QAction* mnu_scope_help;
    QAction* mnu_quorvex_220;
};

extern MainForm* main_form;

// Creates graph_form, main_form and moni_form, hidden and not loaded.
void create_main_windows();
// Deletes the three windows.
void destroy_main_windows();

}  // namespace vantelo
