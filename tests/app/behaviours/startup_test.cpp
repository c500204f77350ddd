// Start-up through the real windows: the order of app_init as the first
// resize and the first programming of the card see it, the graph geometry and
// the docking of the three windows, the title window, the start-up tick with
// and without a card, and the answer to a library that cannot be loaded.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/qt_main.h"
#include "behaviours/acquisition.h"
#include "windows/pictures.h"
#include "binding/brenlik_calls.h"
#include "ioport/ioport.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/startup.h"
#include "windows/screen.h"
#include "windows/title_form.h"
#include "binding/wiring.h"

using namespace vantelo;

namespace {

// What the library is asked at the moments that matter.
struct PortInitSeen {
    int32_t base;
    int16_t trig_code;
    int list_rows;  // rows of the time-base list at the time
};
std::vector<PortInitSeen> port_inits;
int16_t record_port_init(int32_t base, const card_setting* s) {
    port_inits.push_back({base, s->trig_code, main_form->Combo1->list_count()});
    return 255;
}

struct TraceSeen {
    uint16_t point_sampling;
    int16_t first, last;
    int list_rows;
};
std::vector<TraceSeen> traces;
int16_t record_graph_sin(int32_t, const graph_area* a, const card_setting*, const int16_t* b, int32_t) {
    traces.push_back({uint16_t(a->point_sampling), b[0], b[1000], main_form->Combo1->list_count()});
    return 1;
}

int32_t probe_answers(int32_t, int32_t) { return 0; }  // no card at any address

// Closes the modal window that the code under test is about to open, from
// inside its nested loop: a key on the title picture.
void close_title_soon(int key = Qt::Key_Space) {
    QTimer::singleShot(0, [key] {
        ASSERT_NE(title_form, nullptr);
        ASSERT_TRUE(title_form->in_modal());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(title_form->Picture1, &press);
    });
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous_dir = QDir::currentPath();
        QDir::setCurrent(dir.path());  // a folder without SCOPE.INI
        model_reset();
        wiring_reset();
        port_inits.clear();
        traces.clear();
        ASSERT_TRUE(brenlik::override_routine("port_init", &record_port_init));
        create_main_windows();
    }
    void TearDown() override {
        title_form_destroy();
        destroy_main_windows();
        brenlik::reset_overrides();
        wiring_reset();
        set_layout_screen(0, 0);
        forms::set_message_box_handler({});
        forms::set_end_program_handler({});
        QDir::setCurrent(previous_dir);
    }
    // The program's entry: the control panel's Load runs app_init. The
    // start-up timer is stopped again so that it cannot fire during a test.
    static void start() {
        main_form->load();
        main_form->Timer2->set_enabled(false);
        QApplication::processEvents();  // the platform reports the frames
    }
    QTemporaryDir dir;
    QString previous_dir;
};

TEST_F(Startup, InitOrderAsTheFirstResizeAndTheCardSeeIt) {
    ASSERT_TRUE(brenlik::override_routine("graph_sin", &record_graph_sin));
    main_form->load();
    EXPECT_TRUE(main_form->Timer2->enabled());  // counts from the Load
    main_form->Timer2->set_enabled(false);

    // The card: once with the start values, before anything is shown or
    // filled, then by write_controls with the derived trigger code.
    ASSERT_GE(port_inits.size(), 2u);
    EXPECT_EQ(port_inits[0].base, 640);
    EXPECT_EQ(port_inits[0].trig_code, 7);
    EXPECT_EQ(port_inits[0].list_rows, 0);
    EXPECT_EQ(port_inits[1].trig_code, 2);
    EXPECT_EQ(port_inits[1].list_rows, 7);

    // The first redraw comes from the first resize: lists empty, display
    // buffers still 0, point sampling 0.
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces[0].point_sampling, 0);
    EXPECT_EQ(traces[0].first, 0);
    EXPECT_EQ(traces[0].last, 0);
    EXPECT_EQ(traces[0].list_rows, 0);
    // The resize raised by window_layout redraws again with the derived divisor.
    EXPECT_EQ(traces.back().point_sampling, 1);

    // After the Load: flat traces at mid-scale, not yet drawn; guards as left.
    EXPECT_EQ(model.ch1_display[0], 127);
    EXPECT_EQ(model.ch2_display[1000], 127);
    EXPECT_EQ(traces.back().last, 0);
    EXPECT_EQ(model.settings_live, 1);
    EXPECT_EQ(model.controls_live, 0);
    EXPECT_EQ(model.scroll_mode_on, 1);
    EXPECT_EQ(model.scroll_started, 0);
    EXPECT_FALSE(main_form->Timer1->enabled());
    EXPECT_EQ(graph_form->Label1[0]->caption(), " ");  // the MAG view left
    EXPECT_FALSE(graph_form->HScroll1->isEnabled());
    for (forms::Form* f : std::initializer_list<forms::Form*>{graph_form, main_form, moni_form})
        EXPECT_TRUE(f->isVisible());
}

