// The card address dialog: the sixteen base addresses, each beside its
// jumper settings, with OK and Cancel.
#pragma once

#include <array>
#include <cstdint>

#include <forms/forms.h>

class QGroupBox;

namespace vantelo {

class SettingForm : public forms::Form {
public:
    SettingForm();

    // Captioned frame holding the options and the jumper labels.
    QGroupBox* Frame1;
    // 0..63: the jumper texts, 4 × row + jumper; 64..67: "1-2".."7-8"; 68: "JP1".
    std::array<forms::Label*, 69> Label1;
    // Row i: base address option_base(i).
    std::array<forms::OptionButton*, 16> Option1;
    forms::CommandButton* SSCommand1;  // OK
    forms::CommandButton* SSCommand2;  // Cancel
};

// The dialog while it is open; nullptr otherwise. Each opening makes a fresh
// window, as an unloaded dialog keeps nothing of its last showing.
extern SettingForm* setting_form;

// The base address of option row i: 640 + 8 × i.
constexpr int16_t option_base(int row) { return int16_t(640 + 8 * row); }
// A base address as the dialog and its messages show it: "280H".
QString hex_address(int16_t base);
// The jumper text of row i, jumper j (0 "1-2" .. 3 "7-8"): "OPEN" for a set bit.
QString jumper_caption(int row, int jumper);

}  // namespace vantelo
