// The three main windows through their controls: lists and their item data,
// start values, the control sync in both directions with its guards, the
// event wiring and the toolbar dispatch, and what the windows show.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "support/qt_main.h"
#include "behaviours/acquisition.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/startup.h"
#include "behaviours/sync.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

using namespace vantelo;

namespace {

// What the card was last programmed with.
std::vector<card_setting> programmed;
// The settings are copied out of the pointer, so a later change of the model does not alter what
// an earlier call recorded. The 255 returned is what StartValuesAfterTheFirstWrite expects to find
// in model.lib_result.
int16_t record_port_init(int32_t base, const card_setting* s) {
    EXPECT_EQ(base, model.card_base);
    programmed.push_back(*s);
    return 255;
}

// Counting stand-ins for routines the windows run.
std::vector<std::string> calls;
// The name is a template argument, so record<K_DRAW> is a plain void() function that can be put
// into a wiring entry without a capture. A string literal cannot be a template argument, hence the
// named arrays below.
template <const char* Name>
void record() {
    calls.emplace_back(Name);
}
constexpr char K_DRAW[] = "knob_draw_all", K_READ[] = "read_controls";

// Gives each test new windows over a reset model, with the lists still empty and port_init
// recorded in place of the card. A test then picks its own starting point: nothing filled in,
// start_values_written() with read-back still shut, or live() with both guards open.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        model_reset();
        wiring_reset();
        wiring.app_init = [] {};  // showing the unloaded control panel loads it
        programmed.clear();
        calls.clear();
        // The override is in place before the windows exist, so no call to port_init goes
        // unrecorded. If it is refused, ASSERT_TRUE ends SetUp here and the test body does not
        // run.
        ASSERT_TRUE(brenlik::override_routine("port_init", &record_port_init));
        create_main_windows();
    }
    void TearDown() override {
        // The windows go first, while the routines a test has wired in are still in place; the
        // override and the wiring are reset after them. The two recording vectors are left to the
        // next SetUp to clear.
        destroy_main_windows();
        brenlik::reset_overrides();
        wiring_reset();
    }

    // app_init's part that concerns the controls: start values, the lists,
    // the first write; then the guards as startup_tick leaves them.
    static void start_values_written() {
        // The order matters: the lists need their rows before write_controls can select one, and
        // settings_live is set last so that the handlers raised by this write do not read the
        // controls back.
        model.card_base = DEFAULT_CARD_BASE;
        model_start_values();
        list_fill_all();
        write_controls();
        model.settings_live = 1;
    }
    static void live() {
        start_values_written();
        // Opened only after the first write is complete. With both guards 1, a change of a control
        // is read into the model from here on.
        model.controls_live = 1;
    }
    // Writes the model into the controls as a file load does: guards shut
    // during the write, so no control's event takes anything back.
    static void load_write() {
        // Both guards end up at 1 whatever they were on entry, so a test that wants one of them
        // shut has to set it after this call.
        model.controls_live = 0;
        model.settings_live = 0;
        write_controls();
        model.settings_live = 1;
        model.controls_live = 1;
    }
    static void show_cursors() {
        for (forms::Line* l : {graph_form->Line3, graph_form->Line4, graph_form->Line5, graph_form->Line6}) l->show();
        moni_form->Label16->set_caption("T= 1.0sec");
        graph_form->StatusBar1->set_text(4, "T= 1.0sec");
    }
    // isHidden() tells whether the line itself was hidden, and so works while graph_form is not on
    // the screen, where isVisible() would be false in any case. The result is true only with Line3
    // shown and Label16 not blank; a blank readout is a single space, not an empty string.
    static bool cursors_shown() { return !graph_form->Line3->isHidden() && moni_form->Label16->caption() != " "; }
};

// Returns text and item data as pairs in list order, so that one comparison covers the wording,
// the codes, the order and the number of rows.
std::vector<std::pair<QString, int>> rows_of(const forms::ComboBox* c) {
    std::vector<std::pair<QString, int>> r;
    for (int i = 0; i < c->list_count(); ++i) r.emplace_back(c->itemText(i), c->item_data(i));
    return r;
}

TEST_F(Windows, ListsAreFilledInOrderWithTheirItemData) {
    list_fill_all();
    using R = std::vector<std::pair<QString, int>>;
    const R volts{{"50mV", 0}, {"0.1V", 1}, {"0.2V", 2}, {"0.5V", 3}, {"1V", 4}, {"2V", 5}, {"5V", 6}};
    // The time base codes of main_form's Combo1 start at 1, those of the other lists at 0. There
    // the row index and the code differ by one: row 6, "1 hour", carries code 7. Tests that select
    // a row and then check time_base rely on this.
    const std::vector<std::pair<forms::ComboBox*, R>> expected{
        {main_form->Combo1,
         {{"10 S", 1}, {"30 S", 2}, {"1 min", 3}, {"5 min", 4}, {"10 min", 5}, {"30 min", 6}, {"1 hour", 7}}},
        {main_form->Combo2, {{"AUTO", 0}, {"NORM", 1}, {"SINGLE", 2}}},
        {main_form->Combo3, {{"CH1", 0}, {"CH2", 1}, {"EXT", 2}}},
        {main_form->Combo4, {{"+", 0}, {"-", 1}}},
        {main_form->Combo5, volts},
        {main_form->Combo6, volts},
        {main_form->Combo7, {{"0%", 0}, {"25%", 1}, {"50%", 2}, {"75%", 3}}},
        {moni_form->Combo1,
         {{"/1", 0}, {"/2", 1}, {"/5", 2}, {"/10", 3}, {"/20", 4}, {"/50", 5}, {"/100", 6}, {"/200", 7},
          {"/500", 8}, {"/1000", 9}}},
    };
    for (const auto& [list, rows] : expected) {
        EXPECT_EQ(rows_of(list), rows);
        EXPECT_EQ(list->list_index(), -1);  // filling selects no row
        EXPECT_FALSE(list->isEditable());
    }
    EXPECT_EQ(model.controls_live, 0);
}

