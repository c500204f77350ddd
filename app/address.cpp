/*
 * Reports the card as present whatever the address, and leaves settings and dialog untouched.
 */
#include "address.h"

namespace vantelo {

int16_t card_probe() { return 1; }
void ini_read() {}
void ini_write() {}
void address_option_select() {}
void address_option_read() {}
void address_dialog_load() {}
void address_dialog_ok() {}
void address_dialog_close() {}
void setting_form_show() {}

}  // namespace vantelo
