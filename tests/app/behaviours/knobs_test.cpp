// The control panel's knobs: what knob_draw_all draws into the three
// pictures, and how a press or drag on a knob sets the time base or a range.
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "support/qt_main.h"
#include "support/app_state.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "behaviours/knobs.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "support/port_log.h"
#include "behaviours/sync.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

using namespace vantelo;

namespace {

// What the library was asked to draw, one entry per graph_knob call.
struct Drawn {
    int32_t hdc;
    knob_area area;
    int32_t value;
};
std::vector<Drawn> drawn;
int16_t record_graph_knob(int32_t hdc, const knob_area* area, int32_t value) {
    drawn.push_back({hdc, *area, value});
    return 1;
}

// graph_knob_get_angel replaced: answers `angle`, records the point.
int32_t angle = 0;
std::vector<std::pair<int32_t, int32_t>> asked;
int32_t fixed_angle(int32_t x, int32_t y, const knob_area*) {
    asked.emplace_back(x, y);
    return angle;
}

std::vector<card_setting> programmed;
int16_t record_port_init(int32_t, const card_setting* s) {
    programmed.push_back(*s);
    return 255;
}

class Knobs : public ::testing::Test {
protected:
    void SetUp() override {
        model_reset();
        wiring_reset();
        wiring.app_init = [] {};
        drawn.clear();
        asked.clear();
        programmed.clear();
        ASSERT_TRUE(brenlik::override_routine("port_init", &record_port_init));
        create_main_windows();
        // The controls as start-up leaves them, with both guards open.
        test_support::controls_as_after_startup();
        programmed.clear();
    }
    void TearDown() override {
        destroy_main_windows();
        brenlik::reset_overrides();
        wiring_reset();
    }
    static forms::PictureBox* knob(int i) { return main_form->Picture1[size_t(i)]; }

    test_support::SimulatedCard card;
};

TEST_F(Knobs, AreaIsFilledFromThePictureSizeHalvesToEven) {
    struct Case {
        float w, h;
        int16_t width, height, inset_x, inset_y;
    };
    for (const Case& c : std::vector<Case>{{81, 81, 81, 81, 8, 8},
                                           {65, 65, 65, 65, 6, 6},  // 6.5 rounds to 6
                                           {75, 85, 75, 85, 8, 8},  // 7.5 up to 8, 8.5 down to 8
                                           {64.5f, 80.6f, 64, 81, 6, 8}}) {
        model.knob_area = {-1, -1, -1, -1, -1, -1};
        knob_area_fill(c.w, c.h);
        const knob_area& k = model.knob_area;
        EXPECT_EQ(std::vector<int>({k.knob_width, k.knob_height, k.inset_x, k.reserved1, k.inset_y, k.reserved2}),
                  std::vector<int>({c.width, c.height, c.inset_x, 0, c.inset_y, 0}))
            << c.w << " x " << c.h;
    }
}

TEST_F(Knobs, DrawAllDrawsEachPictureAtItsSettingsValue) {
    ASSERT_TRUE(brenlik::override_routine("graph_knob", &record_graph_knob));
    struct Case {
        int16_t time_base, ch1_range, ch2_range;
        int32_t v0, v1, v2;
    };
    const std::vector<Case> cases{
        {1, 0, 6, 100, 100, 0}, {2, 1, 5, 83, 83, 17}, {3, 2, 4, 67, 67, 33}, {4, 3, 3, 50, 50, 50},
        {5, 4, 2, 33, 33, 67},  {6, 5, 1, 17, 17, 83}, {7, 6, 0, 0, 0, 100},
        // Outside the lists (a loaded file): drawn at the nearer end, also
        // where a 16-bit product would have wrapped round.
        {0, -1, 7, 100, 100, 0}, {8, 400, -400, 0, 0, 100}, {-400, 32767, -32768, 100, 0, 100}};
    for (const Case& c : cases) {
        model.card_setting.time_base = c.time_base;
        model.card_setting.ch1_range = c.ch1_range;
        model.card_setting.ch2_range = c.ch2_range;
        drawn.clear();
        knob_draw_all();
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(std::vector<int32_t>({drawn[0].value, drawn[1].value, drawn[2].value}),
                  std::vector<int32_t>({c.v0, c.v1, c.v2}))
            << c.time_base << " " << c.ch1_range << " " << c.ch2_range;
    }
    // Each into its own picture's image, with that picture's geometry.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[size_t(i)].hdc, knob(i)->hdc());
        EXPECT_TRUE(knob(i)->refresh_pending()) << i;
    }
    EXPECT_EQ(drawn[0].area.knob_width, 81);
    EXPECT_EQ(drawn[0].area.inset_x, 8);
    EXPECT_EQ(drawn[1].area.knob_width, 65);
    EXPECT_EQ(drawn[1].area.inset_y, 6);
    EXPECT_EQ(drawn[2].area.knob_height, 65);
}

