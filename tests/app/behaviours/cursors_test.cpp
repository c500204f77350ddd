// Cursor measurements through the graph window: the mouse on its surface,
// the four lines, and the readouts in the data window and the status bar.
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "support/qt_main.h"
#include "behaviours/acquisition.h"
#include "binding/brenlik_calls.h"
#include "behaviours/cursors.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "binding/wiring.h"

using namespace vantelo;

// In the global namespace, beside QString, where GoogleTest's argument-dependent lookup finds it.
// The quotes make a readout of one blank visible in a failure message.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Every redraw draws the centre cross; counting it counts redraws.
int redraws = 0;
// Whether graph_redraw draws here at all; counts of redraws are checked only then.
bool redraw_draws = false;
int16_t count_cross(int32_t, const graph_area*, int32_t, int32_t, int32_t, int32_t) {
    ++redraws;
    return 1;
}

// A copy of one cursor line's state, so that one check covers visibility and both ends. The exact
// float comparison holds because the pointer positions used here are whole pixels.
struct Line {
    bool shown;
    float x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Line& l) {
    return o << (l.shown ? "shown " : "hidden ") << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
}
Line line(const forms::Line* l) { return {!l->isHidden(), l->x1(), l->y1(), l->x2(), l->y2()}; }

// The readouts: Label16..18, then status panels 4..7.
std::vector<QString> readouts() {
    // Two-cursor mode fills the seven slots as T, Vpp, f, then the same three again and a blank.
    // Trace mode puts CH1 in slots 0 and 3 and CH2 in slots 1 and 4.
    std::vector<QString> r{moni_form->Label16->caption(), moni_form->Label17->caption(),
                           moni_form->Label18->caption()};
    for (int n = 4; n <= 7; ++n) r.push_back(graph_form->StatusBar1->text(n));
    return r;
}

// Gives each test fresh windows, a model with a simple scale and a redraw count of zero. Tests act
// through press, drag and hover, then check texts, lines and model.
class Cursors : public ::testing::Test {
protected:
    void SetUp() override {
        model_reset();
        wiring_reset();
        redraws = 0;
        // Has to be in place before the trial redraw below, which tells whether the routine is
        // reached at all.
        ASSERT_TRUE(brenlik::override_routine("graph_gride_1", &count_cross));
        wiring.app_init = [] {};  // the toolbar shows the unloaded control panel
        create_main_windows();
        // The trial redraw is not part of a test's total, so the count goes back to 0 after it.
        graph_redraw();
        redraw_draws = redraws > 0;
        redraws = 0;
        SettingsModel& m = model;
        // With this scale 61 pixels across are exactly 2 divisions and 50 pixels down are 1.25.
        m.graph_area.margin_left = 45;
        m.graph_area.margin_top = 35;
        m.div_px_x = 30.5;
        m.div_px_y = 40;
        m.time_div = 10;
        m.ch1_volt_div = 1;
        m.ch2_volt_div = 1;
        m.channel_mask = 1;
        m.ch1_position = 128;
        m.ch2_position = 128;
        // Texts that a readout left alone keeps.
        moni_form->Label17->set_caption("old17");
        // A voltage too small to show leaves panel 5 alone, while panel 7 is blanked by a
        // measurement, so its old text must go.
        graph_form->StatusBar1->set_text(5, "old5");
        graph_form->StatusBar1->set_text(7, "old7");
    }
    void TearDown() override {
        destroy_main_windows();
        brenlik::reset_overrides();
    }

