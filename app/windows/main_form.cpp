/*
 * Builds the control panel and creates and destroys the three main windows. Most events go
 * straight to a function in wiring; list, check box and option clicks share one path that reads
 * the controls and then clears the cursors. Loading the panel starts Timer2 and runs app_init, so
 * main creates the windows first, then calls load, then shows the panel. Knob drags leave their
 * result in the shared model.
 */
#include "windows/main_form.h"

#include <QMenu>

#include "windows/pictures.h"
#include "windows/graph_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "binding/wiring.h"

namespace vantelo {

MainForm* main_form = nullptr;

namespace {

QFont bold_font(double points) { return forms::make_font(QStringLiteral("MS Sans Serif"), points, true); }

// A list click: read the controls, clear the cursors, and for a knob's list
// redraw the knobs.
void list_click(forms::ComboBox* c, bool knob) {
    // knob is captured by value because list_click has long returned when a click arrives; a
    // reference would dangle.
    c->on_click = [knob] {
        wiring.read_controls();
        wiring.cursor_clear();
        // Comes after read_controls because the knobs are drawn from the settings, which the click
        // may just have changed.
        if (knob) wiring.knob_draw_all();
    };
}

// Accepts any control type with an on_click member, which lets check boxes and option buttons
// share it. The effect is that of list_click with knob false.
template <class Control>
void choice_click(Control* c) {
    c->on_click = [] {
        wiring.read_controls();
        wiring.cursor_clear();
    };
}

}  // namespace

MainForm::MainForm() : forms::Form(QStringLiteral("Quorvex Control"), 2775, 6120, forms::Border::fixed_single, true) {
    setWindowIcon(program_icon());
    QWidget* form = client();
    client()->set_back_color(forms::bgr(0x00C0C0C0));

    // Parent of the section frames, so it must be made before them; their positions count from its
    // corner.
    Frame1 = new forms::Frame(form, 0, 0, 2775, 6135);

    // Horizontal section.
    Frame2 = new forms::Frame(Frame1, 120, 120, 2535, 1935);
    Label1 = new forms::Label(Frame2, 600, 0, 1455, 255, QStringLiteral("HORIZONTAL"));
    Label1->setFont(bold_font(9.75));
    Label5 = new forms::Label(Frame2, 120, 240, 840, 195, QStringLiteral("Hori Display"));
    Label5->set_transparent(true);
    Label5->set_fore_color(palette().color(QPalette::WindowText));
    Label5->set_auto_size(true);
    Combo1 = new forms::ComboBox(Frame2, 1320, 240, 975, 315);
    Combo2 = new forms::ComboBox(Frame2, 120, 480, 975, 315);
    Combo2->setEnabled(false);
    Command1 = new forms::CommandButton(Frame2, 120, 840, 975, 255, QStringLiteral("START"));
    Command2 = new forms::CommandButton(Frame2, 120, 1200, 975, 255, QStringLiteral("STOP"));
    label6 = new forms::Label(Frame2, 120, 1560, 975, 255, QStringLiteral("MAGx10"));
    label6->set_border(true);
    label6->setAlignment(Qt::AlignCenter);
    // Has the same rectangle and text as label6. Qt puts later siblings on top, so the button
    // covers the label and the label can be seen only while the button is hidden.
    Command3 = new forms::CommandButton(Frame2, 120, 1560, 975, 255, QStringLiteral("MAGx10"));
    Command3->set_back_color(forms::bgr(0x00000000));
    Command3->setEnabled(false);
    // The index in Picture1 is also the knob index given to knob_drag: 0 for the horizontal
    // section, 1 for CH1 and 2 for CH2.
    Picture1[0] = new forms::PictureBox(Frame2, 1200, 600, 1215, 1215);

    // Trigger section.
    Frame3 = new forms::Frame(Frame1, 120, 2040, 2535, 1215);
    Label2 = new forms::Label(Frame3, 720, 0, 1065, 240, QStringLiteral("TRIGGER"));
    Label2->setFont(bold_font(9.75));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->set_auto_size(true);
    // This section is disabled control by control while its frame stays enabled, so each label and
    // list must be enabled again by itself.
    Label2->setEnabled(false);
    Label3 = new forms::Label(Frame3, 120, 360, 675, 195, QStringLiteral("SOURCE"));
    Label3->set_auto_size(true);
    Label3->setEnabled(false);
    Combo3 = new forms::ComboBox(Frame3, 1080, 360, 1335, 315);
    Combo3->setEnabled(false);
    Label4 = new forms::Label(Frame3, 120, 720, 765, 195, QStringLiteral("PRE TRIG"));
    Label4->set_auto_size(true);
    Label4->setEnabled(false);
    Combo7 = new forms::ComboBox(Frame3, 1080, 720, 855, 315);
    Combo7->setEnabled(false);
    Combo4 = new forms::ComboBox(Frame3, 1920, 720, 495, 315);
    Combo4->setEnabled(false);

    // CH1 section.
    Frame4 = new forms::Frame(Frame1, 120, 3360, 1215, 2655);
    Check3 = new forms::CheckBox(Frame4, 240, 0, 735, 195, QStringLiteral("CH1"));
    Check3->setFont(bold_font(8.25));
    Option2 = new forms::OptionButton(Frame4, 240, 360, 735, 195, QStringLiteral("DC"));
    Option1 = new forms::OptionButton(Frame4, 240, 600, 615, 195, QStringLiteral("AC"));
    Option3 = new forms::OptionButton(Frame4, 240, 840, 735, 195, QStringLiteral("GND"));
    // Checked before on_click is installed further down, so setting the start choice does not call
    // read_controls. The same holds for Option4.
    Option1->setChecked(true);
    Combo5 = new forms::ComboBox(Frame4, 120, 1080, 975, 315);
    Picture1[1] = new forms::PictureBox(Frame4, 120, 1560, 975, 975);

    // CH2 section.
    Frame5 = new forms::Frame(Frame1, 1440, 3360, 1215, 2655);
    Check4 = new forms::CheckBox(Frame5, 360, 0, 735, 195, QStringLiteral("CH2"));
    Check4->setFont(bold_font(8.25));
    Option5 = new forms::OptionButton(Frame5, 240, 360, 615, 195, QStringLiteral("DC"));
    Option4 = new forms::OptionButton(Frame5, 240, 600, 615, 195, QStringLiteral("AC"));
    Option6 = new forms::OptionButton(Frame5, 240, 840, 735, 195, QStringLiteral("GND"));
    Option4->setChecked(true);
    Combo6 = new forms::ComboBox(Frame5, 120, 1080, 975, 315);
    Picture1[2] = new forms::PictureBox(Frame5, 120, 1560, 975, 975);

    // ADD and X-Y lie across the gap between the channel frames, above them.
    Check5 = new forms::CheckBox(Frame1, 1080, 3360, 735, 240, QStringLiteral("ADD"));
    Check5->setFont(bold_font(8.25));
    Check5->setEnabled(false);
    // The parent is the form, not Frame1, but Frame1 starts at 0, 0, so the coordinates agree: ADD
    // starts at 3360 and is 240 high, which puts X-Y at 3600 directly below it. It is made after
    // Frame1 so that it lies on top.
    Check1 = new forms::CheckBox(form, 1080, 3600, 615, 195, QStringLiteral("X-Y"));
    Check1->setEnabled(false);

    // Has to wait until here, because the last slot of Picture1 is filled in the CH2 section.
    for (forms::PictureBox* p : Picture1) p->set_auto_redraw(true);

    // All three timers are created stopped. The load handler starts Timer2; the other two wait for
    // a set_enabled(true) from elsewhere.
    Timer1 = new forms::Timer(this, 1, false);
    Timer2 = new forms::Timer(this, 1000, false);  // counts from the Load on
    Timer3 = new forms::Timer(this, 40, false);

    // Print, Save, Load and Exit call the same wiring functions as the toolbar buttons, but
    // without showing the control panel afterwards.
    mnu_file = add_menu(QStringLiteral("&File"));
    mnu_print = add_item(mnu_file, QStringLiteral("&Print"), [] { wiring.print_report(); });
    mnu_save = add_item(mnu_file, QStringLiteral("&Save"), [] { wiring.dso_save(); });
    mnu_load = add_item(mnu_file, QStringLiteral("&Load"), [] { wiring.dso_load(); });
    mnu_exit = add_item(mnu_file, QStringLiteral("&Exit"), [] { wiring.exit_confirm(); });
    mnu_setting = add_menu(QStringLiteral("&Setting"));
    mnu_address = add_item(mnu_setting, QStringLiteral("&Card address"), [] { wiring.setting_form_show(); });
    mnu_help = add_menu(QStringLiteral("&Help"));
    mnu_scope_help = add_item(mnu_help, QStringLiteral("&Quorvex HELP"), [] { wiring.help_show(); });
    mnu_quorvex_220 = add_item(mnu_help, QStringLiteral("&About Quorvex 220"), [] { wiring.title_form_show(); });

    // Event wiring.
    on_load = [this] {
        // Started before app_init, so the time spent there counts towards the first tick.
        Timer2->set_enabled(true);
        wiring.app_init();
    };
    // The mirror of the trace window's handler: whichever of the two is closed, the other one and
    // moni_form are unloaded too.
    on_unload = [] {
        if (graph_form) graph_form->unload();
        if (moni_form) moni_form->unload();
    };
    // The three lists that share a frame with a knob picture pass true, so choosing an entry also
    // redraws the knobs.
    list_click(Combo1, true);
    list_click(Combo5, true);
    list_click(Combo6, true);
    // These four lists start disabled but are wired all the same, so enabling one later is enough
    // to make it work.
    list_click(Combo2, false);
    list_click(Combo3, false);
    list_click(Combo4, false);
    list_click(Combo7, false);
    for (forms::CheckBox* c : {Check1, Check3, Check4, Check5}) choice_click(c);
    for (forms::OptionButton* o : {Option1, Option2, Option3, Option4, Option5, Option6}) choice_click(o);
    Command1->on_click = [] { wiring.start_click(); };
    Command2->on_click = [] { wiring.stop_click(); };
    Command3->on_click = [] { wiring.mag_click(); };
    for (int i = 0; i < 3; ++i) {
        // i is captured by value, so each picture keeps its own index after the loop ends. Press
        // and move share the handler, which makes a drag a series of knob_drag calls.
        auto knob = [i](int button, float x, float y) {
            // Presses and moves with another button value are ignored and leave lib_result as it
            // was.
            if (button == 1) model.lib_result = wiring.knob_drag(int16_t(i), x, y);
        };
        Picture1[size_t(i)]->on_mouse_down = knob;
        Picture1[size_t(i)]->on_mouse_move = knob;
    }
    // acq_tick runs from this timer, which is why mag_click and toolbar_mag stop Timer1 when they
    // show "Hold".
    Timer1->on_tick = [] { wiring.acq_tick(); };
    Timer2->on_tick = [] { wiring.startup_tick(); };
    Timer3->on_tick = [] { wiring.auto_setup(); };
}

// Needs a QApplication, and must run before main_form->load(), since app_init shows the other two
// windows. Call it once: a second call would overwrite the pointers and lose the first windows.
void create_main_windows() {
    graph_form = new GraphForm;
    main_form = new MainForm;
    moni_form = new MoniForm;
}

// Deletes in the reverse order of creation and clears each pointer straight away, so the null
// tests in the handlers of a remaining window still hold. A repeated call does nothing, as
// deleting null has no effect. main calls it after the event loop ends, while the QApplication
// still exists.
void destroy_main_windows() {
    delete moni_form;
    moni_form = nullptr;
    delete main_form;
    main_form = nullptr;
    delete graph_form;
    graph_form = nullptr;
}

}  // namespace vantelo