TEST_F(Knobs, PointerShowsInThePicture) {
    // 81-pixel time knob: the pointer for 100 runs from the centre (40, 40)
    // to (57, 57); for 0 it points to the lower left and (54, 54) is face.
    const QColor white(255, 255, 255), face(0, 0, 255);
    model.card_setting.time_base = 1;
    knob_draw_all();
    EXPECT_EQ(knob(0)->image()->pixelColor(54, 54), white);
    EXPECT_EQ(knob(0)->image()->pixelColor(26, 54), face);
    model.card_setting.time_base = 7;
    knob_draw_all();
    EXPECT_EQ(knob(0)->image()->pixelColor(54, 54), face);
    EXPECT_EQ(knob(0)->image()->pixelColor(26, 54), white);
}

TEST_F(Knobs, KnobValueBands) {
    ASSERT_TRUE(brenlik::override_routine("graph_knob_get_angel", &fixed_angle));
    // Knob value bands: time base, range.
    struct Band {
        int from, to;
        int16_t time_base, range;
    };
    const std::vector<Band> bands{{0, 8, 7, 6},    {9, 24, 6, 5},   {25, 25, 6, 4}, {26, 41, 5, 4}, {42, 58, 4, 3},
                                  {59, 74, 3, 2},  {75, 75, 2, 2},  {76, 91, 2, 1}, {92, 100, 1, 0}};
    for (const Band& b : bands) {
        for (angle = b.from; angle <= b.to; ++angle) {
            model.card_setting.time_base = 99;
            EXPECT_EQ(knob_drag(0, 40, 30), 0);
            EXPECT_EQ(model.card_setting.time_base, b.time_base) << angle;
            model.card_setting.ch1_range = 99;
            EXPECT_EQ(knob_drag(1, 30, 20), 0);
            EXPECT_EQ(model.card_setting.ch1_range, b.range) << angle;
            model.card_setting.ch2_range = 99;
            EXPECT_EQ(knob_drag(2, 30, 20), 0);
            EXPECT_EQ(model.card_setting.ch2_range, b.range) << angle;
        }
    }
}

TEST_F(Knobs, OnlyPointsStrictlyInsideAreTakenRoundedHalfToEven) {
    ASSERT_TRUE(brenlik::override_routine("graph_knob_get_angel", &fixed_angle));
    angle = 50;
    // Picture 1 is 65 x 65.
    for (auto [x, y] : std::vector<std::pair<float, float>>{
             {0, 30}, {30, 0}, {65, 30}, {30, 65}, {-1, 30}, {30, 70}, {0, 0}}) {
        model.knob_area = {};
        EXPECT_EQ(knob_drag(1, x, y), 0);
        EXPECT_EQ(model.knob_area.knob_width, 65) << "filled whatever follows";
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(programmed.empty());
    EXPECT_EQ(model.card_setting.ch1_range, 4);

    for (auto [x, y] : std::vector<std::pair<float, float>>{{0.5f, 30}, {64.5f, 0.5f}, {63.5f, 40.5f}, {20.6f, 20.4f}}) {
        const size_t before = programmed.size();
        knob_drag(1, x, y);
        EXPECT_GT(programmed.size(), before) << "write_controls programs the card, also with no change";
    }
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 30}, {64, 0}, {64, 40}, {21, 20}}));
    EXPECT_EQ(model.card_setting.ch1_range, 3);
}

// Presses and drags through the pictures' mouse events, on the real library.
TEST_F(Knobs, DragSetsTheSettingAndTheControlsFollow) {
    main_form->show();
    auto mouse = [](int i, QEvent::Type type, Qt::MouseButtons buttons, QPointF p) {
        QWidget* w = main_form->Picture1[size_t(i)];
        QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButton(int(buttons)),
                      buttons, {});
        QApplication::sendEvent(w, &e);
    };
    // The lower left end of the time knob: 1 hour per division.
    mouse(0, QEvent::MouseButtonPress, Qt::LeftButton, {23, 57});
    EXPECT_EQ(model.card_setting.time_base, 7);
    EXPECT_EQ(main_form->Combo1->text(), "1 hour");
    EXPECT_EQ(model.time_div, 3600);
    ASSERT_FALSE(programmed.empty());
    EXPECT_EQ(programmed.back().time_base, 7);

    // Dragging on to the lower right end of the CH1 knob (65 pixels).
    mouse(1, QEvent::MouseMove, Qt::LeftButton, {46, 46});
    EXPECT_EQ(model.card_setting.ch1_range, 0);
    EXPECT_EQ(main_form->Combo5->text(), "50mV");
    EXPECT_EQ(model.ch1_volt_div, 0.05);

    // Right, middle or left with right: nothing.
    const size_t writes = programmed.size();
    mouse(2, QEvent::MouseButtonPress, Qt::RightButton, {46, 46});
    mouse(2, QEvent::MouseMove, Qt::LeftButton | Qt::RightButton, {46, 46});
    mouse(2, QEvent::MouseMove, Qt::MiddleButton, {46, 46});
    EXPECT_EQ(model.card_setting.ch2_range, 4);
    EXPECT_EQ(main_form->Combo6->text(), "1V");
    EXPECT_EQ(programmed.size(), writes);

    // The knobs were redrawn from the new settings: time knob pointer now at the lower left.
    EXPECT_EQ(knob(0)->image()->pixelColor(26, 54), QColor(255, 255, 255));
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