TEST_F(Windows, StartValuesAfterTheFirstWrite) {
    start_values_written();
    const card_setting& cs = model.card_setting;
    // Compared as one vector, in this order. Range 4 is the "1V" row, time base 1 is "10 S", and
    // trigger code 2 is what source 0 with slope 0 gives.
    const std::vector<int> fields{cs.clock_divider, cs.trig_code, cs.ch1_range, cs.ch1_coupling,
                                  cs.ch2_range,     cs.ch2_coupling, cs.run_flag, cs.time_base,
                                  cs.start_pos,     cs.interpolate,  cs.dot_mode};
    EXPECT_EQ(fields, (std::vector<int>{0, 2, 4, 0, 4, 0, 1, 1, 0, 1, 0}));
    EXPECT_EQ(model.time_div, 10);
    EXPECT_EQ(model.ch1_volt_div, 1);
    EXPECT_EQ(model.ch2_volt_div, 1);
    EXPECT_EQ(model.point_sampling_divisor, 1);
    EXPECT_EQ(model.channel_mask, 1);
    EXPECT_EQ(model.ch1_position, 128);
    // The trigger level runs against its slider: level = 255 - slider, so the slider at 128 gives
    // 127.
    EXPECT_EQ(model.trig_level, 127);
    EXPECT_EQ(model.lib_result, 255);
    // One write of all controls programs the card once: the guards are still 0 during it, so the
    // handlers it raises add no calls of their own.
    ASSERT_EQ(programmed.size(), 1u);
    EXPECT_EQ(programmed.back().trig_code, 2);

    // The controls show the model.
    EXPECT_EQ(main_form->Combo1->text(), "10 S");
    EXPECT_EQ(main_form->Combo5->text(), "1V");
    EXPECT_EQ(moni_form->Combo1->text(), "/1");
    EXPECT_EQ(main_form->Check3->value(), 1);
    EXPECT_EQ(main_form->Check4->value(), 0);
    EXPECT_TRUE(main_form->Option1->value());
    EXPECT_TRUE(main_form->Option4->value());
    EXPECT_EQ(graph_form->Slider3->value(), 128);
    EXPECT_EQ(moni_form->Label7->caption(), "  ");
    EXPECT_EQ(graph_form->StatusBar1->text(1), " ");
    EXPECT_EQ(graph_form->StatusBar1->text(2), " ");
}

TEST_F(Windows, ValueTables) {
    // Only the lists are filled; the guards stay 0 as model_reset left them. Selecting a row
    // therefore changes nothing in the model, and the routines under test are called by hand.
    list_fill_all();
    auto& cs = model.card_setting;
    // Time base from the list.
    main_form->Combo1->set_list_index(6);
    time_base_from_list();
    time_div_calc();
    EXPECT_EQ(cs.time_base, 7);
    EXPECT_EQ(cs.clock_divider, 0);
    EXPECT_EQ(model.time_div, 3600);
    // No row selected: the code stays, the divider follows the table for it.
    const std::vector<std::tuple<int16_t, int16_t>> no_row{{12, 3}, {16, 99}, {22, 9999}, {8, 0}, {0, 0}, {30, 30}};
    main_form->Combo1->set_list_index(-1);
    // The pairs are ordered so that a divider left over from the pass before would show: 8 must
    // give 0 straight after 9999, and 30 must give 30 straight after 0.
    for (auto [code, divider] : no_row) {
        cs.time_base = code;
        time_base_from_list();
        EXPECT_EQ(cs.time_base, code);
        EXPECT_EQ(cs.clock_divider, divider) << code;
    }
    // time_base 8 keeps time_div but still blanks the readouts.
    moni_form->Label7->set_caption("x");
    graph_form->StatusBar1->set_text(1, "WAIT");
    // The 3600 expected below comes from the "1 hour" step above. The loop in between calls only
    // time_base_from_list, which leaves time_div alone, so these steps must keep their order.
    cs.time_base = 8;
    time_div_calc();
    EXPECT_EQ(model.time_div, 3600);
    EXPECT_EQ(moni_form->Label7->caption(), "  ");
    EXPECT_EQ(graph_form->StatusBar1->text(1), " ");

    // Trigger codes by source and slope; source 3 has no row, 4 no entry.
    const std::vector<std::tuple<int16_t, int16_t, int16_t>> trig{{0, 0, 2}, {0, 1, 0}, {1, 0, 3}, {1, 1, 1},
                                                                   {2, 0, 5}, {2, 1, 4}, {3, 0, 7}, {3, 1, 6}};
    // Slope 0 ("+") has the higher code of each pair: CH1 gives 2 and 0, CH2 gives 3 and 1, EXT
    // gives 5 and 4.
    for (auto [source, slope, code] : trig) {
        model.trig_source = source;
        model.trig_slope = slope;
        trig_code_calc();
        EXPECT_EQ(cs.trig_code, code);
    }
    // The 6 expected here is left over from the last pass of the loop, source 3 with slope 1: a
    // source without an entry keeps the previous code.
    model.trig_source = 4;
    trig_code_calc();
    EXPECT_EQ(cs.trig_code, 6);

    // Code 7 lies past the last row of the list, which is 6 for "5V", but the table still has a
    // value for it, 10. Code 8 has none, so the 10 stays.
    cs.ch2_range = 7;
    ch2_volt_div_calc();
    EXPECT_EQ(model.ch2_volt_div, 10);
    cs.ch2_range = 8;
    ch2_volt_div_calc();
    EXPECT_EQ(model.ch2_volt_div, 10);
    cs.ch1_range = 0;
    ch1_volt_div_calc();
    // The comparison is exact. It holds for the double nearest to 0.05; a value that had been
    // narrowed to float on the way would differ.
    EXPECT_EQ(model.ch1_volt_div, 0.05);

    model.point_sampling_index = 9;
    point_sampling_calc();
    EXPECT_EQ(model.point_sampling_divisor, 1000);
    // Index 9 is the last row, "/1000". Index 10 has no divisor and keeps the 1000 of the step
    // before.
    model.point_sampling_index = 10;
    point_sampling_calc();
    EXPECT_EQ(model.point_sampling_divisor, 1000);
}

TEST_F(Windows, KnobListsRedrawTheKnobsOtherListsDoNot) {
    live();
    // Replaced only after live(), so drawing during the start-up write is not recorded. The vector
    // is also cleared before each list, which makes the expectation exactly one redraw per
    // selection.
    wiring.knob_draw_all = record<K_DRAW>;
    for (forms::ComboBox* c : {main_form->Combo1, main_form->Combo5, main_form->Combo6}) {
        calls.clear();
        c->set_list_index(2);
        EXPECT_EQ(calls, std::vector<std::string>{K_DRAW});
    }
    calls.clear();
    for (forms::ComboBox* c : {main_form->Combo2, main_form->Combo3, main_form->Combo4, main_form->Combo7,
                               moni_form->Combo1})
        c->set_list_index(1);
    EXPECT_TRUE(calls.empty());
    // The selections also reached the model: row 2 is range 2 for Combo6, but code 3 for Combo1,
    // whose codes start at 1.
    EXPECT_EQ(model.card_setting.ch2_range, 2);
    EXPECT_EQ(model.card_setting.time_base, 3);
}