    // The image cleared: a redraw asked for next draws in full, so the count
    // of redraws counts the requests (one with nothing changed draws nothing).
    static void stale() { graph_form->client()->cls(); }
    // A real mouse event on the graph surface: a press of one button, or a
    // move with a set of buttons held. Made on a stale image (see stale).
    static void mouse(QEvent::Type type, Qt::MouseButtons buttons, float x, float y) {
        stale();
        QWidget* w = graph_form->client();
        const QPointF p(x, y);
        // Qt gives a press the button that caused it; a move has NoButton here and carries the
        // held buttons separately. The cast holds for one button, so a press takes no combination.
        const Qt::MouseButton pressed = type == QEvent::MouseButtonPress ? Qt::MouseButton(int(buttons)) : Qt::NoButton;
        QMouseEvent e(type, p, w->mapToGlobal(p), pressed, buttons, {});
        QApplication::sendEvent(w, &e);
    }
    static void press(float x, float y, Qt::MouseButtons b = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, b, x, y); }
    static void drag(float x, float y, Qt::MouseButtons b = Qt::LeftButton) { mouse(QEvent::MouseMove, b, x, y); }
    static void hover(float x, float y) { mouse(QEvent::MouseMove, Qt::NoButton, x, y); }

    // n counts from the end of SetUp, so a test that checks twice gives running totals.
    static void expect_redraws(int n) {
        if (redraw_draws) {
            EXPECT_EQ(redraws, n);
        }
    }
    static float W() { return graph_form->scale_width(); }
    static float H() { return graph_form->scale_height(); }
};

// The press anchors Line3 and Line5; Line4 and Line6 follow the pointer. T is 61 / 30.5 * 10 = 20
// s, f is 1 / 20 = 0.05 Hz, and Vpp is 50 / 40 * 1 = 1.25 V.
TEST_F(Cursors, PairWorkedExampleThroughTheMouse) {
    press(100, 100);
    drag(161, 150);
    EXPECT_EQ(readouts(), (std::vector<QString>{"T= 20.0sec", "Vpp= 1.25V", "f= 0.05000Hz", "T= 20.0sec",
                                                "Vpp= 1.25V", "f= 0.05000Hz", " "}));
    EXPECT_EQ(line(graph_form->Line3), (Line{true, 0, 100, W(), 100}));
    EXPECT_EQ(line(graph_form->Line5), (Line{true, 100, 0, 100, H()}));
    EXPECT_EQ(line(graph_form->Line4), (Line{true, 0, 150, W(), 150}));
    EXPECT_EQ(line(graph_form->Line6), (Line{true, 161, 0, 161, H()}));
    EXPECT_EQ(model.cursor_anchor, 1);
    expect_redraws(2);  // the press and the drag
}

