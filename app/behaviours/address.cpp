#include "behaviours/address.h"

#include <string>

#include <forms/services.h>
#include <forms/units.h>

#include "binding/brenlik_calls.h"
#include "files/ini_format.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "files/rounding.h"
#include "windows/setting_form.h"

namespace vantelo {

namespace {

// card_base as it was when the dialog was opened.
int16_t saved_base = 0;

void acquisition_on(bool on) {
    if (main_form) main_form->Timer1->set_enabled(on);
}

}  // namespace

int16_t card_probe() {
    int16_t result = 1;
    // Every test value is tried, also after one has failed.
    for (int32_t value : {128, 120, 86}) {
        if (brenlik::port_found(model.card_base, value) == 0) result = 0;
    }
    return result;
}

void ini_read() {
    // A missing, empty or unreadable file, or a number outside 16 bits, keeps
    // the address set before (640): the start-up probe then tells the user
    // whether the card answers there, and a confirmed address rewrites the file.
    const IniReadResult r = ini_read_file(INI_FILE_NAME);
    if (r.status == IniReadStatus::read) model.card_base = r.value;
}

void ini_write() {
    std::string error;
    if (ini_write_file(INI_FILE_NAME, model.card_base, error)) return;
    forms::message_box(QString::fromStdString(error) + QStringLiteral(".\nThe card answers at ") +
                           hex_address(model.card_base) +
                           QStringLiteral(" and that address is used now, but it is not kept for the next start."),
                       QStringLiteral("Error"), forms::MsgButtons::ok, forms::MsgIcon::exclamation, setting_form);
}

void address_option_select() {
    if (!setting_form) return;
    for (size_t i = 0; i < setting_form->Option1.size(); ++i) {
        if (model.card_base == option_base(int(i))) setting_form->Option1[i]->set_value(true);
    }
}

void address_option_read() {
    if (!setting_form) return;
    for (size_t i = 0; i < setting_form->Option1.size(); ++i) {
        if (setting_form->Option1[i]->value()) model.card_base = option_base(int(i));
    }
}

void address_dialog_load() {
    if (setting_form) {
        // The window system's frame counts in the outer size; it is known
        // once the native window exists.
        setting_form->winId();
        const double left = forms::screen_width_twips() / 2.0 - setting_form->outer_width() / 2.0;
        const double top = forms::screen_height_twips() / 2.0 - setting_form->outer_height() / 2.0;
        setting_form->set_left(int(round_half_even(left)));
        setting_form->set_top(int(round_half_even(top)));
    }
    acquisition_on(false);
    saved_base = model.card_base;
    address_option_select();
}

void address_dialog_ok() {
    address_option_read();
    if (card_probe() == 1) {
        // A file that cannot be written is reported; the card answered at this
        // address, so it stays in use and the dialog closes all the same.
        ini_write();
        acquisition_on(true);
        if (setting_form) setting_form->unload();
        return;
    }
    forms::message_box(QStringLiteral("Quorvex 220  Not Found ?   Change Address!"), QStringLiteral("Error"),
                       forms::MsgButtons::ok, forms::MsgIcon::none, setting_form);
    model.card_base = saved_base;
    address_option_select();
}

void address_dialog_close() {
    acquisition_on(true);
    if (setting_form) setting_form->unload();  // ignored while it is unloading already
}

void setting_form_show() {
    if (setting_form) {
        if (setting_form->in_modal()) return;
        delete setting_form;
    }
    setting_form = new SettingForm;
    setting_form->show_modal();
    // However the window went away, it is unloaded, which switches the tick on.
    if (setting_form->loaded()) setting_form->unload();
    SettingForm* done = setting_form;
    setting_form = nullptr;
    delete done;
}

int16_t port_write(int16_t offset, int16_t value) {
    model.lib_result = int16_t(brenlik::ListBox(1, int32_t(model.card_base) + offset, value));
    return 0;
}

int16_t port_read(int16_t offset) {
    model.lib_result = int16_t(brenlik::ListBox(2, int32_t(model.card_base) + offset, 0));
    return model.lib_result;
}

}  // namespace vantelo
