/*
 * Builds the trace window and passes its input on to the functions held in wiring. The constructor
 * puts the sliders, labels, cursor lines, toolbar and status bar on the client surface, then
 * installs the handlers. Toolbar presses take one more step: toolbar_button_click turns the
 * button's key into a call. The window shares the global model, whose settings_live guards the
 * scroll bar, and is reached from elsewhere through graph_form, which starts null and is set by
 * create_main_windows.
 */
#include "windows/graph_form.h"

#include "windows/pictures.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "binding/wiring.h"

namespace vantelo {

GraphForm* graph_form = nullptr;

// Call it only while the window exists, between create_main_windows and destroy_main_windows,
// because graph_form is used without a null test.
void set_panel1(const QString& text) { graph_form->StatusBar1->set_text(1, text); }

namespace {

// kind decides which other fields count: key, picture and enabled are read for a button and
// ignored for a placeholder or a separator.
struct ToolbarItem {
    enum Kind { placeholder, separator, button } kind;
    const char* key;
    int picture;
    bool enabled;
};

// Items are added in this order. A key must equal one of the strings tested in
// toolbar_button_click; otherwise the press runs no action. The picture number is separate from
// the position: "grid" comes before "cursor" but takes picture 9, and "cursor" takes 8.
constexpr ToolbarItem TOOLBAR[] = {
    {ToolbarItem::placeholder, "", 0, false},
    {ToolbarItem::button, "exit", 1, true},
    {ToolbarItem::button, "print", 2, true},
    {ToolbarItem::button, "open", 3, true},
    {ToolbarItem::button, "save", 4, true},
    {ToolbarItem::separator, "", 0, false},
    {ToolbarItem::button, "start", 5, true},
    {ToolbarItem::button, "stop", 6, true},
    {ToolbarItem::button, "mag", 7, false},
    {ToolbarItem::separator, "", 0, false},
    {ToolbarItem::button, "grid", 9, true},
    {ToolbarItem::button, "cursor", 8, true},
    {ToolbarItem::button, "trace", 10, true},
    {ToolbarItem::button, "ho_mode", 11, false},
    {ToolbarItem::button, "ho_mode1", 12, true},
    {ToolbarItem::button, "cursor_off", 13, true},
    {ToolbarItem::separator, "", 0, false},
    {ToolbarItem::button, "auto", 14, false},
};

// Both widths are given in twips and converted here, so callers must not pass pixels. A panel
// without a text argument starts empty.
forms::PanelStyle panel(forms::PanelKind kind, Qt::Alignment align, forms::Bevel bevel, forms::PanelSizing sizing,
                       int width_twips, int min_twips, const QString& text = QString()) {
    forms::PanelStyle p;
    p.kind = kind;
    p.alignment = align;
    p.bevel = bevel;
    p.sizing = sizing;
    p.width_px = forms::px(width_twips);
    p.min_width_px = forms::px(min_twips);
    p.text = text;
    return p;
}

}  // namespace

GraphForm::GraphForm()
    : forms::Form(QStringLiteral("Quorvex 220 (Scroll Mode)"), 5670, 4185, forms::Border::sizable),
      CommonDialog1(this) {
    setWindowIcon(program_icon());
    forms::Surface* surface = client();
    surface->set_back_color(forms::bgr(0x00000000));
    surface->set_fore_color(forms::bgr(0x00FF8080));
    surface->set_auto_redraw(true);

    HScroll1 = new forms::HScrollBar(surface, 0, 3600, 5655, 255, 0, 9000, 0, 10, 100);
    HScroll1->setEnabled(false);
    Slider1 = new forms::Slider(surface, 0, 360, 270, 3255, 0, 255, 128, 1, 5);
    Slider2 = new forms::Slider(surface, 240, 360, 285, 3255, 0, 255, 128, 1, 5);
    Slider3 = new forms::Slider(surface, 5400, 360, 270, 3255, 0, 255, 128, 1, 5);
    Slider3->setEnabled(false);

    const QColor white = forms::bgr(0x00FFFFFF);
    // The header gives these pointers no start value, so both slots must be filled before the loop
    // below uses them.
    Label1[1] = new forms::Label(surface, 720, 600, 615, 255, QStringLiteral("Active"));
    Label1[0] = new forms::Label(surface, 1440, 600, 615, 255, QString());
    for (forms::Label* l : Label1) {
        l->set_transparent(true);
        l->set_fore_color(white);
    }

    const QColor green = forms::bgr(0x0000FF00);
    // Takes the ends in twips and hides the line at once, so a cursor line stays invisible until
    // other code shows it. The captures by reference are valid because the lambda is used only
    // inside this constructor.
    auto line = [&](int x1, int y1, int x2, int y2, bool dotted) {
        auto* l = new forms::Line(surface, float(forms::px(x1)), float(forms::px(y1)), float(forms::px(x2)),
                                  float(forms::px(y2)), green, dotted);
        l->hide();
        return l;
    };
    // The solid pair starts at 2520 and the dotted pair at 3120. The horizontals run from 2400 to
    // 3240 and the verticals from 2520 to 3120, so the lines cross.
    Line3 = line(2400, 2520, 3240, 2520, false);
    Line4 = line(2400, 3120, 3240, 3120, true);
    Line5 = line(2520, 2520, 2520, 3120, false);
    Line6 = line(3120, 2520, 3120, 3120, true);

    Toolbar1 = new forms::Toolbar(surface, forms::px(390), QSize(23, 22));
    for (const ToolbarItem& t : TOOLBAR) {
        // There is no default case, so a new kind without its own case would add nothing to the
        // toolbar.
        switch (t.kind) {
            case ToolbarItem::placeholder: Toolbar1->add_placeholder(); break;
            case ToolbarItem::separator: Toolbar1->add_separator(); break;
            case ToolbarItem::button:
                Toolbar1->add_button(QString::fromLatin1(t.key), toolbar_picture(t.picture), t.enabled);
                break;
        }
    }
    dock_top(Toolbar1);

    StatusBar1 = new forms::StatusBar(surface, forms::px(300));
    StatusBar1->setFont(forms::make_font(QStringLiteral("Arial"), 9));
    using forms::Bevel;
    using forms::PanelKind;
    using forms::PanelSizing;
    const Qt::Alignment C = Qt::AlignHCenter, L = Qt::AlignLeft;
    // Panels are addressed by number, as set_panel1 does, so the order of these calls matters: a
    // panel inserted early would shift the numbers of those after it.
    StatusBar1->add_panel(panel(PanelKind::text, C, Bevel::raised, PanelSizing::contents, 1305, 750,
                                QStringLiteral("SAMPLE RATE")));
    StatusBar1->add_panel(panel(PanelKind::text, C, Bevel::inset, PanelSizing::contents, 750, 750));
    StatusBar1->add_panel(panel(PanelKind::text, C, Bevel::none, PanelSizing::contents, 90, 15));
    StatusBar1->add_panel(panel(PanelKind::text, L, Bevel::inset, PanelSizing::contents, 90, 15));
    StatusBar1->add_panel(panel(PanelKind::text, L, Bevel::inset, PanelSizing::contents, 90, 15));
    StatusBar1->add_panel(panel(PanelKind::text, C, Bevel::inset, PanelSizing::contents, 90, 15));
    StatusBar1->add_panel(panel(PanelKind::text, C, Bevel::inset, PanelSizing::contents, 90, 15));
    StatusBar1->add_panel(panel(PanelKind::text, C, Bevel::none, PanelSizing::spring, 1080, 15));
    StatusBar1->add_panel(panel(PanelKind::date, C, Bevel::raised, PanelSizing::contents, 810, 750));
    StatusBar1->add_panel(panel(PanelKind::time, C, Bevel::raised, PanelSizing::contents, 855, 750));
    dock_bottom(StatusBar1);

    // Event wiring.
    on_resize = [] { wiring.graph_resize(); };
    // Closing this window closes the other two. The control panel's own handler calls unload on
    // this window in turn, so the chain relies on Form::unload coping with a nested call.
    on_unload = [] {
        if (main_form) main_form->unload();
        if (moni_form) moni_form->unload();
    };
    // Both trackers get each press, whatever the cursor mode; this handler does not look at
    // model.cursor_kind.
    surface->on_mouse_down = [](int button, float x, float y) {
        wiring.cursor_pair_track(int16_t(button), x, y);
        wiring.cursor_trace_track(int16_t(button), x, y);
    };
    // Must follow the assignment above, since it takes the handler stored there; a move then runs
    // the same two calls as a press.
    surface->on_mouse_move = surface->on_mouse_down;
    Toolbar1->on_button_click = [](const QString& key) { toolbar_button_click(key); };
    HScroll1->on_change = [] {
        // Changes are ignored until settings_live is 1. app_init sets it after write_controls, so
        // a bar moved while the controls are being written does not start a read.
        if (model.settings_live == 1) {
            wiring.read_controls();
            wiring.mag_copy();
        }
    };
    // Unlike the scroll bar, the sliders call read_controls without testing settings_live, so any
    // guarding is left to read_controls.
    for (forms::Slider* s : {Slider1, Slider2, Slider3}) {
        s->on_change = [] { wiring.read_controls(); };
        s->on_scroll = [] { wiring.read_controls(); };
    }
}

// Keys are compared whole and with case, so "ho_mode1" runs dot_mode_toggle and does not also
// match "ho_mode". An unknown key runs no action but still brings up the control panel.
void toolbar_button_click(const QString& key) {
    // Every test is made, whatever the earlier ones found.
    if (key == QLatin1String("grid")) wiring.grid_toggle();
    if (key == QLatin1String("cursor_off")) wiring.cursor_clear();
    if (key == QLatin1String("cursor")) wiring.cursor_mode_pair();
    if (key == QLatin1String("trace")) wiring.cursor_mode_trace();
    if (key == QLatin1String("exit")) wiring.exit_confirm();
    if (key == QLatin1String("ho_mode")) wiring.interpolate_toggle();
    if (key == QLatin1String("ho_mode1")) wiring.dot_mode_toggle();
    if (key == QLatin1String("auto")) wiring.auto_setup_begin();
    if (key == QLatin1String("start")) wiring.toolbar_start();
    if (key == QLatin1String("stop")) wiring.toolbar_stop();
    if (key == QLatin1String("mag")) wiring.toolbar_mag();
    if (key == QLatin1String("save")) wiring.dso_save();
    if (key == QLatin1String("open")) wiring.dso_load();
    if (key == QLatin1String("print")) wiring.print_report();
    // The trace window is created before the control panel and deleted after it, so main_form can
    // be null while this window exists.
    if (main_form) main_form->show_modeless();
}

}  // namespace vantelo