TEST_F(Startup, WindowsDockedAndCentredAfterStartUp) {
    set_layout_screen(18000, 12000);
    start();
    const GraphForm* g = graph_form;
    const MainForm* f = main_form;
    const MoniForm* d = moni_form;
    EXPECT_EQ(g->outer_width(), d->outer_width());
    EXPECT_EQ(g->outer_height(), f->outer_height() - d->outer_height());
    EXPECT_EQ(f->left(), g->left() + g->outer_width());
    EXPECT_EQ(f->top(), g->top());
    EXPECT_EQ(d->left(), g->left());
    EXPECT_EQ(d->top(), g->top() + g->outer_height());
    EXPECT_EQ(d->top() + d->outer_height(), f->top() + f->outer_height());  // bottoms level
    // Centred: the group's left and top, to the pixel that holds them.
    const int x = group_left(18000, g->outer_width() + f->outer_width());
    const int y = group_top(12000, f->outer_height());
    EXPECT_EQ(g->left(), forms::twips(forms::px(x)));
    EXPECT_EQ(g->top(), forms::twips(forms::px(y)));
    // The geometry follows the final size of the graph window.
    EXPECT_EQ(model.graph_area.area_width, int16_t(g->scale_width()));
    EXPECT_EQ(model.graph_area.area_height, int16_t(g->scale_height()));
    EXPECT_DOUBLE_EQ(model.div_px_y, (g->scale_height() - 80) / 8.0);
}

TEST(GroupPlace, RoundsHalvesToEven) {
    struct Case {
        int screen, size, left, top;
    };
    // left = round(screen / 2 - w / 2); top = round((screen - 400) / 2 - h / 2).
    for (const Case& c : std::vector<Case>{{12000, 8445, 1778, 1578},
                                           {12000, 8447, 1776, 1576},
                                           {9000, 6391, 1304, 1104},
                                           {9000, 6389, 1306, 1106}}) {
        EXPECT_EQ(group_left(c.screen, c.size), c.left) << c.screen << " " << c.size;
        EXPECT_EQ(group_top(c.screen, c.size), c.top) << c.screen << " " << c.size;
    }
}