TEST_F(Windows, ChoicesClearTheCursorsSlidersDoNot) {
    live();
    const std::vector<std::function<void()>> choices{
        [] { main_form->Option2->set_value(true); }, [] { main_form->Check4->set_value(1); },
        [] { main_form->Combo5->set_list_index(0); }, [] { moni_form->Combo1->set_list_index(3); },
        [] { main_form->Option6->set_value(true); }};
    for (const auto& change : choices) {
        // The cursors are put back before each choice, since the choice before has just cleared
        // them.
        show_cursors();
        change();
        EXPECT_FALSE(cursors_shown());
        EXPECT_EQ(graph_form->StatusBar1->text(4), " ");
    }
    show_cursors();
    graph_form->Slider1->setValue(30);
    graph_form->Slider3->setValue(200);
    EXPECT_TRUE(cursors_shown());
    EXPECT_EQ(model.ch1_position, 30);
    // 255 - 200 = 55, by the inverted trigger slider. The remaining expectations are the sum of
    // the choices made in the loop: ticking CH2 beside CH1 makes the mask 1 + 2 = 3, and row 3 of
    // moni_form's list, "/10", makes the divisor 10.
    EXPECT_EQ(model.trig_level, 55);
    EXPECT_EQ(model.card_setting.ch1_coupling, 1);
    EXPECT_EQ(model.ch2_gnd, 1);
    EXPECT_EQ(model.channel_mask, 3);
    EXPECT_EQ(model.point_sampling_divisor, 10);
    EXPECT_EQ(programmed.back().ch1_range, 0);
}

TEST_F(Windows, CouplingShownAndReadBack) {
    live();
    // One round trip: gnd and coupling go into the model, one button must come up, and
    // read_coupling and read_gnd are what reading the buttons gives back. The pairs need not
    // match.
    struct Case {
        int16_t gnd, coupling;
        forms::OptionButton* shown;
        int16_t read_coupling, read_gnd;
    };
    // A nonzero gnd wins over the coupling, and any nonzero value counts, as 7 and 5 show. Reading
    // back reduces them to 0 or 1, and the ground button reads as coupling 1 with gnd 1, so {1, 0}
    // comes back as {1, 1}.
    const std::vector<Case> cases{{1, 0, main_form->Option3, 1, 1},
                                  {0, 5, main_form->Option2, 1, 0},
                                  {0, 0, main_form->Option1, 0, 0},
                                  {7, 1, main_form->Option3, 1, 1}};
    for (const Case& c : cases) {
        model.ch1_gnd = c.gnd;
        model.card_setting.ch1_coupling = c.coupling;
        write_controls();
        EXPECT_TRUE(c.shown->value());
        // The three values are booleans, so a sum of 1 means exactly one button of the CH1 group
        // is chosen.
        int chosen = main_form->Option1->value() + main_form->Option2->value() + main_form->Option3->value();
        EXPECT_EQ(chosen, 1);
        read_controls();
        EXPECT_EQ(model.card_setting.ch1_coupling, c.read_coupling);
        EXPECT_EQ(model.ch1_gnd, c.read_gnd);
    }
    EXPECT_TRUE(main_form->Option4->value());  // CH2's group is its own
}

TEST_F(Windows, ChannelMaskOutsideTheTableLeavesTheBoxes) {
    live();
    main_form->Check4->set_value(1);  // boxes: CH1, CH2
    // No combination of boxes stands for 9, so the write leaves CH1 and CH2 ticked, and the next
    // read replaces 9 with what they show, 1 + 2 = 3.
    model.channel_mask = 9;
    load_write();
    EXPECT_EQ(main_form->Check3->value(), 1);
    EXPECT_EQ(main_form->Check4->value(), 1);
    EXPECT_EQ(main_form->Check5->value(), 0);
    read_controls();
    EXPECT_EQ(model.channel_mask, 3);
    // The boxes count 1, 2 and 4 for Check3, Check4 and Check5, so 6 means the last two without
    // CH1.
    model.channel_mask = 6;
    load_write();
    EXPECT_EQ(main_form->Check3->value(), 0);
    EXPECT_EQ(main_form->Check5->value(), 1);
    EXPECT_EQ(model.channel_mask, 6);
    // With the guards open, the first box's Click reads the boxes not yet
    // written, and the later writes follow what the model then holds.
    model.channel_mask = 1;
    // Mask 6 has left Check4 and Check5 ticked. Writing mask 1 ticks Check3 first; its Click reads
    // 1 + 2 + 4 = 7 into the model, and the other two boxes are then written from 7 and stay
    // ticked.
    write_controls();
    EXPECT_EQ(main_form->Check3->value(), 1);
    EXPECT_EQ(main_form->Check5->value(), 1);
    EXPECT_EQ(model.channel_mask, 7);
}

TEST_F(Windows, PreTriggerRule) {
    live();
    // Each case moves one value away from the plain state, first the source to "EXT" (2), then the
    // mode to "SINGLE" (2), to show that either one alone switches the pre-trigger off.
    for (auto [source, mode] : std::vector<std::pair<int16_t, int16_t>>{{2, 0}, {0, 2}}) {
        // Back to a state that allows the pre-trigger, so the second pass has to see the controls
        // enabled again before it disables them.
        model.pre_trig = 2;
        model.trig_source = 0;
        model.trig_mode = 0;
        load_write();
        read_controls();
        EXPECT_TRUE(main_form->Combo7->isEnabled());
        EXPECT_TRUE(main_form->Label4->isEnabled());
        EXPECT_TRUE(graph_form->Slider3->isEnabled());
        EXPECT_EQ(model.pre_trig, 2);

        model.trig_source = source;
        model.trig_mode = mode;
        load_write();
        read_controls();
        EXPECT_FALSE(main_form->Combo7->isEnabled());
        EXPECT_FALSE(main_form->Label4->isEnabled());
        EXPECT_FALSE(graph_form->Slider3->isEnabled());
        // read_controls sets the model's value to 0 but does not touch the list, so the model and
        // Combo7 disagree until the load_write below brings them together.
        EXPECT_EQ(model.pre_trig, 0);
        EXPECT_EQ(main_form->Combo7->text(), "50%");  // until the next write
        load_write();
        EXPECT_EQ(main_form->Combo7->text(), "0%");
        EXPECT_FALSE(main_form->Combo7->isEnabled());  // only read_controls switches them
    }
}

