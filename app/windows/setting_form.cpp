#include "windows/setting_form.h"

#include <QGroupBox>

#include "binding/wiring.h"
#include "windows/pictures.h"

namespace vantelo {

SettingForm* setting_form = nullptr;

QString hex_address(int16_t base) { return QString::number(uint16_t(base), 16).toUpper() + QStringLiteral("H"); }

QString jumper_caption(int row, int jumper) {
    // Jumpers "1-2".."7-8" stand for bits 3..0 of the row.
    return (row >> (3 - jumper)) & 1 ? QStringLiteral("OPEN") : QStringLiteral("SHORT");
}

namespace {

void set_text_colour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

}  // namespace

SettingForm::SettingForm()
    : forms::Form(QStringLiteral("Card Address"), 4635, 6045, forms::Border::fixed_dialog) {
    setWindowIcon(program_icon());
    const QColor plain_text = palette().color(QPalette::WindowText);

    Frame1 = new QGroupBox(QStringLiteral("Quorvex  220  Address"), client());
    Frame1->setFont(forms::default_font());
    forms::place(Frame1, 120, 120, 4335, 4695);
    // The caption's colour; every control inside sets its own.
    set_text_colour(Frame1, forms::bgr(0x00000080));

    const QColor light_yellow = forms::bgr(0x00C0FFFF);
    auto centred = [&](int index, int left, int top, const QString& caption, const QColor& colour) {
        auto* l = new forms::Label(Frame1, left, top, 735, 255, caption);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->set_fore_color(colour);
        Label1[size_t(index)] = l;
    };
    centred(68, 240, 360, QStringLiteral("JP1"), light_yellow);
    const char* jumpers[] = {"1-2", "3-4", "5-6", "7-8"};
    for (int j = 0; j < 4; ++j) centred(64 + j, 1320 + 720 * j, 360, QString::fromLatin1(jumpers[j]), light_yellow);

    for (int i = 0; i < 16; ++i) {
        auto* o = new forms::OptionButton(Frame1, 240, 720 + 240 * i, 735, 195, hex_address(option_base(i)));
        set_text_colour(o, forms::bgr(0x00C00000));
        Option1[size_t(i)] = o;
        for (int j = 0; j < 4; ++j) centred(4 * i + j, 1320 + 720 * j, 720 + 240 * i, jumper_caption(i, j), plain_text);
    }

    SSCommand1 = new forms::CommandButton(client(), 840, 5040, 1215, 855, QStringLiteral("OK"));
    SSCommand1->set_picture(program_icon());
    SSCommand2 = new forms::CommandButton(client(), 2640, 5040, 1215, 855, QStringLiteral("Cancel"));
    SSCommand2->set_picture(QIcon(cancel_picture()));
    // OK holds the focus when the dialog opens; focus alone selects no option.
    SSCommand1->setFocus();

    // Event wiring. Both the close box and the unloading end in the close
    // handling, which ignores a second request while the first runs.
    on_load = [] { wiring.address_dialog_load(); };
    on_unload = [] { wiring.address_dialog_close(); };
    SSCommand1->on_click = [] { wiring.address_dialog_ok(); };
    SSCommand2->on_click = [] { wiring.address_dialog_close(); };
}

}  // namespace vantelo