TEST_F(Startup, GraphLayoutFromTheSurfaceAndItsFiftyPixelGuard) {
    start();
    GraphForm* g = graph_form;
    g->set_inner_size(forms::twips(1000), forms::twips(400));
    ASSERT_EQ(g->scale_width(), 1000);
    const graph_area a = model.graph_area;
    EXPECT_EQ(std::vector<int>({a.area_width, a.area_height, a.margin_left, a.margin_right, a.margin_top,
                                a.margin_bottom}),
              std::vector<int>({1000, 400, 45, 25, 35, 45}));
    EXPECT_EQ(model.div_px_x, 93.0);
    EXPECT_EQ(model.div_px_y, 40.0);
    EXPECT_EQ(g->HScroll1->geometry(), QRect(0, 400 - 17 - 20, 1000, 17));
    EXPECT_EQ(g->Slider1->geometry(), QRect(0, 26, 18, 400 - 17 - 45));
    EXPECT_EQ(g->Slider2->geometry(), QRect(18, 26, 19, 338));
    EXPECT_EQ(g->Slider3->geometry(), QRect(1000 - 18, 26, 18, 338));

    // 50 pixels or less in either direction keeps everything as it was.
    for (QSize s : {QSize(1000, 50), QSize(50, 400), QSize(30, 30)}) {
        g->set_inner_size(forms::twips(s.width()), forms::twips(s.height()));
        ASSERT_EQ(g->scale_height(), s.height());
        EXPECT_EQ(model.graph_area.area_width, 1000);
        EXPECT_EQ(model.graph_area.area_height, 400);
        EXPECT_EQ(model.div_px_x, 93.0);
        EXPECT_EQ(g->Slider1->geometry(), QRect(0, 26, 18, 338));
        EXPECT_EQ(g->HScroll1->geometry(), QRect(0, 363, 1000, 17));
    }
    g->set_inner_size(forms::twips(600), forms::twips(51));
    EXPECT_EQ(model.graph_area.area_height, 51);
    EXPECT_EQ(model.div_px_y, (51 - 80) / 8.0);
    EXPECT_EQ(g->HScroll1->geometry(), QRect(0, 51 - 37, 600, 17));
}

TEST_F(Startup, SmallGraphWindowHidesTheOthersLargeOneDocksThem) {
    set_layout_screen(30000, 20000);
    start();
    GraphForm* g = graph_form;
    // 266 pixels is 3990 twips, under the threshold; 267 is 4005. The frame is
    // what the platform reports (none offscreen), so inner sizes set outer ones.
    const int narrow = forms::twips(266) - (g->outer_width() - g->inner_width());
    const int low = forms::twips(266) - (g->outer_height() - g->inner_height());
    for (QSize s : {QSize(narrow, 5000), QSize(5000, low)}) {
        g->set_inner_size(s.width(), s.height());
        ASSERT_LT(std::min(g->outer_width(), g->outer_height()), 4000);
        EXPECT_FALSE(main_form->isVisible());
        EXPECT_FALSE(moni_form->isVisible());
        EXPECT_TRUE(main_form->loaded());  // hidden, not closed
        g->set_inner_size(forms::twips(267), forms::twips(267));
        ASSERT_GE(std::min(g->outer_width(), g->outer_height()), 4000);
        EXPECT_TRUE(main_form->isVisible());
        EXPECT_TRUE(moni_form->isVisible());
        EXPECT_EQ(main_form->left(), g->left() + g->outer_width());
        EXPECT_EQ(moni_form->top(), g->top() + g->outer_height());
    }


    // Moving alone moves nothing else; the next resize docks again, and near
    // the right edge the control panel stays 400 twips inside, 400 lower.
    g->set_inner_size(6000, 4500);
    g->set_left(30000 - 7000);
    g->set_top(3000);
    const int panel_left = main_form->left();
    QApplication::processEvents();
    EXPECT_EQ(main_form->left(), panel_left);
    g->set_inner_size(6000, 4515);
    EXPECT_EQ(main_form->left(), forms::twips(forms::px(30000 - main_form->outer_width() - 400)));
    EXPECT_EQ(main_form->top(), forms::twips(forms::px(g->top() + 400)));
    EXPECT_EQ(moni_form->left(), g->left());
    EXPECT_TRUE(moni_form->isVisible());

    // A graph window reaching below the screen: the data window is hidden.
    g->set_top(20000 - 3000);
    g->set_inner_size(6000, 4500);
    EXPECT_FALSE(moni_form->isVisible());
    EXPECT_TRUE(main_form->isVisible());
    g->set_top(1000);
    g->set_inner_size(6000, 4515);
    EXPECT_TRUE(moni_form->isVisible());
    EXPECT_EQ(moni_form->top(), g->top() + g->outer_height());

    // A bottom edge that reaches the screen's (a maximised window's) counts as
    // below it: no strip of the data window may be pulled back over the graph.
    // Screen 1333 px high.
    set_layout_screen(30000, 1333 * 15);
    g->set_inner_size(6000, 4500);
    const int height = g->outer_height();
    for (auto [above_px, shown] : {std::pair{0, false}, std::pair{1, true}}) {
        g->set_top(1333 * 15 - height - forms::twips(above_px));
        g->set_inner_size(6000, 4515);  // a change of size runs the resize handling
        g->set_inner_size(6000, 4500);
        ASSERT_EQ(g->top() + g->outer_height(), forms::twips(1333 - above_px));
        EXPECT_EQ(moni_form->isVisible(), shown) << "graph bottom " << above_px << " px above the screen's";
    }
    set_layout_screen(30000, 20000);

    // Minimising the graph window takes the other two with it; restoring it
    // brings them back docked.
    g->showMinimized();
    EXPECT_FALSE(main_form->isVisible());
    EXPECT_FALSE(moni_form->isVisible());
    g->showNormal();
    EXPECT_TRUE(main_form->isVisible());
    EXPECT_TRUE(moni_form->isVisible());
    EXPECT_EQ(moni_form->top(), g->top() + g->outer_height());
}