TEST_F(Windows, GuardsStopReadControlsButNotTheRestOfTheHandler) {
    start_values_written();
    // Either guard at 0 is enough to stop the read. The case with both at 1 is what live() gives
    // the other tests.
    for (auto [controls, settings] : std::vector<std::pair<int16_t, int16_t>>{{0, 1}, {1, 0}, {0, 0}}) {
        model.controls_live = controls;
        model.settings_live = settings;
        const size_t before = programmed.size();
        show_cursors();
        main_form->Combo5->set_list_index(6);
        graph_form->Slider2->setValue(3);
        main_form->Check4->set_value(1);
        EXPECT_EQ(model.card_setting.ch1_range, 4);
        EXPECT_EQ(model.ch2_position, 128);
        EXPECT_EQ(model.channel_mask, 1);
        EXPECT_EQ(programmed.size(), before);
        EXPECT_FALSE(cursors_shown());  // cursor_clear still ran
        // With the controls back at the start values, the next pass really changes them again and
        // its handlers are raised anew.
        write_controls();               // the model wins back the controls
        EXPECT_EQ(main_form->Combo5->text(), "1V");
    }
    // A load writes with both guards 0: no read_controls runs, the model keeps its values.
    model.controls_live = 0;
    model.settings_live = 0;
    model.card_setting.ch1_range = 1;
    model.ch2_position = 10;
    wiring.read_controls = record<K_READ>;
    write_controls();
    EXPECT_EQ(main_form->Combo5->text(), "0.1V");
    EXPECT_EQ(graph_form->Slider2->value(), 10);
    EXPECT_EQ(model.ch2_position, 10);
}

// An early write of write_controls raises its handler at once; with both
// guards 1 that reads every control, the later ones not yet written included,
// and the later writes put out what the model then holds.
TEST_F(Windows, WriteRaisesHandlersInsideTheWrite) {
    live();
    show_cursors();
    // It must differ from the "10 S" on display, so that writing Combo1 is a change and raises its
    // handler.
    model.card_setting.time_base = 3;  // as a knob drag sets it
    model.ch1_position = 50;           // not yet written when Combo1's Click reads Slider1
    // Notes where Slider1 stands at the moment the cursors are cleared, then runs the real routine
    // so that the cursors still disappear.
    wiring.cursor_clear = [] {
        calls.push_back("clear at slider " + std::to_string(graph_form->Slider1->value()));
        cursor_clear();
    };
    write_controls();
    // At the first clear the slider still shows the old 128 although the model holds 50: the lists
    // are written before the sliders.
    EXPECT_EQ(calls.front(), "clear at slider 128");
    EXPECT_FALSE(cursors_shown());
    EXPECT_EQ(main_form->Combo1->text(), "1 min");
    EXPECT_EQ(model.card_setting.time_base, 3);
    // The 50 is lost: the read inside the write took 128 from the slider, and the later write of
    // Slider1 then puts out that 128.
    EXPECT_EQ(model.ch1_position, 128);  // taken from the slider inside the write
    EXPECT_EQ(graph_form->Slider1->value(), 128);
    EXPECT_EQ(model.time_div, 60);
}

// A value no control can show is not written; the model keeps it only until
// the next read_controls, which takes what the check box, sliders and scroll
// bar show. A list left with no row keeps the model's value.
TEST_F(Windows, ValuesAControlCannotShowAreNotWrittenAndTheNextReadTakesTheControls) {
    live();
    auto& cs = model.card_setting;
    cs.time_base = 12;  // an auto-setup code
    model.trig_mode = 5;
    model.trig_source = -1;
    model.trig_slope = 2;
    model.pre_trig = 9;
    cs.ch1_range = 9;
    cs.ch2_range = -3;
    model.point_sampling_index = 15;
    model.xy_mode = 2;
    model.ch1_position = 300;
    model.ch2_position = -5;
    model.trig_level = -100;  // slider 355
    // HScroll1 ends at 9000, so 20000 cannot be shown, just as 300, -5 and 355 lie outside what
    // the sliders can show.
    model.mag_start = 20000;
    load_write();
    for (forms::ComboBox* c : {main_form->Combo1, main_form->Combo2, main_form->Combo3, main_form->Combo4,
                               main_form->Combo7, main_form->Combo5, main_form->Combo6, moni_form->Combo1})
        EXPECT_EQ(c->list_index(), -1);
    // The card is programmed from the model, not from the lists: it gets code 12 with divider 3
    // although Combo1 shows no row.
    EXPECT_EQ(programmed.back().time_base, 12);
    EXPECT_EQ(programmed.back().clock_divider, 3);
    // The controls still show the start values.
    EXPECT_EQ(main_form->Check1->value(), 0);
    EXPECT_EQ(graph_form->Slider1->value(), 128);
    EXPECT_EQ(graph_form->Slider2->value(), 128);
    EXPECT_EQ(graph_form->Slider3->value(), 128);
    EXPECT_EQ(graph_form->HScroll1->value(), 0);
    EXPECT_EQ(model.ch1_position, 300);
    EXPECT_EQ(model.xy_mode, 2);

    // One Click reads all the controls, not just the box that was ticked. This is where the values
    // the check box, the sliders and the scroll bar could not show are lost.
    main_form->Check4->set_value(1);  // the user ticks CH2
    EXPECT_EQ(model.channel_mask, 3);
    EXPECT_EQ(model.xy_mode, 0);
    EXPECT_EQ(model.ch1_position, 128);
    EXPECT_EQ(model.ch2_position, 128);
    EXPECT_EQ(model.trig_level, 127);
    EXPECT_EQ(model.mag_start, 0);
    EXPECT_EQ(cs.time_base, 12);
    EXPECT_EQ(cs.clock_divider, 3);
    EXPECT_EQ(model.trig_mode, 5);
    EXPECT_EQ(model.trig_source, -1);
    EXPECT_EQ(model.trig_slope, 2);
    // The 9 also outlives the pre-trigger rule, since neither source -1 nor mode 5 is the value 2
    // that sets pre_trig to 0.
    EXPECT_EQ(model.pre_trig, 9);
    EXPECT_EQ(cs.ch1_range, 9);
    EXPECT_EQ(cs.ch2_range, -3);
    EXPECT_EQ(model.point_sampling_index, 15);
    // A list takes over once a row is chosen.
    main_form->Combo1->set_list_index(1);
    EXPECT_EQ(cs.time_base, 2);
    EXPECT_EQ(cs.clock_divider, 0);
}