// For the downward distances here, Vpp leaves the old text up to 0.001 V, shows millivolts up to
// and including 1 V, and volts above that. 40 pixels at 1 V per division are 1000mV, 60 pixels
// 1.50V.
TEST_F(Cursors, PairReadoutsByCase) {
    struct Case {
        const char* what;
        int16_t mask;
        double ch1_volt, ch2_volt;
        float x0, y0, x1, y1;
        const char *t, *f, *vpp;  // vpp: the text of Label17 and panel 5
    };
    // With no channel on, Vpp is in divisions: 80 / 40 = 2.00, although both channels are at 5 V.
    // With 120 / 40 = 3 divisions, mask 2 takes CH2's 0.5 V and masks 3 and 5 take CH1's, giving
    // 1.50V; the other channel's 5 V would give 15. A time of 0 gives a frequency of 0, not a
    // division by zero.
    const Case cases[] = {
        {"first press", 1, 1, 1, 100, 100, 100, 100, "T= 0.0sec", "f= 0.00000Hz", "old"},
        {"a thousandth leaves the text", 1, 0.001, 1, 100, 100, 100, 140, "T= 0.0sec", "f= 0.00000Hz", "old"},
        {"just over a thousandth", 1, 0.00101, 1, 100, 100, 100, 140, "T= 0.0sec", "f= 0.00000Hz", "Vpp= 1mV"},
        {"exactly 1 V in millivolts", 1, 1, 1, 100, 100, 100, 140, "T= 0.0sec", "f= 0.00000Hz", "Vpp= 1000mV"},
        {"1.5 V", 1, 1, 1, 100, 100, 100, 160, "T= 0.0sec", "f= 0.00000Hz", "Vpp= 1.50V"},
        {"moving pair left and above", 1, 1, 1, 161, 150, 100, 100, "T= -20.0sec", "f= -0.05000Hz", "Vpp= -1.25V"},
        {"no channel: divisions", 0, 5, 5, 100, 100, 100, 180, "T= 0.0sec", "f= 0.00000Hz", "Vpp= 2.00V"},
        {"CH2 alone uses its volts", 2, 5, 0.5, 100, 100, 100, 220, "T= 0.0sec", "f= 0.00000Hz", "Vpp= 1.50V"},
        {"both use CH1's volts", 3, 0.5, 5, 100, 100, 100, 220, "T= 0.0sec", "f= 0.00000Hz", "Vpp= 1.50V"},
        {"ADD uses CH1's volts", 5, 0.5, 5, 100, 100, 100, 220, "T= 0.0sec", "f= 0.00000Hz", "Vpp= 1.50V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.channel_mask = c.mask;
        model.ch1_volt_div = c.ch1_volt;
        model.ch2_volt_div = c.ch2_volt;
        // Drops the anchor of the case before; otherwise the press would measure from that old
        // point instead of placing both pairs.
        model.cursor_anchor = 0;
        moni_form->Label17->set_caption("old");
        graph_form->StatusBar1->set_text(5, "old");
        graph_form->StatusBar1->set_text(7, "old7");
        press(c.x0, c.y0);
        // The first case stops at the press: both pairs lie on one point, so T is 0 and 0 V leaves
        // the old Vpp text.
        if (c.x1 != c.x0 || c.y1 != c.y0) drag(c.x1, c.y1);
        EXPECT_EQ(readouts(), (std::vector<QString>{c.t, c.vpp, c.f, c.t, c.vpp, c.f, " "}));
    }
}

// A second press without such a move acts like a drag: Line5 stays at 100, Line6 goes to 161, and
// T is again 20 s. After the hover, a press places both pairs at its own point, so T is 0.
TEST_F(Cursors, AnchorHoldsUntilAMoveWithNoButton) {
    press(100, 100);
    press(161, 150);  // no button-less move in between: only the moving pair goes
    EXPECT_EQ(line(graph_form->Line5).x1, 100);
    EXPECT_EQ(line(graph_form->Line6).x1, 161);
    EXPECT_EQ(moni_form->Label16->caption(), "T= 20.0sec");

    hover(200, 200);
    EXPECT_EQ(model.cursor_anchor, 0);
    EXPECT_EQ(moni_form->Label16->caption(), "T= 20.0sec");  // a hover measures nothing
    press(130, 120);  // anchors anew
    EXPECT_EQ(line(graph_form->Line5).x1, 130);
    EXPECT_EQ(line(graph_form->Line3).y1, 120);
    EXPECT_EQ(moni_form->Label16->caption(), "T= 0.0sec");
}

// The last drag holds left and right together and still changes nothing: a move measures with the
// left button alone.
TEST_F(Cursors, OtherButtonsChangeNothingInEitherMode) {
    for (int16_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        model.cursor_kind = kind;
        model.cursor_anchor = 0;
        press(100, 100);
        drag(161, 150);
        const auto texts = readouts();
        const std::vector<Line> lines{line(graph_form->Line3), line(graph_form->Line4), line(graph_form->Line5),
                                      line(graph_form->Line6)};
        const int before = redraws;
        press(300, 30, Qt::RightButton);
        drag(20, 200, Qt::RightButton);
        drag(20, 200, Qt::LeftButton | Qt::RightButton);
        press(50, 60, Qt::MiddleButton);
        EXPECT_EQ(readouts(), texts);
        EXPECT_EQ((std::vector<Line>{line(graph_form->Line3), line(graph_form->Line4), line(graph_form->Line5),
                                     line(graph_form->Line6)}),
                  lines);
        EXPECT_EQ(model.cursor_anchor, kind == 0 ? 1 : 0);
        EXPECT_EQ(redraws, before);
    }
}

// Trace mode reads the sample under the pointer: (106 - 45) / 30.5 is 2 divisions, at 100 samples
// each index 200. Code 175 is 48 above the zero code 127, which is 1.5 divisions of 32 codes, or
// 750 mV at 0.5 V per division.
TEST_F(Cursors, TraceWorkedExample) {
    model.cursor_kind = 1;
    model.ch1_volt_div = 0.5;
    model.ch1_display[200] = 175;
    for (forms::Line* l : {graph_form->Line3, graph_form->Line5}) l->show();  // left from two-cursor mode
    press(106, 50);
    EXPECT_EQ(readouts(), (std::vector<QString>{"CH1 V= 750.0mV", " ", " ", "CH1 V=750.0mV", " ", " ", " "}));
    // The CH1 marker reaches 20 pixels to either side of the pointer. Its height agrees with 35 +
    // (255 - 175) * 1.25 = 135.
    EXPECT_EQ(line(graph_form->Line4), (Line{true, 86, 135, 126, 135}));
    EXPECT_EQ(line(graph_form->Line6), (Line{true, 106, 0, 106, H()}));
    EXPECT_FALSE(line(graph_form->Line3).shown);
    EXPECT_FALSE(line(graph_form->Line5).shown);
    expect_redraws(1);
    hover(10, 10);  // a move without the button changes nothing
    EXPECT_EQ(line(graph_form->Line6).x1, 106);
    expect_redraws(1);
}

TEST_F(Cursors, TraceReadoutsByCase) {
    // At div_px_y 40 a code is 1.25 pixels and position 128 puts 0 V at code
    // 127, so code 127 + 32 is one division up.
    struct Case {
        const char* what;
        int16_t mask;
        float x;
        int16_t ch1_code, ch2_code;
        const char *label16, *label17, *panel4, *panel5;
        bool ch1_marker, ch2_marker;
    };
    // At 1 V per division code 111 reads (111 - 127) / 32 = -0.5 V and code 95 reads -1 V. Exactly
    // 1 V is shown in volts here, unlike the two-cursor Vpp. A code on the level blanks the text
    // but keeps the marker; ADD shows neither.
    const Case cases[] = {
        {"exactly 1 V", 1, 106, 159, 127, "CH1 V= 1.00V", " ", "CH1 V=1.00V", " ", true, false},
        {"on the level row", 1, 106, 127, 127, " ", " ", " ", " ", true, false},
        {"below the level", 1, 106, 111, 127, "CH1 V= -500.0mV", " ", "CH1 V=-500.0mV", " ", true, false},
        {"both channels", 3, 106, 95, 143, "CH1 V= -1.00V", "CH2 V= 500.0mV", "CH1 V=-1.00V", "CH2 V=500.0mV", true,
         true},
        {"CH2 alone", 2, 106, 159, 143, " ", "CH2 V= 500.0mV", " ", "CH2 V=500.0mV", false, true},
        {"no channel", 0, 106, 159, 159, " ", " ", " ", " ", false, false},
        {"ADD", 7, 106, 159, 159, " ", " ", " ", " ", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.cursor_kind = 1;
        model.channel_mask = c.mask;
        // Code 0 would read about -3.97 V, so a case that shows a voltage fails if a neighbour of
        // index 200 is taken.
        model.ch1_display.fill(0);
        model.ch2_display.fill(0);
        model.ch1_display[200] = c.ch1_code;
        model.ch2_display[200] = c.ch2_code;
        press(c.x, 50);
        EXPECT_EQ(readouts(), (std::vector<QString>{c.label16, c.label17, " ", c.panel4, c.panel5, " ", " "}));
        // In trace mode Line4 and Line3 serve as the CH1 and CH2 markers, Line6 marks the
        // pointer's x and Line5 stays hidden.
        EXPECT_EQ(line(graph_form->Line4).shown, c.ch1_marker);
        EXPECT_EQ(line(graph_form->Line3).shown, c.ch2_marker);
        EXPECT_TRUE(line(graph_form->Line6).shown);
        EXPECT_FALSE(line(graph_form->Line5).shown);
    }
}

// The index is held to 0..999. x = 0 lies left of the plot and reads index 0; x = 350 is 10
// divisions in, index 1000, and is brought back to 999. Index 1000 itself would read (255 - 127) /
// 32 = 4 V.
TEST_F(Cursors, TracePointerOutsideThePlotReadsTheEndSamples) {
    model.cursor_kind = 1;
    model.ch1_display.fill(127);
    model.ch1_display[0] = 159;
    model.ch1_display[999] = 95;
    model.ch1_display[1000] = 255;  // the newest sample is never read
    const std::pair<float, const char*> cases[] = {{0, "CH1 V= 1.00V"}, {45, "CH1 V= 1.00V"},
                                                   {350, "CH1 V= -1.00V"}, {5000, "CH1 V= -1.00V"}};
    for (auto [x, text] : cases) {
        SCOPED_TRACE(x);
        press(x, 10);
        drag(x, 10);
        EXPECT_EQ(moni_form->Label16->caption(), text);
    }
}

// Pixels per division of 0 or less (a 70 or 80 pixel surface, or a loaded
// file) are never divided by: the readouts that need them are blank.
TEST_F(Cursors, UnusablePixelsPerDivisionGiveBlankReadouts) {
    struct Case {
        double div_px_x, div_px_y, time_div;
        const char *t, *f, *vpp;
    };
    // T and f need div_px_x and Vpp needs div_px_y, so one bad value blanks only the texts that
    // depend on it. In the last case 61 / 1e-300 * 1e300 overflows a double, which blanks T and f
    // too.
    const Case pair_cases[] = {
        {0, 40, 10, " ", " ", "Vpp= 1.25V"},
        {-3.5, 40, 10, " ", " ", "Vpp= 1.25V"},
        {30.5, 0, 10, "T= 20.0sec", "f= 0.05000Hz", " "},
        {30.5, -1, 10, "T= 20.0sec", "f= 0.05000Hz", " "},
        {0, 0, 10, " ", " ", " "},
        // A time too large for a number: no "Infinity" either.
        {1e-300, 40, 1e300, " ", " ", "Vpp= 1.25V"},
    };
    for (const Case& c : pair_cases) {
        SCOPED_TRACE(testing::Message() << c.div_px_x << " " << c.div_px_y);
        model.cursor_kind = 0;
        model.cursor_anchor = 0;
        model.div_px_x = c.div_px_x;
        model.div_px_y = c.div_px_y;
        model.time_div = c.time_div;
        press(100, 100);
        drag(161, 150);
        EXPECT_EQ(readouts(), (std::vector<QString>{c.t, c.vpp, c.f, c.t, c.vpp, c.f, " "}));
        EXPECT_EQ(line(graph_form->Line6), (Line{true, 161, 0, 161, H()}));  // the lines still follow
    }

    // A trace reading needs both values, so either one blanks everything. Code 159 would otherwise
    // read 1 V, so the blank does not come from a sample on the level.
    for (auto [px_x, px_y] : std::vector<std::pair<double, double>>{{0, 40}, {-2, 40}, {30.5, 0}, {30.5, -40}}) {
        SCOPED_TRACE(testing::Message() << "trace " << px_x << " " << px_y);
        model.cursor_kind = 1;
        model.channel_mask = 3;
        model.div_px_x = px_x;
        model.div_px_y = px_y;
        model.ch1_display.fill(159);
        press(106, 50);
        EXPECT_EQ(readouts(), std::vector<QString>(7, " "));
        EXPECT_FALSE(line(graph_form->Line4).shown);
        EXPECT_FALSE(line(graph_form->Line3).shown);
        EXPECT_TRUE(line(graph_form->Line6).shown);
    }
}

// The four redraws are the press, the drag and one for each mode button. The clicks do not go
// through mouse, so each needs its own stale call.
TEST_F(Cursors, ModeButtonsSwitchKindAndHideNothing) {
    press(100, 100);
    drag(161, 150);
    stale();
    moni_form->Command5->click();  // TRACE
    EXPECT_EQ(model.cursor_kind, 1);
    EXPECT_TRUE(line(graph_form->Line5).shown);
    EXPECT_EQ(moni_form->Label16->caption(), "T= 20.0sec");
    stale();
    graph_form->Toolbar1->on_button_click("cursor");
    EXPECT_EQ(model.cursor_kind, 0);
    expect_redraws(4);
}

}  // namespace

// The windows are widgets, which Qt allows only under a QApplication.
QUORVEX_QT_TEST_MAIN(QApplication)
