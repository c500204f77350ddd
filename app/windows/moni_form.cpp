/*
 * Builds the data window in its constructor: a column of six buttons, four readouts, a sampling
 * box and a setup button. The click handlers hold no state of their own and pass each click on to
 * the shared wiring object, while unloading this window also unloads main_form. cursor_clear
 * stands outside the class and reaches this window and graph_form through their global pointers,
 * so it can run while either is absent.
 */
#include "windows/moni_form.h"

#include "windows/pictures.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "binding/wiring.h"

namespace vantelo {

MoniForm* moni_form = nullptr;

MoniForm::MoniForm() : forms::Form(QStringLiteral("Quorvex Data"), 5670, 1845, forms::Border::fixed_single) {
    setWindowIcon(program_icon());
    QWidget* form = client();
    client()->set_back_color(palette().color(QPalette::Button));

    // The buttons step down by 240 but are 255 high, so each overlaps the one above it by 15
    // units.
    Frame2 = new forms::Frame(form, 0, 0, 1815, 1815);
    Command1 = new forms::CommandButton(Frame2, 120, 240, 1575, 255, QStringLiteral("DATA SAVE"));
    Command2 = new forms::CommandButton(Frame2, 120, 480, 1575, 255, QStringLiteral("DATA LOAD"));
    Command3 = new forms::CommandButton(Frame2, 120, 720, 1575, 255, QStringLiteral("GRID"));
    Command4 = new forms::CommandButton(Frame2, 120, 960, 1575, 255, QStringLiteral("CURSOR"));
    Command5 = new forms::CommandButton(Frame2, 120, 1200, 1575, 255, QStringLiteral("TRACE"));
    Command6 = new forms::CommandButton(Frame2, 120, 1440, 1575, 255, QStringLiteral("CURSOR OFF"));

    Frame1 = new forms::Frame(form, 1920, 0, 2295, 1815);
    // Captures by reference, so it must not outlive the constructor. The event handlers below
    // capture nothing and look up the globals when they fire.
    auto readout = [&](int top, int height, double points) {
        auto* l = new forms::Label(Frame1, 120, top, 2055, height, QStringLiteral("0"));
        l->set_border(true);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(forms::make_font(QStringLiteral("MS Sans Serif"), points, true));
        l->set_back_color(palette().color(QPalette::Base));
        l->set_fore_color(palette().color(QPalette::Text));
        return l;
    };
    Label7 = readout(240, 375, 12);
    Label16 = readout(720, 255, 9.75);
    Label17 = readout(1080, 255, 9.75);
    Label18 = readout(1440, 255, 9.75);

    Frame3 = new forms::Frame(form, 4320, 0, 1335, 855);
    Label1 = new forms::Label(Frame3, 120, 120, 1095, 255, QStringLiteral("Point Sampling"));
    Label1->setEnabled(false);
    Combo1 = new forms::ComboBox(Frame3, 120, 360, 1095, 315);
    Combo1->setEnabled(false);

    // 960 + 855 = 1815, which ends the button level with the bottoms of Frame1 and Frame2.
    SSCommand1 = new forms::CommandButton(form, 4320, 960, 1335, 855, QStringLiteral("AUTO SETUP"));
    SSCommand1->setFont(forms::make_font(QStringLiteral("MS Sans Serif"), 8.25, true));
    SSCommand1->set_picture(program_icon());
    SSCommand1->setEnabled(false);

    // Event wiring.
    on_unload = [] {
        if (main_form) main_form->unload();
    };
    Command1->on_click = [] { wiring.dso_save(); };
    Command2->on_click = [] { wiring.dso_load(); };
    Command3->on_click = [] { wiring.grid_toggle(); };
    Command4->on_click = [] { wiring.cursor_mode_pair(); };
    Command5->on_click = [] { wiring.cursor_mode_trace(); };
    Command6->on_click = [] { wiring.cursor_clear(); };
    Combo1->on_click = [] {
        wiring.read_controls();
        wiring.cursor_clear();
    };
    SSCommand1->on_click = [] { wiring.auto_setup_begin(); };
}

void cursor_clear() {
    // Each window is tested on its own, so the absence of one does not stop the other from being
    // cleared.
    if (graph_form) {
        for (forms::Line* l : {graph_form->Line3, graph_form->Line4, graph_form->Line5, graph_form->Line6}) l->hide();
        for (int n = 4; n <= 7; ++n) graph_form->StatusBar1->set_text(n, QStringLiteral(" "));
    }
    if (moni_form) {
        // Label7 is left out, so the sampling rate stays on display.
        for (forms::Label* l : {moni_form->Label16, moni_form->Label17, moni_form->Label18})
            l->set_caption(QStringLiteral(" "));
    }
}

}  // namespace vantelo