TEST_F(Windows, DisabledControlIgnoresUserClickButRaisesOnWrite) {
    live();
    main_form->show();
    int clicks = 0;
    // This replaces the window's own handler for Check5, so ticking the box below only counts and
    // does not read the controls into the model.
    main_form->Check5->on_click = [&] { ++clicks; };
    // Sends a press and a release straight to the widget, at half its height and 5 px from its
    // left edge. The press reports the left button as held, the release reports none, as a real
    // click does.
    auto press_release = [](QWidget* w) {
        const QPointF p(5, w->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    };
    press_release(main_form->Check5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(main_form->Check5->value(), 0);
    main_form->Check5->set_value(1);
    EXPECT_EQ(clicks, 1);
    press_release(main_form->Check3);  // an enabled box takes the click
    EXPECT_EQ(main_form->Check3->value(), 0);
    // Check5 was ticked while its handler only counted, so the model first learns of it here: the
    // Click of Check3 reads 0 + 0 + 4.
    EXPECT_EQ(model.channel_mask, 4);
}

TEST_F(Windows, KnobPicturesTakeOnlyTheLeftButtonAlone) {
    // Static, so that the wired lambda can reach it without a capture. It is cleared at the start
    // because it outlives the test when the tests are repeated in one process.
    static std::vector<std::tuple<int, float, float>> drags;
    drags.clear();
    wiring.knob_drag = [](int16_t i, float x, float y) -> int16_t {
        drags.emplace_back(i, x, y);
        return 0;
    };
    main_form->show();
    // Each case is the picture's index, the buttons held, and whether the event is a press or a
    // move. Both pass with the left button alone; right, middle, or left together with right must
    // not reach knob_drag.
    for (auto [i, buttons, press] : std::vector<std::tuple<int, Qt::MouseButtons, bool>>{
             {0, Qt::LeftButton, true}, {1, Qt::LeftButton, false}, {2, Qt::RightButton, true},
             {2, Qt::LeftButton | Qt::RightButton, false}, {2, Qt::MiddleButton, false}}) {
        QWidget* w = main_form->Picture1[size_t(i)];
        const QPointF p(10.5, 20);
        // A move has no button of its own and only reports those held. The cast on a press is
        // valid because each press case holds a single button.
        QMouseEvent e(press ? QEvent::MouseButtonPress : QEvent::MouseMove, p, w->mapToGlobal(p),
                      press ? Qt::MouseButton(int(buttons)) : Qt::NoButton, buttons, {});
        QApplication::sendEvent(w, &e);
    }
    EXPECT_EQ(drags, (std::vector<std::tuple<int, float, float>>{{0, 10.5f, 20.f}, {1, 10.5f, 20.f}}));
}

TEST_F(Windows, ToolbarKeysRunTheirActionsThenShowTheControlPanel) {
    static std::vector<std::string> ran;
    ran.clear();
// The macro puts the entry's name into the lambda as a literal, so one line per entry is enough
// and no capture is needed.
#define REC(entry) wiring.entry = [] { ran.push_back(#entry); }
    REC(grid_toggle);
    REC(cursor_clear);
    REC(cursor_mode_pair);
    REC(cursor_mode_trace);
    REC(exit_confirm);
    REC(interpolate_toggle);
    REC(dot_mode_toggle);
    REC(auto_setup_begin);
    REC(toolbar_start);
    REC(toolbar_stop);
    REC(toolbar_mag);
    REC(dso_save);
    REC(dso_load);
    REC(print_report);
#undef REC
    const std::vector<std::pair<const char*, const char*>> keys{
        {"exit", "exit_confirm"},         {"print", "print_report"},      {"open", "dso_load"},
        {"save", "dso_save"},             {"start", "toolbar_start"},     {"stop", "toolbar_stop"},
        {"mag", "toolbar_mag"},           {"grid", "grid_toggle"},        {"cursor", "cursor_mode_pair"},
        {"trace", "cursor_mode_trace"},   {"ho_mode", "interpolate_toggle"}, {"ho_mode1", "dot_mode_toggle"},
        {"cursor_off", "cursor_clear"},   {"auto", "auto_setup_begin"}};
    forms::Toolbar* bar = graph_form->Toolbar1;
    // Positions count from 1. Those with an empty key are gaps in the bar and have no button,
    // which is why button() gives nullptr for 1, 6, 10 and 17.
    ASSERT_EQ(bar->count(), 18);
    std::vector<QString> at;
    for (int pos = 1; pos <= 18; ++pos) at.push_back(bar->key(pos));
    EXPECT_EQ(at, (std::vector<QString>{"", "exit", "print", "open", "save", "", "start", "stop", "mag", "",
                                        "grid", "cursor", "trace", "ho_mode", "ho_mode1", "cursor_off", "",
                                        "auto"}));
    for (int pos : {1, 6, 10, 17}) EXPECT_EQ(bar->button(pos), nullptr);
    for (int pos : {9, 14, 18}) EXPECT_FALSE(bar->button(pos)->isEnabled());
    EXPECT_EQ(bar->item_rect(2).size(), QSize(23, 22));

    // A click of each enabled button runs its action once and shows main_form.
    for (int pos = 1; pos <= 18; ++pos) {
        QToolButton* b = bar->button(pos);
        if (!b || !b->isEnabled()) continue;
        ran.clear();
        // Hidden before each click, so that finding it visible afterwards proves this click showed
        // it.
        main_form->hide();
        b->click();
        const auto k = std::find_if(keys.begin(), keys.end(),
                                     [&](auto& p) { return bar->key(pos) == QLatin1String(p.first); });
        // Has to be an ASSERT: k is dereferenced on the next line, and the end iterator must not
        // be.
        ASSERT_NE(k, keys.end());
        EXPECT_EQ(ran, std::vector<std::string>{std::string(k->second)}) << k->first;
        EXPECT_TRUE(main_form->isVisible());
    }
    // Disabled buttons raise no click; the dispatch itself still knows their keys.
    ran.clear();
    for (int pos : {9, 14, 18}) bar->button(pos)->click();
    EXPECT_TRUE(ran.empty());
    for (const char* key : {"mag", "ho_mode", "auto"}) toolbar_button_click(key);
    EXPECT_EQ(ran, (std::vector<std::string>{"toolbar_mag", "interpolate_toggle", "auto_setup_begin"}));
    // Keys compare exactly, with case.
    ran.clear();
    main_form->hide();
    for (const char* key : {"Grid", "cursor ", "", "start1"}) toolbar_button_click(key);
    EXPECT_TRUE(ran.empty());
    // An unknown key runs no action, yet the control panel still comes up: showing it does not
    // depend on a match.
    EXPECT_TRUE(main_form->isVisible());
}

TEST_F(Windows, StartStopAndTheirToolbarKeys) {
    live();
    show_cursors();
    // Set to 1 beforehand, so that the 0 expected after the click shows that starting resets it.
    // The toolbar's start key is checked the same way further down.
    model.scroll_started = 1;
    main_form->Command1->click();
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Active");
    EXPECT_TRUE(main_form->Timer1->enabled());
    EXPECT_EQ(model.scroll_started, 0);
    EXPECT_EQ(model.single_arm_request, 1);
    EXPECT_FALSE(cursors_shown());

    show_cursors();
    // Positions 7 and 8 hold the keys "start" and "stop". Stop clears the cursors from the toolbar
    // too, while the toolbar's start leaves them, unlike Command1.
    graph_form->Toolbar1->button(8)->click();  // stop
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
    EXPECT_FALSE(main_form->Timer1->enabled());
    EXPECT_FALSE(cursors_shown());

    show_cursors();
    model.scroll_started = 1;
    model.single_arm_request = 0;
    graph_form->Toolbar1->button(7)->click();  // start: the cursors stay
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Active");
    EXPECT_TRUE(main_form->Timer1->enabled());
    EXPECT_EQ(model.scroll_started, 0);
    EXPECT_EQ(model.single_arm_request, 1);
    EXPECT_TRUE(cursors_shown());

    main_form->Command2->click();
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
    EXPECT_FALSE(main_form->Timer1->enabled());
    main_form->Command2->click();  // already held: still "Hold"
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
}

TEST_F(Windows, ExitQuestionCancelShowsTheControlPanelOkEnds) {
    std::vector<forms::MessageRequest> asked;
    forms::MsgAnswer answer = forms::MsgAnswer::cancel;
    // The lambda refers to answer rather than copying it, so setting it to ok further down changes
    // the reply to the next question.
    forms::set_message_box_handler([&](const forms::MessageRequest& r) {
        asked.push_back(r);
        return answer;
    });
    // -1 stands for "not ended", which keeps it apart from the status 0 that the program passes
    // when it ends.
    int ended = -1;
    forms::set_end_program_handler([&](int s) { ended = s; });
    main_form->hide();
    main_form->mnu_exit->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Program Exit ?");
    EXPECT_EQ(asked[0].title, "Exit");
    EXPECT_EQ(asked[0].buttons, forms::MsgButtons::ok_cancel);
    EXPECT_EQ(asked[0].icon, forms::MsgIcon::none);
    EXPECT_TRUE(main_form->isVisible());
    EXPECT_EQ(ended, -1);
    answer = forms::MsgAnswer::ok;
    // The toolbar key asks the same question as the menu entry; this time the reply is ok and the
    // end handler runs.
    graph_form->Toolbar1->button(2)->click();  // "exit"
    EXPECT_EQ(ended, 0);
    // Both handlers refer to local variables of this test and must be removed before it returns,
    // or a later message box would use variables that no longer exist.
    forms::set_message_box_handler({});
    forms::set_end_program_handler({});
}

TEST_F(Windows, MenusTimersAndClosingOneWindowClosesAll) {
    QStringList bar;
    for (QAction* a : main_form->menu_bar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Setting", "&Help"}));
    QStringList file;
    for (QAction* a : main_form->mnu_file->actions()) file << a->text();
    EXPECT_EQ(file, (QStringList{"&Print", "&Save", "&Load", "&Exit"}));
    EXPECT_EQ(main_form->mnu_address->text(), "&Card address");
    EXPECT_EQ(main_form->mnu_scope_help->text(), "&Quorvex HELP");
    EXPECT_EQ(main_form->mnu_quorvex_220->text(), "&About Quorvex 220");
    EXPECT_TRUE(main_form->mnu_file->actions()[0]->shortcut().isEmpty());

    EXPECT_EQ(main_form->Timer1->interval(), 1);
    EXPECT_EQ(main_form->Timer2->interval(), 1000);
    EXPECT_EQ(main_form->Timer3->interval(), 40);
    EXPECT_FALSE(main_form->Timer1->enabled());
    EXPECT_FALSE(main_form->Timer3->enabled());
    wiring.app_init = [] {};
    main_form->load();
    EXPECT_TRUE(main_form->Timer2->enabled());  // counts from the Load
    main_form->Timer2->set_enabled(false);

    for (forms::Form* closed : std::initializer_list<forms::Form*>{graph_form, main_form, moni_form}) {
        // All three windows are shown again on each pass, since closing any one of them has hidden
        // the others.
        for (forms::Form* f : std::initializer_list<forms::Form*>{graph_form, main_form, moni_form}) f->show_modeless();
        closed->close();
        EXPECT_FALSE(graph_form->isVisible());
        EXPECT_FALSE(main_form->isVisible());
        EXPECT_FALSE(moni_form->isVisible());
    }
}

// ---- What the windows show -------------------------------------------------------

QColor at(const QImage& img, QPoint p) { return img.pixelColor(p); }

TEST_F(Windows, ControlPanelShowsItsControlsWhereDesigned) {
    start_values_written();
    main_form->show();
    QApplication::processEvents();
    EXPECT_EQ(main_form->windowTitle(), "Quorvex Control");
    // Sizes are in twips, 15 to the pixel here: 2775 x 6120 twips are 185 x 408 px.
    EXPECT_EQ(main_form->inner_width(), 2775);
    EXPECT_EQ(main_form->inner_height(), 6120);
    EXPECT_FALSE(main_form->windowIcon().isNull());
    // Knob pictures: 81 and 65 pixels, persistent images, painted where designed.
    EXPECT_EQ(main_form->Picture1[0]->image()->size(), QSize(81, 81));
    EXPECT_EQ(main_form->Picture1[1]->image()->size(), QSize(65, 65));
    const QColor red(255, 0, 0);
    // Pure red marks the extent of each picture in the grab, so the corner checks below can find
    // where it begins and ends.
    for (auto* p : main_form->Picture1) {
        p->image()->fill(red);
        p->refresh();
    }
    const QImage shot = main_form->client()->grab().toImage();
    if (qEnvironmentVariableIsSet("SHOT_DIR")) main_form->grab().save(qEnvironmentVariable("SHOT_DIR") + "/main.png");
    // Picture1(0): Frame2 at (120,120) + (1200,600) twips = (88,48) px; CH1 knob:
    // Frame4 (120,3360) + (120,1560) = (16,328); CH2 knob: Frame5 (1440,3360) + (120,1560) = (104,328).
    for (auto [origin, size] : std::vector<std::pair<QPoint, int>>{{{88, 48}, 81}, {{16, 328}, 65}, {{104, 328}, 65}}) {
        // The first and last pixel on the diagonal are red and the pixels just outside are not.
        // Together the four checks fix both the place and the size of the picture.
        EXPECT_EQ(at(shot, origin), red);
        EXPECT_EQ(at(shot, origin + QPoint(size - 1, size - 1)), red);
        EXPECT_NE(at(shot, origin - QPoint(1, 1)), red);
        EXPECT_NE(at(shot, origin + QPoint(size, size)), red);
    }
    // The black MAGx10 button covers label6 at (16,112) px, 65 x 17.
    EXPECT_EQ(main_form->Command3->geometry(), QRect(8, 104, 65, 17));
    EXPECT_EQ(main_form->label6->geometry(), main_form->Command3->geometry());
    // childAt gives the topmost widget at a point, so this checks the stacking: of two widgets
    // with the same rectangle, Command3 is the one on top.
    EXPECT_EQ(main_form->Frame2->childAt(main_form->Command3->geometry().center()), main_form->Command3);
    // ADD and X-Y lie above the channel frames.
    const QPoint add = main_form->Check5->mapTo(main_form->client(), QPoint(4, 8));
    EXPECT_EQ(main_form->client()->childAt(add)->window(), main_form);
    // The box may be made of inner widgets, in which case childAt returns one of those; an
    // ancestor match counts as well.
    EXPECT_TRUE(main_form->client()->childAt(add) == main_form->Check5 ||
                main_form->Check5->isAncestorOf(main_form->client()->childAt(add)));
    EXPECT_EQ(main_form->Check1->geometry(), QRect(72, 240, 41, 13));
    // Design-time enabled states.
    for (QWidget* w : std::initializer_list<QWidget*>{main_form->Combo2, main_form->Combo3, main_form->Combo4,
                                                       main_form->Combo7, main_form->Command3, main_form->Check1,
                                                       main_form->Check5, main_form->Label2, main_form->Label3,
                                                       main_form->Label4})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(main_form->Combo1->isEnabled());
    EXPECT_EQ(main_form->Label1->font(), forms::make_font("MS Sans Serif", 9.75, true));
}

TEST_F(Windows, GraphWindowShowsImageLabelsLinesAndBars) {
    start_values_written();
    wiring.graph_resize = [] {};  // the design places, before any layout
    graph_form->show();
    QApplication::processEvents();
    EXPECT_EQ(graph_form->windowTitle(), "Quorvex 220 (Scroll Mode)");
    EXPECT_EQ(graph_form->inner_width(), 5670);
    EXPECT_EQ(graph_form->inner_height(), 4185);
    forms::Surface* s = graph_form->client();
    s->cls();
    // The image's pen is the fore colour 0x00FF8080.
    gdi::MoveToEx(s->hdc(), 100, 120, nullptr);
    // The colour value is ordered blue, green, red from the high byte down, so 0x00FF8080 is red
    // 0x80, green 0x80, blue 0xFF, the QColor named blue below.
    gdi::LineTo(s->hdc(), 300, 120);
    s->refresh();
    graph_form->Line3->show();  // green, solid, at y = 2520 twips = 168 px, x 160..216
    graph_form->Line6->show();  // green, dotted, x = 208 px
    QImage shot = s->grab().toImage();
    if (qEnvironmentVariableIsSet("SHOT_DIR")) shot.save(qEnvironmentVariable("SHOT_DIR") + "/graph.png");
    const QColor green(0, 255, 0), blue(0x80, 0x80, 0xFF), black(0, 0, 0);
    EXPECT_EQ(at(shot, {200, 120}), blue);
    EXPECT_EQ(at(shot, {180, 168}), green);
    // One row below the line is black again, so the line is one pixel thick; x = 230 in the next
    // check lies past its end at 216.
    EXPECT_EQ(at(shot, {180, 169}), black);
    EXPECT_EQ(at(shot, {230, 168}), black);
    int lit = 0;
    // The range has 41 rows. A solid line would light all of them and a missing one none; a count
    // between 6 and 34 shows a line with gaps, without fixing the exact dot pattern.
    for (int y = 168; y <= 208; ++y) lit += at(shot, {208, y}) == green;
    EXPECT_GT(lit, 5);
    EXPECT_LT(lit, 35);
    // "Active" in white at (48,40) px, transparent: black shows beside the letters.
    int white = 0;
    // Counts light pixels rather than pure white ones, as the edges of the letters may be
    // smoothed. The point checked after it, (88,56), is the last pixel of the label's area and
    // must show the black behind it.
    for (int x = 48; x < 89; ++x)
        for (int y = 40; y < 57; ++y) white += at(shot, {x, y}).lightness() > 200;
    EXPECT_GT(white, 10);
    EXPECT_EQ(at(shot, {88, 56}), black);
    // The toolbar covers the top 26 px, the status bar the bottom 20 px, full width.
    EXPECT_EQ(graph_form->Toolbar1->geometry(), QRect(0, 0, 378, 26));
    // The window is 5670 x 4185 twips, 378 x 279 px, so a bar 20 px high at the bottom begins at y
    // = 259.
    EXPECT_EQ(graph_form->StatusBar1->geometry(), QRect(0, 279 - 20, 378, 20));
    EXPECT_NE(at(shot, {370, 5}), black);
    EXPECT_NE(at(shot, {200, 270}), black);
    // Sliders and scroll bar at their design places, painted over the image.
    EXPECT_EQ(graph_form->Slider1->geometry(), QRect(0, 24, 18, 217));
    EXPECT_EQ(graph_form->Slider2->geometry(), QRect(16, 24, 19, 217));
    EXPECT_EQ(graph_form->Slider3->geometry(), QRect(360, 24, 18, 217));
    EXPECT_EQ(graph_form->HScroll1->geometry(), QRect(0, 240, 377, 17));
    EXPECT_NE(at(shot, {8, 150}), black);
    EXPECT_NE(at(shot, {368, 150}), black);
    EXPECT_FALSE(graph_form->HScroll1->isEnabled());
    EXPECT_EQ(graph_form->HScroll1->maximum(), 9000);
    EXPECT_EQ(graph_form->HScroll1->pageStep(), 100);
    EXPECT_FALSE(graph_form->Slider3->isEnabled());
    // Clearing the image leaves labels and lines in place.
    s->cls();
    shot = s->grab().toImage();
    EXPECT_EQ(at(shot, {200, 120}), black);
    EXPECT_EQ(at(shot, {180, 168}), green);
    // Ten panels; the date and time keep themselves.
    EXPECT_EQ(graph_form->StatusBar1->count(), 10);
    EXPECT_FALSE(graph_form->StatusBar1->text(9).trimmed().isEmpty());
    EXPECT_FALSE(graph_form->StatusBar1->text(10).trimmed().isEmpty());
    EXPECT_EQ(graph_form->StatusBar1->panel(4)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // QFontInfo reports the font actually in use, not the one asked for, so this needs Liberation
    // Sans to be installed where the test runs.
    EXPECT_EQ(QFontInfo(graph_form->StatusBar1->font()).family(), "Liberation Sans");
}

TEST_F(Windows, MouseOnTheGraphReachesBothCursorRoutines) {
    static std::vector<std::tuple<char, int, float, float>> got;
    got.clear();
    wiring.cursor_pair_track = [](int16_t b, float x, float y) { got.emplace_back('p', b, x, y); };
    wiring.cursor_trace_track = [](int16_t b, float x, float y) { got.emplace_back('t', b, x, y); };
    graph_form->show();
    graph_form->Line3->show();
    forms::Surface* s = graph_form->client();
    // Delivers the event to the child under the point, as the window system would, with the
    // position converted to that child's coordinates. What the graph passes on can then be checked
    // against the original point.
    auto send = [&](QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held, QPoint p) {
        QWidget* target = s->childAt(p) ? s->childAt(p) : s;
        const QPointF local = target->mapFrom(s, QPointF(p));
        QMouseEvent e(type, local, target->mapToGlobal(local), b, held, {});
        QApplication::sendEvent(target, &e);
    };
    // The press lands on Line3 but must arrive in the graph's coordinates, (180,168). The right
    // button is passed as 2 and the left as 1, and the pair routine is called before the trace
    // routine.
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {180, 168});  // through Line3
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {100, 100});
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {50, 45});  // on Label1(1): not the graph's
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {200, 10});  // on the toolbar
    EXPECT_EQ(got, (std::vector<std::tuple<char, int, float, float>>{
                       {'p', 2, 180.f, 168.f}, {'t', 2, 180.f, 168.f}, {'p', 1, 100.f, 100.f}, {'t', 1, 100.f, 100.f}}));

    // Nor over the bars, the sliders and the scroll bar, disabled ones included,
    // and not by a drag that runs over them with the button held.
    got.clear();
    // Position 9 is the "mag" button, which is disabled. The points in the list below lie on
    // Slider3, HScroll1, Slider1, the status bar, the toolbar beside its buttons, and this button.
    const QPoint mag_button = graph_form->Toolbar1->item_rect(9).center();
    for (QPoint p : {QPoint(368, 150), QPoint(200, 248), QPoint(8, 40), QPoint(200, 270), QPoint(370, 10),
                     mag_button}) {
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, p);
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, p);
    }
    EXPECT_TRUE(got.empty()) << got.size() << " calls";
}