TEST_F(Startup, TitleWindowFitsItsPictureAndClosesOnClickOrKeyOnly) {
    set_layout_screen(12000, 9000);
    const QImage picture = title_picture().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(472, 378));

    struct Case {
        const char* what;
        std::function<void(TitleForm*)> act;
        bool closes;
    };
    auto click = [](QWidget* w, QPoint p) {
        QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    };
    auto key = [](int k, const QString& text) {
        return [k, text](TitleForm* t) {
            QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
            QApplication::sendEvent(t->Picture1, &e);
        };
    };
    const std::vector<Case> cases{
        {"click beside the picture", [&](TitleForm* t) { click(t->client(), QPoint(476, 200)); }, false},
        {"click below the picture", [&](TitleForm* t) { click(t->client(), QPoint(100, 390)); }, false},
        {"click on the picture", [&](TitleForm* t) { click(t->Picture1, QPoint(200, 150)); }, true},
        {"a letter", key(Qt::Key_A, "a"), true},
        {"Shift alone", key(Qt::Key_Shift, ""), true},
        {"Escape", key(Qt::Key_Escape, "\x1b"), true},
    };
    // A first showing lets the platform report the window's frame, which the
    // outer size includes.
    QTimer::singleShot(0, [] { title_close(); });
    title_form_show();
    const int frame_w = title_form->outer_width() - title_form->inner_width();
    const int frame_h = title_form->outer_height() - title_form->inner_height();
    for (const Case& c : cases) {
        bool closed = false;
        QTimer::singleShot(0, [&] {
            TitleForm* t = title_form;
            ASSERT_TRUE(t && t->in_modal());
            EXPECT_EQ(t->windowTitle(), "Quorvex 220");
            // 7210 x 6100 twips, to the pixel.
            EXPECT_EQ(t->outer_width(), forms::twips(forms::px(7210)));
            EXPECT_EQ(t->outer_height(), forms::twips(forms::px(6100)));
            EXPECT_EQ(t->inner_width(), t->outer_width() - frame_w);
            // Centred; the platform may place the frame or the client area at
            // the position asked for, so the frame's width is the tolerance.
            EXPECT_NEAR(t->left(), 6000 - t->outer_width() / 2.0, frame_w + 15);
            EXPECT_NEAR(t->top(), 4500 - t->outer_height() / 2.0, frame_h + 15);
            EXPECT_EQ(t->Picture1->geometry(), QRect(0, 0, 474, 380));  // 7110 x 5700 twips
            EXPECT_EQ(t->Picture1->image()->pixel(1, 1), picture.pixel(0, 0));
            EXPECT_EQ(t->Picture1->image()->pixel(472, 378), picture.pixel(471, 377));
            EXPECT_EQ(QColor(t->Picture1->image()->pixel(0, 0)), QColor(Qt::black));
            EXPECT_TRUE(t->font().bold());
            // Beside the picture, the window colour of the data window's readouts.
            const QString readout_back = moni_form->Label7->grab().toImage().pixelColor(4, 4).name();
            EXPECT_NE(readout_back, t->palette().color(QPalette::Window).name());  // not the dialog grey
            EXPECT_EQ(t->client()->grab().toImage().pixelColor(476, 200).name(), readout_back);
            c.act(t);
            QApplication::processEvents();
            closed = !t->isVisible();
            if (!closed) title_close();  // ends the case
        });
        title_form_show();
        EXPECT_EQ(closed, c.closes) << c.what;
        EXPECT_FALSE(title_form->isVisible());
    }
}

