// Every caption, label, list row and panel text of the windows, measured in
// the font the control really has against the room the control leaves for it
// at its designed size, as the style draws it.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

#include <sstream>

#include "support/qt_main.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"
#include "files/model.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "windows/moni_form.h"
#include "windows/setting_form.h"

using namespace vantelo;

namespace {

struct Misfit {
    std::string where;
    QString text;
    int need;
    int room;
};

std::string name_of(const QWidget* w) {
    std::string n = w->metaObject()->className();
    if (const QWidget* top = w->window()) n = top->windowTitle().toStdString() + ": " + n;
    return n + " at " + std::to_string(w->x()) + "," + std::to_string(w->y());
}

class Fit {
public:
    // Text in the control's own font within `room` pixels, and its line height
    // within the control's height.
    void check(const QWidget* w, const QString& text, int need, int room) {
        ++measured;
        const int line = w->fontMetrics().height();
        if (need > room) misfits.push_back({name_of(w), text, need, room});
        if (line > w->height()) misfits.push_back({name_of(w) + " (height)", text, line, w->height()});
    }

    void label(const QLabel* l) {
        if (l->text().trimmed().isEmpty()) return;
        check(l, l->text(), l->sizeHint().width(), l->width());
    }

    void button(const QPushButton* b) {
        // The caption is drawn within the button less its margin and frame;
        // a picture that leaves no room beside it goes above the caption.
        const QStyle* s = b->style();
        const int chrome = s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                           2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        check(b, b->text(), b->fontMetrics().horizontalAdvance(b->text()), b->width() - chrome);
    }

    // Check boxes and option buttons: the caption within the room the style
    // leaves it beside the indicator.
    void choice(const QAbstractButton* b) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const bool radio = qobject_cast<const QRadioButton*>(b) != nullptr;
        const QRect room = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                                      &opt, b);
        check(b, b->text(), b->fontMetrics().horizontalAdvance(b->text()), room.width());
    }

    void list(const QComboBox* c) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = false;
        const int room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
        for (int i = 0; i < c->count(); ++i)
            check(c, c->itemText(i), c->fontMetrics().horizontalAdvance(c->itemText(i)), room);
    }

    void group(const QGroupBox* g) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        ++measured;
        if (!g->rect().contains(label)) misfits.push_back({name_of(g), g->title(), label.right() + 1, g->width()});
    }

    // Every text-bearing control of a window as it stands now.
    void window(const QWidget* top) {
        for (const QWidget* w : top->findChildren<QWidget*>()) {
            if (auto* g = qobject_cast<const QGroupBox*>(w)) group(g);
            else if (auto* c = qobject_cast<const QComboBox*>(w)) list(c);
            else if (auto* b = qobject_cast<const QPushButton*>(w)) button(b);
            else if (auto* a = qobject_cast<const QAbstractButton*>(w)) { if (!a->text().isEmpty()) choice(a); }
            else if (auto* l = qobject_cast<const QLabel*>(w); l && !dynamic_cast<const forms::StatusBar*>(w->parent())) label(l);
        }
    }

    std::string report() const {
        std::ostringstream o;
        for (const Misfit& m : misfits)
            o << m.where << " \"" << m.text.toStdString() << "\" needs " << m.need << " px, has " << m.room << "\n";
        return o.str();
    }

    std::vector<Misfit> misfits;
    int measured = 0;
};

class TextsFit : public ::testing::Test {
protected:
    void SetUp() override {
        model_reset();
        wiring_reset();
        wiring.app_init = [] {};
        create_main_windows();
        list_fill_all();
    }
    void TearDown() override {
        destroy_main_windows();
        wiring_reset();
    }
};

// The design texts at design size, and the widest texts the program writes
// into its labels at run time: the MAG indicator, the run state, and the
// readouts of both cursor modes and of auto setup at their longest (times up
// to ten divisions of an hour, voltages up to eight divisions of 5 V).
TEST_F(TextsFit, EveryCaptionFitsItsControl) {
    Fit fit;
    SettingForm address;
    fit.window(main_form);
    fit.window(&address);

    // Labels that size themselves must stay within their designed width.
    struct Own {
        forms::Label* label;
        int design_twips;
    };
    for (const Own& o : {Own{main_form->Label5, 840}, Own{main_form->Label2, 1065}, Own{main_form->Label3, 675},
                         Own{main_form->Label4, 765}})
        fit.check(o.label, o.label->text(), o.label->sizeHint().width(), forms::px(o.design_twips));

    struct Runtime {
        forms::Label* label;
        std::vector<const char*> texts;
    };
    const std::vector<Runtime> runtime = {
        {graph_form->Label1[0], {"MAGx10"}},
        {graph_form->Label1[1], {"Active", "Hold"}},
        {moni_form->Label16, {"T= -36000.0sec", "CH1 V= -999.9mV", "CH1 V= -40.00V"}},
        {moni_form->Label17, {"Vpp= -1000mV", "Vpp= -40.00V", "CH2 V= -999.9mV", "CH2 Vpp=999.9mV", "CH2 Vpp=40.00V"}},
        {moni_form->Label18, {"f= -10.00000Hz", "CH2 f=999.9KHz"}},
    };
    for (const Runtime& r : runtime)
        for (const char* t : r.texts) {
            r.label->set_caption(QString::fromLatin1(t));
            fit.label(r.label);
        }
    fit.window(moni_form);

    EXPECT_GT(fit.measured, 150);  // the walk reached the address dialog's rows and the lists
    EXPECT_TRUE(fit.misfits.empty()) << fit.report();
}

// The status bar at the graph window's design width: panels sized to their
// contents grow with a trace readout, and the date and time after them still
// end on the bar, each within its design width.
TEST_F(TextsFit, StatusPanelsStayOnTheBarBesideATraceReadout) {
    forms::StatusBar* bar = graph_form->StatusBar1;
    bar->resize(forms::px(5670), bar->height());
    EXPECT_LE(bar->panel_rect(1).width(), forms::px(1305)) << "SAMPLE RATE";
    for (int n = 1; n <= 7; ++n) bar->set_text(n, QStringLiteral(" "));
    for (const char* readout : {"CH1 V=-999.9mV", "CH1 V=-40.00V", "T= -36000.0sec", "CH2 Vpp=999.9mV"}) {
        bar->set_text(4, QString::fromLatin1(readout));
        EXPECT_GE(bar->panel_rect(4).width(), bar->fontMetrics().horizontalAdvance(QString::fromLatin1(readout)));
        EXPECT_LE(bar->panel_rect(10).right(), bar->width() - 1) << readout;
    }
    EXPECT_LE(bar->panel_rect(9).width(), forms::px(810)) << bar->text(9).toStdString();
    EXPECT_LE(bar->panel_rect(10).width(), forms::px(855)) << bar->text(10).toStdString();
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
