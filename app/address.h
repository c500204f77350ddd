// The card address: settings file, card probe and the address dialog.
#pragma once

#include <cstdint>

namespace vantelo {

int16_t card_probe();
void ini_read();
void ini_write();
void address_option_select();
void address_option_read();
void address_dialog_load();
void address_dialog_ok();
void address_dialog_close();
// Shows the address dialog modally (Setting>Card address, start-up).
void setting_form_show();

}  // namespace vantelo