TEST_F(Startup, AboutShowsTheTitleWhileAcquisitionGoesOn) {
    start();
    static int ticks;
    ticks = 0;
    wiring.acq_tick = [] { ++ticks; };
    main_form->Timer1->set_enabled(true);
    // Looks every 10 ms, from inside the title window's wait, for ticks to
    // have run; closes the window once they have, or after 5 s.
    int during = -1, looks = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (ticks > 5 || ++looks >= 500) {
            during = ticks;
            look.stop();
            title_close();
        }
    });
    look.start(10);
    main_form->mnu_quorvex_220->trigger();  // returns when the window is closed
    EXPECT_GT(during, 5);
    EXPECT_FALSE(title_form->isVisible());
    main_form->Timer1->set_enabled(false);
}

TEST_F(Startup, StartupTickWithTheCardFound) {
    start();
    std::vector<QString> asked;
    forms::set_message_box_handler([&](const forms::MessageRequest& r) {
        asked.push_back(r.text);
        return forms::MsgAnswer::ok;
    });
    static int dialogs;
    dialogs = 0;
    wiring.setting_form_show = [] { ++dialogs; };
    main_form->Timer2->set_enabled(true);
    const size_t programmed = port_inits.size();
    bool title_was_modal = false;
    QTimer::singleShot(0, [&] {
        title_was_modal = title_form && title_form->in_modal();
        EXPECT_FALSE(main_form->Timer1->enabled());
    });
    close_title_soon();
    startup_tick();
    EXPECT_TRUE(title_was_modal);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(main_form->Timer1->enabled());
    EXPECT_FALSE(main_form->Timer2->enabled());
    EXPECT_EQ(model.controls_live, 1);
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Active");
    ASSERT_EQ(port_inits.size(), programmed + 1);  // write_controls, now live
    EXPECT_EQ(port_inits.back().trig_code, 2);
    // From now on a control change reaches the model.
    main_form->Check4->set_value(1);
    EXPECT_EQ(model.channel_mask, 3);
    main_form->Timer1->set_enabled(false);
}

TEST_F(Startup, StartupTickWithoutACardAsksForTheAddress) {
    start();
    ASSERT_TRUE(brenlik::override_routine("port_found", &probe_answers));
    static std::vector<std::string> steps;
    steps.clear();
    forms::set_message_box_handler([](const forms::MessageRequest& r) {
        EXPECT_EQ(r.text, "Quorvex 220  Not Found ?   Chang Address!");
        EXPECT_EQ(r.title, "Error");
        EXPECT_EQ(r.buttons, forms::MsgButtons::ok);
        EXPECT_EQ(r.icon, forms::MsgIcon::none);
        steps.push_back(title_form->isVisible() ? "message over the title" : "message");
        return forms::MsgAnswer::ok;
    });
    // The dialog is cancelled: nothing changes the address.
    wiring.setting_form_show = [] { steps.push_back("dialog"); };
    close_title_soon();
    startup_tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"message", "dialog"}));
    EXPECT_TRUE(main_form->Timer1->enabled());  // acquisition starts anyway
    EXPECT_EQ(model.card_base, 640);
    EXPECT_EQ(model.controls_live, 1);
    main_form->Timer1->set_enabled(false);
}

