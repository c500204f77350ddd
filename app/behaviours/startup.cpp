#include "behaviours/startup.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <cstdio>

#include <forms/services.h>
#include <ioport/ioport.h>

#include "behaviours/acquisition.h"
#include "behaviours/address.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "behaviours/mag.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "files/rounding.h"
#include "windows/moni_form.h"
#include "windows/screen.h"
#include "windows/title_form.h"
#include "behaviours/sync.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

namespace vantelo {

namespace {

// Docking threshold of the graph window, in twips, each direction.
constexpr int DOCK_MIN = 4000;
// The control panel stays this far inside the screen's right edge.
constexpr int RIGHT_KEEP = 400;
// Left out of the screen's height when the group is centred.
constexpr int HEIGHT_KEEP = 400;

// Screen margins of the plot, pixels.
constexpr int16_t MARGIN_TOP = 35, MARGIN_BOTTOM = 45, MARGIN_LEFT = 45, MARGIN_RIGHT = 25;
// Heights of the toolbar and the status bar laid over the graph surface, pixels.
constexpr int TOOLBAR_PX = 26, STATUS_PX = 20;

std::array<forms::Form*, 3> main_windows() { return {graph_form, main_form, moni_form}; }

}  // namespace

int group_left(int screen_width, int w) { return int(round_half_even(screen_width / 2.0 - w / 2.0)); }

int group_top(int screen_height, int h) { return int(round_half_even((screen_height - HEIGHT_KEEP) / 2.0 - h / 2.0)); }

// ---- Start-up ---------------------------------------------------------------------

void app_init() {
    auto& m = model;
    m.card_base = DEFAULT_CARD_BASE;
    ini_read();
    // The windows exist already (created hidden by the program's entry); loading
    // them marks them as the program's open windows.
    graph_form->load();
    moni_form->load();
    for (forms::Form* w : main_windows()) w->on_frame = frames_reported;
    model_start_values();
    // The card gets the start values once (trigger code 7); this first call
    // into the library loads it.
    program_card();
    // Showing the graph window raises its first resize: docking, geometry and
    // a first redraw, all before the lists are filled.
    graph_form->show_modeless();
    moni_form->show_modeless();
    list_fill_all();
    write_controls();
    mag_apply();
    cursor_clear();
    window_layout();
    m.settings_live = 1;
    m.scroll_mode_on = 1;
    m.lib_result = brenlik::data_in_gnd(127, m.ch1_display.data());
    m.lib_result = brenlik::data_in_gnd(127, m.ch2_display.data());
}

void graph_resize() {
    GraphForm* g = graph_form;
    MainForm* f = main_form;
    MoniForm* d = moni_form;
    if (g->outer_width() < DOCK_MIN || g->outer_height() < DOCK_MIN) {
        f->hide();
        d->hide();
    } else {
        // A data window that the check below hides at once is not shown
        // first: a window manager handed a show and a hide in quick succession
        // can end up leaving it on the screen without its frame.
        if (g->top() + g->outer_height() < layout_screen_height()) d->show_modeless();
        g->show_modeless();
        f->show_modeless();
        f->set_top(g->top());
        d->set_top(g->top() + g->outer_height());
        // A graph window whose bottom edge reaches the screen's (as a
        // maximised one does) leaves no room below it: the data window would
        // be pulled back over the graph by the window manager, so it is
        // hidden as if it lay below the screen.
        if (d->top() >= layout_screen_height()) {
            d->hide();
        } else {
            // Shown here only when the check above left it hidden; the
            // control panel stays in front.
            if (!d->isVisible()) {
                d->show_modeless();
                f->show_modeless();
            }
            d->set_top(g->top() + g->outer_height());
        }
        d->set_left(g->left());
        f->set_left(g->left() + g->outer_width());
        const int right_most = layout_screen_width() - f->outer_width() - RIGHT_KEEP;
        if (f->left() > right_most) {
            f->set_left(right_most);
            f->set_top(g->top() + 400);
        }
    }
    graph_layout();
    graph_redraw();
    cursor_clear();
}

void graph_layout() {
    auto& m = model;
    GraphForm* g = graph_form;
    const float sw = g->scale_width();
    const float sh = g->scale_height();
    if (!(sh > 50) || !(sw > 50)) return;

    m.screen_margin_top = MARGIN_TOP;
    m.graph_area.margin_top = MARGIN_TOP;
    m.screen_margin_bottom = MARGIN_BOTTOM;
    m.graph_area.margin_bottom = MARGIN_BOTTOM;
    m.screen_margin_left = MARGIN_LEFT;
    m.graph_area.margin_left = MARGIN_LEFT;
    m.screen_margin_right = MARGIN_RIGHT;
    m.graph_area.margin_right = MARGIN_RIGHT;
    m.graph_area.area_width = int16_t(int(round_half_even(sw)));
    m.graph_area.area_height = int16_t(int(round_half_even(sh)));
    m.div_px_y = (double(sh) - m.screen_margin_top - m.screen_margin_bottom) / 8;
    m.div_px_x = (double(sw) - m.screen_margin_left - m.screen_margin_right) / 10;

    const int width = int(round_half_even(sw));
    const int height = int(round_half_even(sh));
    forms::HScrollBar* bar = g->HScroll1;
    bar->setGeometry(0, height - bar->height() - STATUS_PX, width, bar->height());
    const int slider_h = std::max(0, height - bar->height() - 45);
    g->Slider1->setGeometry(0, TOOLBAR_PX, g->Slider1->width(), slider_h);
    g->Slider2->setGeometry(g->Slider1->width(), TOOLBAR_PX, g->Slider2->width(), slider_h);
    g->Slider3->setGeometry(width - g->Slider3->width(), TOOLBAR_PX, g->Slider3->width(), slider_h);
}

void window_layout() {
    GraphForm* g = graph_form;
    MainForm* f = main_form;
    MoniForm* d = moni_form;
    g->set_outer_width(d->outer_width());
    const int w = int(round_half_even(double(g->outer_width()) + f->outer_width()));
    const int x = group_left(layout_screen_width(), w);
    g->set_left(x);
    f->set_left(g->outer_width() + x);
    d->set_left(g->left());
    const int h = int(round_half_even(f->outer_height()));
    const int y = group_top(layout_screen_height(), h);
    g->set_top(y);
    g->set_outer_height(f->outer_height() - d->outer_height());
    f->set_top(y);
    d->set_top(g->top() + g->outer_height());
}

bool frames_reported() {
    for (const forms::Form* w : main_windows())
        if (!w->isVisible() || w->isMinimized() || !w->placed()) return false;
    window_layout();
    return true;
}

void startup_tick() {
    title_form_show();
    if (card_probe() != 1) {
        // Only when the real card was asked for (QUORVEX_PORTS=hw) and its
        // ports could not be opened: say why before asking for another
        // address, since no address can answer then. An unknown QUORVEX_PORTS
        // value runs the simulated card and adds no message here.
        const std::string port_problem = ioport::backend_problem();
        if (!port_problem.empty())
            forms::message_box(QString::fromStdString(port_problem), QStringLiteral("Error"), forms::MsgButtons::ok,
                               forms::MsgIcon::exclamation);
        forms::message_box(QStringLiteral("Quorvex 220  Not Found ?   Chang Address!"), QStringLiteral("Error"),
                           forms::MsgButtons::ok, forms::MsgIcon::none);
        wiring.setting_form_show();
    }
    main_form->Timer1->set_enabled(true);
    main_form->Timer2->set_enabled(false);
    model.controls_live = 1;
    write_controls();
    mag_apply();
}

// ---- Shutdown ---------------------------------------------------------------------

void exit_confirm() {
    if (forms::message_box(QStringLiteral("Program Exit ?"), QStringLiteral("Exit"), forms::MsgButtons::ok_cancel) ==
        forms::MsgAnswer::ok) {
        forms::end_program(0);
        return;
    }
    main_form->show_modeless();
}

void library_load_failed(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "vantelo: cannot load %s: %s\n", file.c_str(), reason.c_str());
    std::fflush(stderr);
    // Nothing else of the program runs while the message is up: the start-up
    // timer, counting since the control panel's Load, would put the modal
    // title window over it, with the focus and the keys meant for the box,
    // and call into the library again.
    if (main_form)
        for (forms::Timer* t : {main_form->Timer1, main_form->Timer2, main_form->Timer3}) t->set_enabled(false);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        forms::message_box(QStringLiteral("Cannot load %1:\n%2")
                               .arg(QString::fromStdString(file), QString::fromStdString(reason)),
                           QStringLiteral("Cannot load library"), forms::MsgButtons::ok, forms::MsgIcon::critical);
    }
    // Ends here: the program stands inside its start-up, with windows and
    // the application object alive, and no further step can run.
    forms::end_program(1);
}

}  // namespace vantelo
