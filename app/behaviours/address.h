// The card address: settings file, card probe and the address dialog.
#pragma once

#include <cstdint>

namespace vantelo {

// 1 when the card answers at card_base (all three test values read back),
// else 0. All three probes are made whatever the first ones answer.
int16_t card_probe();

// card_base from the first line of "SCOPE.INI" in the working directory.
// A missing, empty or unreadable file, or a number outside -32768..32767,
// leaves card_base as it is, without a message.
void ini_read();
// Writes card_base to "SCOPE.INI" (one line, CR LF), replacing the old file
// only once the new one is complete. A failure is reported in a message box
// naming the file and the reason; the old file then stays as it was.
void ini_write();

// Selects the dialog's option of card_base; none changes for another value.
void address_option_select();
// card_base from the selected option; unchanged with none selected.
void address_option_read();

// The dialog's Load: centred on the screen, Timer1 off, the base remembered,
// its option selected.
void address_dialog_load();
// OK: probes the chosen address; keeps it (file written, Timer1 on, dialog
// closed) when the card answers, else says so and puts the remembered base
// back. When the card answers but the file cannot be written, the address is
// kept all the same and the dialog closes after the message.
void address_dialog_ok();
// Cancel, the close box and the unloading: Timer1 on, the dialog unloaded.
void address_dialog_close();
// Shows the address dialog modally (Setting>Card address, start-up) and
// returns once it is closed.
void setting_form_show();

// Generic card port access through the library (no caller in the program):
// a byte to card_base + offset, and a byte from there; both leave the
// library's result in lib_result.
int16_t port_write(int16_t offset, int16_t value);
int16_t port_read(int16_t offset);

}  // namespace vantelo