// Before "Chang Address!" the port layer adds a message only when the real
// card was asked for and its ports cannot be opened; a QUORVEX_PORTS value
// that is not known is told on stderr alone.
TEST_F(Startup, PortProblemIsShownOnlyWhenTheRealCardsPortsCannotBeOpened) {
    start();
    ASSERT_TRUE(brenlik::override_routine("port_found", &probe_answers));  // no port is touched
    const bool had_ports = qEnvironmentVariableIsSet("QUORVEX_PORTS");
    const QByteArray saved_ports = qgetenv("QUORVEX_PORTS");
    static std::vector<forms::MessageRequest> asked;
    forms::set_message_box_handler([](const forms::MessageRequest& r) {
        asked.push_back(r);
        return forms::MsgAnswer::ok;
    });
    wiring.setting_form_show = [] {};
    const QString chang = "Quorvex 220  Not Found ?   Chang Address!";
    const struct {
        const char* ports;
        const char* on_stderr;  // the start of the problem, or nothing
        bool shown;             // in a message box before "Chang Address!"
    } cases[] = {
        {"hw", "QUORVEX_PORTS=hw: cannot reach the card's ports: ", true},
        {"simulated", "QUORVEX_PORTS=\"simulated\" is not known", false},
        {"sim", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ports);
        qputenv("QUORVEX_PORTS", c.ports);
        testing::internal::CaptureStderr();
        ioport::choose_backend_again();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.shown && err.empty()) continue;  // this machine gives port access: nothing to report
        if (c.on_stderr) EXPECT_NE(err.find(c.on_stderr), std::string::npos) << err;
        else EXPECT_EQ(err, "");
        asked.clear();
        close_title_soon();
        startup_tick();
        main_form->Timer1->set_enabled(false);
        ASSERT_EQ(asked.size(), c.shown ? 2u : 1u);
        EXPECT_EQ(asked.back().text, chang);
        if (c.shown) {
            EXPECT_TRUE(asked[0].text.startsWith(c.on_stderr)) << asked[0].text.toStdString();
            EXPECT_TRUE(asked[0].text.endsWith("Running with no card.")) << asked[0].text.toStdString();
            EXPECT_EQ(asked[0].title, "Error");
        }
    }
    if (had_ports) qputenv("QUORVEX_PORTS", saved_ports);
    else qunsetenv("QUORVEX_PORTS");
    ioport::choose_backend_again();
}

// While the message is up no timer of the program runs: the start-up timer
// would show the title window over it and call into the library again.
TEST_F(Startup, LibraryThatCannotBeLoadedIsNamedAndEndsWithStatusOne) {
    std::vector<forms::MessageRequest> asked;
    std::vector<bool> running;
    forms::set_message_box_handler([&](const forms::MessageRequest& r) {
        asked.push_back(r);
        for (forms::Timer* t : {main_form->Timer1, main_form->Timer2, main_form->Timer3}) running.push_back(t->enabled());
        return forms::MsgAnswer::ok;
    });
    for (forms::Timer* t : {main_form->Timer1, main_form->Timer2, main_form->Timer3}) t->set_enabled(true);
    int status = -1;
    forms::set_end_program_handler([&](int s) { status = s; });
    testing::internal::CaptureStderr();
    library_load_failed("/opt/x/libbrenlik.so", "cannot open shared object file: No such file or directory");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/opt/x/libbrenlik.so: cannot open shared object file"), std::string::npos);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.contains("/opt/x/libbrenlik.so"));
    EXPECT_TRUE(asked[0].text.contains("No such file or directory"));
    EXPECT_EQ(asked[0].buttons, forms::MsgButtons::ok);
    EXPECT_EQ(asked[0].icon, forms::MsgIcon::critical);
    EXPECT_EQ(running, std::vector<bool>(3, false)) << "Timer1, Timer2, Timer3 while the message is up";
    EXPECT_EQ(status, 1);
}

// The whole path through the binding: the first call of app_init finds no
// library, the program says so and exits with status 1.
TEST_F(Startup, StartUpWithoutTheLibraryExitsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    brenlik::reset_overrides();
    EXPECT_EXIT(
        {
            forms::set_message_box_handler([](const forms::MessageRequest& r) {
                std::fprintf(stderr, "box: %s\n", r.text.toLocal8Bit().constData());
                return forms::MsgAnswer::ok;
            });
            brenlik::set_load_failure_handler(library_load_failed);
            brenlik::set_library_path_for_tests("/nonexistent/libbrenlik.so");
            main_form->load();
        },
        testing::ExitedWithCode(1), "box: Cannot load /nonexistent/libbrenlik.so");
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
