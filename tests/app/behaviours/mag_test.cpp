// The MAG x10 view through the graph window: its indicator, the scroll bar,
// the window of aligned samples copied by the library, and the two buttons.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/qt_main.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "behaviours/mag.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

using namespace vantelo;

namespace {

// Checks the magnified view by setting mag_on and mag_start in the shared model, triggering the
// change, then reading back the display buffers, start_pos and the window controls. The trigger is
// mag_apply, mag_copy, the scroll bar or a button. The fixture seeds the aligned samples with
// their own index, so the displayed values reveal which start was copied. Both windows and model
// are rebuilt for each test, with port_init replaced by a stub that answers 255.
int16_t ignore_port_init(int32_t, const card_setting*) { return 255; }

class Mag : public ::testing::Test {
protected:
    void SetUp() override {
        model_reset();
        wiring_reset();
        wiring.app_init = [] {};
        wiring.acq_tick = [] {};
        // Replaced before the windows are created, so a port_init call made during their creation
        // already reaches the stub.
        ASSERT_TRUE(brenlik::override_routine("port_init", &ignore_port_init));
        create_main_windows();
        // Channel 2 holds the negated index, so swapped channels or a wrong offset show up at
        // once.
        for (int i = 0; i < 10100; ++i) {
            model.ch1_aligned[size_t(i)] = int16_t(i);
            model.ch2_aligned[size_t(i)] = int16_t(-i);
        }
        // 7 marks elements that no copy has written.
        model.ch1_display.fill(7);
        model.ch2_display.fill(7);
    }
    void TearDown() override {
        destroy_main_windows();
        brenlik::reset_overrides();
        wiring_reset();
    }

    // Whether the display buffers hold aligned samples start..start+1099,
    // and nothing beyond element 1099 changed.
    static bool shows_window(int start) {
        for (int i = 0; i < 1100; ++i) {
            // With start 9000, element 0 must be 9000 and element 1099 must be 10099, the last
            // seeded sample; channel 2 holds the same numbers negated.
            if (model.ch1_display[size_t(i)] != start + i || model.ch2_display[size_t(i)] != -(start + i)) return false;
        }
        return model.ch1_display[1100] == 7 && model.ch2_display[1100] == 7;
    }
    static bool untouched() {
        for (size_t i = 0; i < 1101; ++i)
            if (model.ch1_display[i] != 7 || model.ch2_display[i] != 7) return false;
        return true;
    }
    struct View {
        QString caption;
        bool scroll_enabled;
        int16_t start_pos, mag_on;
        bool operator==(const View&) const = default;
    };
    static View view() {
        return {graph_form->Label1[0]->caption(), graph_form->HScroll1->isEnabled(), model.card_setting.start_pos,
                model.mag_on};
    }
    static void show_cursors() {
        graph_form->Line3->show();
        moni_form->Label16->set_caption("T= 1.0sec");
    }
    // isHidden reports the line's own hidden state, so it works although the fixture never shows
    // the parent window. A cleared label holds one space, not an empty string.
    static bool cursors_cleared() { return graph_form->Line3->isHidden() && moni_form->Label16->caption() == " "; }
};

TEST_F(Mag, ApplyEntersAtTheLastStartAndLeaves) {
    model.mag_on = 1;
    model.mag_start = 9000;
    show_cursors();
    mag_apply();
    EXPECT_TRUE(shows_window(9000));
    EXPECT_EQ(view(), (View{"MAGx10", true, 9000, 1}));
    EXPECT_TRUE(cursors_cleared());

    model.mag_on = 0;
    mag_apply();
    EXPECT_EQ(view(), (View{" ", false, 0, 0}));
    EXPECT_TRUE(shows_window(9000));  // leaving keeps the display as it is
}

TEST_F(Mag, ApplyWithAnotherValueDoesNothing) {
    // Starting from off catches 2 being taken as on; starting from on also catches it being taken
    // as off, which would reset start_pos from 300 to 0.
    for (bool on_before : {false, true}) {
        SCOPED_TRACE(on_before);
        model.mag_start = 300;
        model.mag_on = on_before ? 1 : 0;
        mag_apply();
        const View before = view();
        model.ch1_display.fill(7);
        model.ch2_display.fill(7);
        model.mag_on = 2;
        model.mag_start = 500;
        mag_apply();
        EXPECT_EQ(view(), (View{before.caption, before.scroll_enabled, before.start_pos, 2}));
        EXPECT_TRUE(untouched());
    }
}

TEST_F(Mag, ScrollBarMovesTheWindowOnlyWhileSettingsAreLive) {
    model_start_values();
    list_fill_all();
    model.mag_on = 1;
    mag_apply();
    model.controls_live = 1;
    model.settings_live = 1;
    graph_form->HScroll1->setValue(2500);
    EXPECT_EQ(model.mag_start, 2500);
    EXPECT_TRUE(shows_window(2500));
    EXPECT_EQ(model.card_setting.start_pos, 2500);

    model.settings_live = 0;  // as during a file load
    // Differs from 2500, so a handler that ignored settings_live would change mag_start and the
    // copied window.
    graph_form->HScroll1->setValue(4000);
    EXPECT_EQ(model.mag_start, 2500);
    EXPECT_TRUE(shows_window(2500));
}

TEST_F(Mag, ButtonsHoldAcquisitionThenEnter) {
    // The second pass begins with mag_on still 1 and must end with 1, so a click enters the view
    // and does not toggle it. Everything else checked is set back first, so each route has to do
    // the work itself.
    for (bool toolbar : {false, true}) {
        SCOPED_TRACE(toolbar);
        main_form->Timer1->set_enabled(true);
        graph_form->Label1[1]->set_caption("Active");
        model.mag_start = 10;
        model.ch1_display.fill(7);
        model.ch2_display.fill(7);
        show_cursors();
        if (toolbar) {
            toolbar_button_click("mag");
        } else {
            wiring.mag_click();  // Command3 is disabled for the user
        }
        EXPECT_FALSE(main_form->Timer1->enabled());
        EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
        EXPECT_EQ(view(), (View{"MAGx10", true, 10, 1}));
        EXPECT_TRUE(shows_window(10));
        EXPECT_TRUE(cursors_cleared());
    }
}

TEST_F(Mag, CopyRefusesAStartOutsideTheAlignedSamples) {
    // 9000 is the highest valid start: 9001 + 1099 would reach 10100, one past the last seeded
    // sample. A refused copy leaves start_pos alone too.
    for (int16_t start : {int16_t(-1), int16_t(9001), int16_t(-32768)}) {
        SCOPED_TRACE(start);
        model.card_setting.start_pos = 0;
        model.mag_start = start;
        mag_copy();
        EXPECT_TRUE(untouched());
        EXPECT_EQ(model.card_setting.start_pos, 0);
    }
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