TEST_F(Windows, DataWindowShowsItsControlsWhereDesigned) {
    start_values_written();
    // Blanks the cursor readouts, which the start-up write does not do; the labels checked below
    // would otherwise still show their design text.
    cursor_clear();
    moni_form->show();
    QApplication::processEvents();
    EXPECT_EQ(moni_form->windowTitle(), "Quorvex Data");
    EXPECT_EQ(moni_form->inner_width(), 5670);
    EXPECT_EQ(moni_form->inner_height(), 1845);
    for (forms::Label* l : {moni_form->Label7, moni_form->Label16, moni_form->Label17, moni_form->Label18})
        EXPECT_TRUE(l->caption().trimmed().isEmpty());  // "0" never shows after start-up
    const QImage shot = moni_form->client()->grab().toImage();
    if (qEnvironmentVariableIsSet("SHOT_DIR")) shot.save(qEnvironmentVariable("SHOT_DIR") + "/moni.png");
    // Label7: Frame1 (1920,0) + (120,240) twips = (136,16) px, 137 x 25, window background.
    const QColor base = moni_form->palette().color(QPalette::Base);
    // Label7 is 137 x 25 px, so (68,12) is its middle. It ends at y = 41 and Label16 begins at 48,
    // which puts 16 + 28 = 44 in the gap between them.
    EXPECT_EQ(at(shot, {136 + 68, 16 + 12}), base);
    EXPECT_EQ(at(shot, {136 + 68, 48 + 8}), base);  // Label16 at (136,48)
    EXPECT_NE(at(shot, {136 + 68, 16 + 28}), base);  // the gap between them
    EXPECT_EQ(moni_form->Command6->geometry(), QRect(8, 96, 105, 17));
    EXPECT_EQ(moni_form->SSCommand1->geometry(), QRect(288, 64, 89, 57));
    EXPECT_FALSE(moni_form->SSCommand1->isEnabled());
    EXPECT_FALSE(moni_form->SSCommand1->icon().isNull());
    EXPECT_FALSE(moni_form->Combo1->isEnabled());
    EXPECT_FALSE(moni_form->Label1->isEnabled());
    EXPECT_EQ(moni_form->Label7->font(), forms::make_font("MS Sans Serif", 12, true));
    EXPECT_EQ(moni_form->Combo1->text(), "/1");  // written although disabled
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
