/*
 * Turns the mouse pointer into measurements on the graph. Pair mode takes time, frequency and
 * voltage differences between two vertical and two horizontal lines; trace mode reads each shown
 * channel's voltage at one vertical line. Each handler tests cursor_kind, places the lines,
 * converts pixels through the model's pixels per division, writes the data window's labels and the
 * graph's status panels, then redraws. Line3 and Line4 serve both modes: the horizontal pair in
 * one, the CH2 and CH1 markers in the other.
 */
#include "behaviours/cursors.h"

#include <cmath>
#include <string>

#include "behaviours/acquisition.h"
#include "windows/graph_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "files/rounding.h"
#include "files/textnum.h"

namespace vantelo {

namespace {

const QString BLANK = QStringLiteral(" ");

// A readout text: prefix, the number by pattern, unit. A value that is not a
// finite number has no readout and gives the blank.
QString readout(const char* prefix, double value, const char* pattern, const char* unit) {
    if (!std::isfinite(value)) return BLANK;
    return QString::fromLatin1(prefix) + QString::fromStdString(format_pattern(value, pattern)) +
           QString::fromLatin1(unit);
}

// A null label, which moni_label gives when there is no data window, is skipped; the status panels
// still get their text.
void set_label(forms::Label* label, const QString& text) {
    if (label) label->set_caption(text);
}

void set_panel(int n, const QString& text) { graph_form->StatusBar1->set_text(n, text); }

forms::Label* moni_label(forms::Label* MoniForm::*member) { return moni_form ? moni_form->*member : nullptr; }

// One channel's marker and voltage in trace mode.
struct TraceChannel {
    forms::Line* marker;
    const SampleBuffer& display;
    int16_t position;
    double volt_div;
    forms::Label* MoniForm::*label;
    int panel;
    const char* label_prefix;  // "CH1 V= "
    const char* panel_prefix;  // "CH1 V="
};

// Divides by both pixels-per-division values, so the caller must have checked them, and must have
// blanked the readouts, since a zero voltage writes none.
void trace_channel(const TraceChannel& c, float x) {
    const SettingsModel& m = model;
    const double margin_left = m.graph_area.margin_left;
    const double margin_top = m.graph_area.margin_top;

    // The pointer's distance from the plot's left edge in samples, 1000 to
    // the ten divisions, limited to the 1000 samples drawn (0..999).
    double s = (double(x) - margin_left) / (m.div_px_x * 10 / 1000);
    if (s <= 0) s = 0;
    if (s >= 999) s = 999;
    const int i = int(round_half_even(s));

    const int16_t v = c.display[size_t(i)];
    const double row = (255 - v) * m.div_px_y * 8 / 256 + margin_top;
    c.marker->set_points(x - 20, float(row), x + 20, float(row));
    c.marker->show();

    const double level = c.position * m.div_px_y * 8 / 256 + margin_top;
    // Heights count downwards, so a marker above the position level is positive. With div_px_y 40,
    // position 128 and sample 159, level and marker lie 160 and 120 pixels below the margin: one
    // division, which at volt_div 0.5 reads 500.0mV.
    const double volts = (level - double(c.marker->y1())) / m.div_px_y * c.volt_div;
    if (!std::isfinite(volts) || volts == 0) return;
    QString label_text, panel_text;
    if (volts >= 1 || volts <= -1) {
        label_text = readout(c.label_prefix, volts, "#####0.00", "V");
        panel_text = readout(c.panel_prefix, volts, "#####0.00", "V");
    } else {
        label_text = readout(c.label_prefix, volts * 1000, "#####0.0", "mV");
        panel_text = readout(c.panel_prefix, volts * 1000, "#####0.0", "mV");
    }
    set_label(moni_label(c.label), label_text);
    set_panel(c.panel, panel_text);
}

}  // namespace

void cursor_mode_pair() {
    model.cursor_kind = 0;
    graph_redraw();
}

void cursor_mode_trace() {
    model.cursor_kind = 1;
    graph_redraw();
}

void cursor_pair_track(int16_t button, float x, float y) {
    SettingsModel& m = model;
    if (m.cursor_kind != 0) return;
    GraphForm* g = graph_form;
    const float width = g->scale_width();
    const float height = g->scale_height();

    // The first left-button event fixes Line3 and Line5; the anchor flag then keeps them still
    // while Line4 and Line6 follow the drag.
    if (button == 1 && m.cursor_anchor == 0) {
        for (forms::Line* l : {g->Line3, g->Line4, g->Line5, g->Line6}) l->show();
        g->Line3->set_points(0, y, width, y);
        g->Line5->set_points(x, 0, x, height);
        m.cursor_anchor = 1;
        set_label(moni_label(&MoniForm::Label18), BLANK);
        set_panel(6, BLANK);
        set_panel(7, BLANK);
    }
    // Only an event with no button down ends the drag and lets the next press start a new pair.
    if (button == 0) m.cursor_anchor = 0;
    if (button != 1) return;

    g->Line4->set_points(0, y, width, y);
    g->Line6->set_points(x, 0, x, height);

    // Time and frequency between the vertical lines.
    QString t_text = BLANK, f_text = BLANK;
    if (div_px_usable(m.div_px_x)) {
        const double dt = double(g->Line6->x1() - g->Line5->x1()) / m.div_px_x * m.time_div;
        const double f = dt != 0 ? 1 / dt : 0;
        t_text = readout("T= ", dt, "#####0.0", "sec");
        // An infinite dt would give a frequency of 0, which looks like a real reading, so dt is
        // tested here as well.
        f_text = std::isfinite(dt) ? readout("f= ", f, "#####0.00000", "Hz") : BLANK;
    }
    set_label(moni_label(&MoniForm::Label16), t_text);
    set_panel(4, t_text);
    set_label(moni_label(&MoniForm::Label18), f_text);
    set_panel(6, f_text);

    // Voltage between the horizontal lines; a difference of a thousandth or
    // less leaves the previous text.
    if (div_px_usable(m.div_px_y)) {
        double dv = double(g->Line4->y1() - g->Line3->y1()) / m.div_px_y;
        const int16_t mask = m.channel_mask;
        if (mask == 1 || mask == 3) {
            dv *= m.ch1_volt_div;
        } else if (mask == 2) {
            dv *= m.ch2_volt_div;
        } else if (mask > 3) {
            dv *= m.ch1_volt_div;
        }
        QString v_text;
        // Exactly 1 falls to the next branch and reads 1000mV, whereas trace mode shows 1.00V.
        if (dv > 1 || dv < -1) {
            v_text = readout("Vpp= ", dv, "#####0.00", "V");
        } else if (dv > 0.001 || dv < -0.001) {
            v_text = readout("Vpp= ", dv * 1000, "#####0", "mV");
        } else if (!std::isfinite(dv)) {
            v_text = BLANK;
        }
        // A null string means that no branch chose a text; BLANK is a space, not null, and does
        // overwrite.
        if (!v_text.isNull()) {
            set_label(moni_label(&MoniForm::Label17), v_text);
            set_panel(5, v_text);
        }
    } else {
        set_label(moni_label(&MoniForm::Label17), BLANK);
        set_panel(5, BLANK);
    }

    graph_redraw();
}

void cursor_trace_track(int16_t button, float x, float y) {
    (void)y;
    SettingsModel& m = model;
    // Any nonzero cursor_kind counts as trace mode, so exactly one of the two handlers accepts a
    // given value.
    if (m.cursor_kind == 0 || button != 1) return;
    GraphForm* g = graph_form;

    // Hidden first because trace_channel shows Line4 or Line3 again only for the channels in the
    // mask.
    for (forms::Line* l : {g->Line3, g->Line5, g->Line4}) l->hide();
    g->Line6->set_points(x, 0, x, g->scale_height());
    g->Line6->show();
    for (auto label : {&MoniForm::Label16, &MoniForm::Label17, &MoniForm::Label18}) set_label(moni_label(label), BLANK);
    for (int n = 4; n <= 7; ++n) set_panel(n, BLANK);

    // The markers need both pixels per division: without them only the
    // vertical line shows.
    if (div_px_usable(m.div_px_x) && div_px_usable(m.div_px_y)) {
        const int16_t mask = m.channel_mask;
        if (mask == 1 || mask == 3) {
            trace_channel({g->Line4, m.ch1_display, m.ch1_position, m.ch1_volt_div, &MoniForm::Label16, 4,
                           "CH1 V= ", "CH1 V="},
                          x);
        }
        if (mask == 2 || mask == 3) {
            trace_channel({g->Line3, m.ch2_display, m.ch2_position, m.ch2_volt_div, &MoniForm::Label17, 5,
                           "CH2 V= ", "CH2 V="},
                          x);
        }
    }

    graph_redraw();
}

}  // namespace vantelo
