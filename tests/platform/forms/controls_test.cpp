// The forms layer on the offscreen platform: geometry, change events raised by
// program writes, disabled controls, persistent images, lines and labels over
// them, toolbar, status bar, timers and the replaceable services.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <forms/forms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "support/qt_main.h"

using namespace forms;

namespace {

struct Counter {
    int n = 0;
    std::function<void()> fn() {
        return [this] { ++n; };
    }
};

TEST(Units, TwipsAndPixelsRoundToNearest) {
    EXPECT_EQ(px(1215), 81);
    EXPECT_EQ(px(975), 65);
    EXPECT_EQ(px(7), 0);
    EXPECT_EQ(px(8), 1);
    EXPECT_EQ(px(-8), -1);
    EXPECT_EQ(twips(26), 390);
    EXPECT_EQ(screen_width_twips(), 15 * QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_EQ(bgr(0x00FF8080), QColor(0x80, 0x80, 0xFF));
    EXPECT_EQ(to_bgr(QColor(0x80, 0x80, 0xFF)), 0x00FF8080u);
}

TEST(Units, MissingFacesMapToInstalledSansFamilies) {
    const QString ms = font_family_for("MS Sans Serif");
    EXPECT_TRUE(ms == "DejaVu Sans" || ms == "Liberation Sans") << ms.toStdString();
    EXPECT_EQ(font_family_for("Arial"), "Liberation Sans");
    const QFont f = make_font("MS Sans Serif", 9.75, true);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(QFontInfo(f).family().startsWith(ms.left(6)));
}

// Sizes in pixels whatever the display's dots per inch: MS Sans Serif stands
// in at 10/11 of its em, the metric-compatible faces at their em.
TEST(Units, SubstituteFontsArePixelSized) {
    struct Case {
        const char* face;
        double points;
        int pixels;
    };
    for (const Case& c : {Case{"MS Sans Serif", 8.25, 10}, Case{"MS Sans Serif", 9.75, 12},
                          Case{"MS Sans Serif", 12, 15}, Case{"Arial", 9, 12}}) {
        const QFont f = make_font(c.face, c.points);
        EXPECT_EQ(f.pixelSize(), c.pixels) << c.face << " " << c.points;
    }
    EXPECT_EQ(default_font().pixelSize(), 10);
}

TEST(FormGeometry, OuterSizeAddsFrameAndMenuBar) {
    Form f("t", 2775, 6120, Border::fixed_single, true);
    f.add_menu("&File");
    Counter resized;
    f.on_resize = resized.fn();
    f.show();
    EXPECT_GE(resized.n, 1);  // the first show raises Resize
    EXPECT_EQ(f.inner_width(), 2775);
    EXPECT_EQ(f.inner_height(), 6120);
    const int frame_w = twips(f.frameGeometry().width() - f.width());
    const int frame_h = twips(f.frameGeometry().height() - f.height());
    EXPECT_EQ(f.outer_width(), 2775 + frame_w);
    EXPECT_EQ(f.outer_height(), 6120 + frame_h + twips(f.menu_bar()->height()));
    EXPECT_GT(f.menu_bar()->height(), 0);
    EXPECT_EQ(f.client()->geometry().top(), f.menu_bar()->height());
}

TEST(FormGeometry, SettingOuterHeightResizesInsideTheCall) {
    Form f("g", 5670, 4185, Border::sizable);
    int inner_seen = 0;
    f.on_resize = [&] { inner_seen = f.inner_height(); };
    f.show();
    const int frame_h = f.outer_height() - f.inner_height();
    f.set_outer_height(3000 + frame_h);
    EXPECT_EQ(inner_seen, 3000);  // handler ran synchronously and saw the new size
    EXPECT_EQ(f.outer_height(), 3000 + frame_h);
    f.set_left(1500);
    f.set_top(300);
    EXPECT_EQ(f.left(), 1500);
    EXPECT_EQ(f.top(), 300);
}

TEST(FormLife, UnloadRunsHandlerOnceAndIgnoresNestedRequests) {
    Form a("a", 1500, 1500, Border::sizable), b("b", 1500, 1500, Border::sizable);
    Counter ua, ub;
    a.on_unload = [&] { ++ua.n; b.unload(); };
    b.on_unload = [&] { ++ub.n; a.unload(); };
    a.show_modeless();
    b.show_modeless();
    b.close();  // the close box
    EXPECT_EQ(ua.n, 1);
    EXPECT_EQ(ub.n, 1);
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    a.unload();  // already gone
    EXPECT_EQ(ua.n, 1);
}

TEST(FormLife, ModalRunsNestedLoopUntilHidden) {
    Form main("m", 1500, 1500, Border::sizable), dlg("d", 1500, 1500, Border::fixed_dialog);
    Counter loads;
    dlg.on_load = loads.fn();
    main.show();
    bool was_modal = false;
    QTimer::singleShot(20, [&] {
        was_modal = dlg.in_modal() && QApplication::activeModalWidget() == &dlg;
        dlg.unload();
    });
    dlg.show_modal();
    EXPECT_TRUE(was_modal);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(loads.n, 1);
    QTimer::singleShot(10, [&] { dlg.hide(); });
    dlg.show_modal();  // loaded again after the unload
    EXPECT_EQ(loads.n, 2);

    // Minimising the modal window keeps the caller waiting until it is closed.
    dlg.unload();
    bool closed = false;
    QTimer::singleShot(10, [&] { dlg.showMinimized(); });
    QTimer::singleShot(40, [&] {
        closed = true;
        dlg.unload();
    });
    dlg.show_modal();
    EXPECT_TRUE(closed);
}

// Program writes raise the handler inside the write, also on a disabled
// control; an unchanged write raises nothing.
TEST(ChangeEvents, WritesRaiseHandlersAlsoWhenDisabled) {
    QWidget box;
    ComboBox combo(&box, 0, 0, 975, 315);
    CheckBox check(&box, 0, 400, 735, 195, "c");
    Slider slider(&box, 1200, 0, 270, 3255, 0, 255, 128, 1, 5);
    HScrollBar scroll(&box, 0, 3600, 5655, 255, 0, 9000, 0, 10, 100);
    Counter cc, ck, cs, csc;
    combo.on_click = cc.fn();
    check.on_click = ck.fn();
    slider.on_change = cs.fn();
    scroll.on_change = csc.fn();
    for (QWidget* w : std::initializer_list<QWidget*>{&combo, &check, &slider, &scroll}) w->setEnabled(false);
    combo.add_item("a");
    combo.add_item("b");
    EXPECT_EQ(combo.list_index(), -1);  // filling selects nothing
    EXPECT_EQ(cc.n, 0);
    combo.set_list_index(1);
    EXPECT_EQ(cc.n, 1);
    combo.set_list_index(1);
    EXPECT_EQ(cc.n, 1);
    check.set_value(1);
    check.set_value(1);
    slider.setValue(200);
    slider.setValue(200);
    scroll.setValue(900);
    EXPECT_EQ(ck.n, 1);
    EXPECT_EQ(cs.n, 1);
    EXPECT_EQ(csc.n, 1);
}

TEST(ChangeEvents, ListNeverSelectsARowOutsideIt) {
    QWidget box;
    ComboBox combo(&box, 0, 0, 975, 315);
    for (int i = 0; i < 3; ++i) {
        combo.add_item(QString::number(i));
        combo.set_item_data(combo.new_index(), i + 1);
    }
    Counter c;
    combo.on_click = c.fn();
    combo.set_list_index(2);
    EXPECT_EQ(combo.item_data(combo.list_index()), 3);
    for (int row : {3, 99, -1, -7, 32767}) {
        combo.set_list_index(2);
        combo.set_list_index(row);
        EXPECT_EQ(combo.list_index(), -1) << row;
        EXPECT_EQ(combo.text(), "");
    }
    EXPECT_EQ(c.n, 10);  // each clearing and each reselection raised Click
    EXPECT_EQ(combo.item_data(-1), 0);
    EXPECT_EQ(combo.item_data(3), 0);
}

TEST(ChangeEvents, DisabledControlIgnoresTheUser) {
    QWidget box;
    box.resize(300, 300);
    CheckBox check(&box, 0, 0, 1500, 300, "c");
    CommandButton button(&box, 0, 600, 1500, 300, "b");
    Counter ck, cb;
    check.on_click = ck.fn();
    button.on_click = cb.fn();
    box.show();
    check.setEnabled(false);
    button.setEnabled(false);
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(ck.n, 0);
    EXPECT_EQ(cb.n, 0);
    EXPECT_EQ(check.value(), 0);
    check.setEnabled(true);
    button.setEnabled(true);
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(ck.n, 1);
    EXPECT_EQ(cb.n, 1);
}

TEST(ChangeEvents, OptionButtonsGroupPerContainer) {
    QWidget form;
    QWidget left(&form), right(&form);
    OptionButton a1(&left, 0, 0, 600, 195, "a1"), a2(&left, 0, 300, 600, 195, "a2");
    OptionButton b1(&right, 0, 0, 600, 195, "b1"), b2(&right, 0, 300, 600, 195, "b2");
    Counter c;
    a2.on_click = c.fn();
    a1.set_value(true);
    b1.set_value(true);
    a2.set_value(true);
    EXPECT_FALSE(a1.value());
    EXPECT_TRUE(b1.value());  // the other container's choice stays
    EXPECT_EQ(c.n, 1);
    a2.set_value(false);  // the program may leave a group with none chosen
    EXPECT_FALSE(a2.value());
    EXPECT_FALSE(a1.value());
}

TEST(Slider, VerticalWithMinimumAtTheTop) {
    QWidget box;
    Slider s(&box, 0, 0, 270, 3255, 0, 255, 128, 1, 5);
    EXPECT_EQ(s.orientation(), Qt::Vertical);
    EXPECT_TRUE(s.invertedAppearance());
    EXPECT_EQ(s.value(), 128);
    EXPECT_EQ(s.pageStep(), 5);
    EXPECT_EQ(s.geometry(), QRect(0, 0, 18, 217));
    Counter change, scroll;
    s.on_change = change.fn();
    s.on_scroll = scroll.fn();
    s.setSliderDown(true);
    s.setSliderPosition(10);  // a drag step by the user
    s.setSliderDown(false);
    EXPECT_EQ(change.n, 1);
    EXPECT_EQ(scroll.n, 1);
}

// Drawing into the persistent image goes through its device context with the
// fore colour pen; the screen shows it after refresh, repaints coalesced.
TEST(PersistentImage, DrawsThroughItsContextAndCoalescesRepaints) {
    Form f("g", 1500, 1500, Border::sizable);
    Surface* s = f.client();
    s->set_back_color(bgr(0));
    s->set_fore_color(bgr(0x00FF8080));
    s->set_auto_redraw(true);
    f.show();
    QApplication::processEvents();
    s->cls();
    gdi::MoveToEx(s->hdc(), 10, 20, nullptr);
    gdi::LineTo(s->hdc(), 50, 20);
    EXPECT_EQ(s->image()->pixelColor(30, 20), QColor(0x80, 0x80, 0xFF));
    EXPECT_EQ(s->image()->pixelColor(30, 21), QColor(0, 0, 0));

    QTest::qWait(40);
    const int before = s->paint_count();
    for (int i = 0; i < 200; ++i) s->refresh();
    EXPECT_TRUE(s->refresh_pending());
    QTest::qWait(60);
    EXPECT_GE(s->paint_count() - before, 1);
    EXPECT_LE(s->paint_count() - before, 2);  // 200 requests, one repaint (an expose may add one)
    EXPECT_EQ(f.grab().toImage().pixelColor(30, 20), QColor(0x80, 0x80, 0xFF));

    // A new size keeps what was drawn and gives a new context of the new size.
    const gdi::HDC old = s->hdc();
    f.set_inner_size(3000, 3000);
    EXPECT_EQ(s->image()->size(), QSize(200, 200));
    EXPECT_EQ(s->image()->pixelColor(30, 20), QColor(0x80, 0x80, 0xFF));
    EXPECT_NE(s->hdc(), 0);
    EXPECT_NE(s->hdc(), old);
}

// Lines let the mouse through to the surface; labels do not. Button states:
// the pressed button on a press, the held ones on a move.
TEST(Mouse, LinesPassLabelsStopButtonStates) {
    Form f("g", 3000, 3000, Border::sizable);
    Surface* s = f.client();
    s->set_auto_redraw(true);
    Line line(s, 0, 50, 199, 50, Qt::green, false);
    Label label(s, 1500, 1500, 600, 300, "L");
    std::vector<std::tuple<char, int, float, float>> got;
    s->on_mouse_down = [&](int b, float x, float y) { got.push_back({'d', b, x, y}); };
    s->on_mouse_move = [&](int b, float x, float y) { got.push_back({'m', b, x, y}); };
    f.show();
    // As the window system delivers it: to the topmost child under the pointer.
    auto press = [&](Qt::MouseButton b, QPoint p) {
        QWidget* target = s->childAt(p) ? s->childAt(p) : s;
        QTest::mousePress(target, b, {}, target->mapFrom(s, p));
    };
    press(Qt::RightButton, QPoint(40, 50));    // on the line
    press(Qt::LeftButton, QPoint(110, 110));   // on the label
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::make_tuple('d', 2, 40.f, 50.f));

    QMouseEvent move(QEvent::MouseMove, QPointF(12, 13), s->mapToGlobal(QPointF(12, 13)), Qt::NoButton,
                     Qt::LeftButton | Qt::MiddleButton, {});
    QApplication::sendEvent(s, &move);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], std::make_tuple('m', 5, 12.f, 13.f));
}

TEST(Mouse, LineIsDrawnAboveTheImage) {
    Form f("g", 3000, 3000, Border::sizable);
    Surface* s = f.client();
    s->set_back_color(bgr(0));
    s->set_auto_redraw(true);
    Line solid(s, 0, 50, 199, 50, bgr(0x0000FF00), false);
    Line dotted(s, 100, 0, 100, 199, bgr(0x0000FF00), true);
    f.show();
    s->cls();
    const QImage shot = f.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 50), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(20, 51), QColor(0, 0, 0));
    int lit = 0;
    for (int y = 60; y < 90; ++y) lit += shot.pixelColor(100, y) == QColor(0, 255, 0);
    EXPECT_GT(lit, 5);
    EXPECT_LT(lit, 25);  // dotted, not solid
    solid.set_points(0, 70, 199, 70);
    solid.hide();
    EXPECT_EQ(f.grab().toImage().pixelColor(20, 70), QColor(0, 0, 0));
}

// A picture button's caption and picture stay inside the button, also when the
// two are too wide to stand side by side (the data window's "AUTO SETUP").
TEST(Buttons, PictureAndCaptionStayInsideTheButton) {
    QPixmap red(32, 32);
    red.fill(Qt::red);
    struct Case {
        int width, height;
        const char* caption;
    };
    for (const Case& c : {Case{1335, 855, "AUTO SETUP"}, Case{1215, 855, "OK"}, Case{1215, 855, "Cancel"}}) {
        QWidget w;
        w.resize(200, 100);
        CommandButton b(&w, 0, 0, c.width, c.height, c.caption);
        b.setFont(make_font("MS Sans Serif", 8.25, true));
        b.set_picture(QIcon(red));
        w.show();
        const QImage shot = b.grab().toImage();
        QRect ink, picture;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                if (p == QColor(Qt::red)) picture |= QRect(x, y, 1, 1);
                else if (p.red() < 80 && p.green() < 80 && p.blue() < 80) ink |= QRect(x, y, 1, 1);
            }
        SCOPED_TRACE(c.caption);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_EQ(picture.size(), QSize(20, 20));  // whole, not cut at an edge
        EXPECT_GE(picture.left(), 2);
        EXPECT_LE(picture.right(), shot.width() - 3);
        EXPECT_GE(ink.left(), 2);
        EXPECT_LE(ink.right(), shot.width() - 3);
        EXPECT_FALSE(ink.intersects(picture));
    }
}

TEST(Toolbar, KeyedButtonsPlaceholderAndSeparators) {
    QWidget w;
    w.resize(400, 100);
    Toolbar t(&w, 26, QSize(23, 22));
    t.add_placeholder();
    t.add_button("exit", QPixmap(16, 16), true);
    t.add_separator();
    t.add_button("mag", QPixmap(16, 16), false);
    t.add_button("grid", QPixmap(16, 16), true);
    std::vector<QString> keys;
    t.on_button_click = [&](const QString& k) { keys.push_back(k); };
    w.show();
    EXPECT_EQ(t.count(), 5);
    EXPECT_EQ(t.button(1), nullptr);
    EXPECT_EQ(t.button(3), nullptr);
    EXPECT_EQ(t.item_rect(1).width(), 0);
    EXPECT_EQ(t.item_rect(2).size(), QSize(23, 22));
    EXPECT_EQ(t.item_rect(4).left(), t.item_rect(2).right() + 1 + 8);  // the separator's gap
    for (int pos = 1; pos <= 6; ++pos)
        if (QToolButton* b = t.button(pos)) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(keys, (std::vector<QString>{"exit", "grid"}));
}

TEST(StatusBar, NumberedPanelsSizedAndSelfKeeping) {
    QWidget w;
    w.resize(600, 40);
    StatusBar bar(&w, 20);
    bar.resize(600, 20);
    PanelStyle text;
    text.sizing = PanelSizing::contents;
    text.min_width_px = 50;
    text.text = "SAMPLE RATE";
    bar.add_panel(text);
    PanelStyle spring;
    spring.sizing = PanelSizing::spring;
    spring.min_width_px = 1;
    bar.add_panel(spring);
    PanelStyle date;
    date.kind = PanelKind::date;
    date.sizing = PanelSizing::contents;
    date.min_width_px = 50;
    bar.add_panel(date);
    PanelStyle time = date;
    time.kind = PanelKind::time;
    bar.add_panel(time);

    EXPECT_EQ(bar.text(1), "SAMPLE RATE");
    bar.setLocale(QLocale("de_DE"));
    EXPECT_EQ(bar.text(3), QDate::currentDate().toString("dd.MM.yy"));
    EXPECT_FALSE(bar.text(4).isEmpty());
    bar.set_text(3, "x");  // a date panel keeps itself
    EXPECT_NE(bar.text(3), "x");
    bar.set_text(0, "x");
    bar.set_text(11, "x");
    EXPECT_EQ(bar.text(11), "");
    const int w1 = bar.panel_rect(1).width();
    bar.set_text(1, " ");
    EXPECT_EQ(bar.panel_rect(1).width(), 50);  // shrinks to its minimum
    EXPECT_GT(w1, 50);
    // The spring takes what is left: the last panel ends at the bar's edge.
    EXPECT_EQ(bar.panel_rect(4).right(), 599);
}

// The date and time panels in the usual locales: a numeric short date and the
// time without a zone, each within the design widths of 54 and 57 pixels in
// Arial 9 pt; seconds are left out only where they do not fit.
TEST(StatusBar, DateAndTimeFitTheirDesignWidths) {
    struct Case {
        const char* locale;
        const char* date;
        const char* time;
    };
    const QFont arial = make_font("Arial", 9);
    const QFontMetrics fm(arial);
    for (const Case& c : {Case{"C", "12/28/26", "22:58:58"}, Case{"en_US", "12/28/26", "10:58 PM"},
                          Case{"de_DE", "28.12.26", "22:58:58"}}) {
        const QLocale loc(c.locale);
        EXPECT_EQ(loc.toString(QDate(2026, 12, 28), status_date_format(loc)), c.date) << c.locale;
        EXPECT_EQ(loc.toString(QTime(22, 58, 58), status_time_format(loc, fm, 57)), c.time) << c.locale;

        QWidget w;
        w.resize(400, 40);
        StatusBar bar(&w, 20);
        bar.setFont(arial);
        bar.setLocale(loc);
        bar.resize(400, 20);
        PanelStyle date;
        date.kind = PanelKind::date;
        date.sizing = PanelSizing::contents;
        date.width_px = 54;
        date.min_width_px = 50;
        bar.add_panel(date);
        PanelStyle time = date;
        time.kind = PanelKind::time;
        time.width_px = 57;
        bar.add_panel(time);
        EXPECT_LE(bar.panel_rect(1).width(), 54) << c.locale << " " << bar.text(1).toStdString();
        EXPECT_LE(bar.panel_rect(2).width(), 57) << c.locale << " " << bar.text(2).toStdString();
    }
}

// A tick that falls due while the handler runs, yields or waits modally is
// dropped, never delivered inside the handler.
TEST(Timer, HandlerIsNeverReEntered) {
    Timer t(nullptr, 1, false);
    int depth = 0, max_depth = 0, ticks = 0;
    t.on_tick = [&] {
        ++ticks;
        max_depth = std::max(max_depth, ++depth);
        if (ticks == 1) {
            QElapsedTimer e;
            e.start();
            while (e.elapsed() < 40) do_events();  // yields while ticks fall due
            Form modal("m", 600, 600, Border::fixed_dialog);
            QTimer::singleShot(30, [&] { modal.hide(); });
            modal.show_modal();
            t.set_enabled(true);  // restarting its own timer inside does not re-enter either
            do_events();
        }
        --depth;
    };
    t.set_enabled(true);
    // Until the first handler has returned and ticks come again; a loaded
    // machine may take longer than the handler's own 70 ms.
    QElapsedTimer waited;
    waited.start();
    do QTest::qWait(10);
    while ((ticks < 2 || depth != 0) && waited.elapsed() < 5000);
    t.set_enabled(false);
    EXPECT_EQ(max_depth, 1);
    EXPECT_GT(ticks, 1);  // ticks resume once the handler has returned
    const int n = ticks;
    QTest::qWait(20);
    EXPECT_EQ(ticks, n);
    EXPECT_FALSE(t.enabled());
}

// On the system's clocks, a change of zone (here one hour east) moves the
// local time of day by an hour, while the time of day that schedules read
// moves only by the time that passed.
TEST(Services, TimeOfDayKeepsItsPaceWhenTheZoneChanges) {
    const bool had_tz = qEnvironmentVariableIsSet("TZ");
    const QByteArray saved_tz = qgetenv("TZ");
    qputenv("TZ", "UTC0");
    set_clock({});
    QElapsedTimer slept;
    slept.start();
    const float t0 = time_of_day();
    const double local0 = local_time_of_day();
    qputenv("TZ", "ABC-1");
    QThread::msleep(1100);  // longer than any reading of the local time is kept
    const float t1 = time_of_day();
    const double local1 = local_time_of_day();
    const double passed = slept.nsecsElapsed() / 1e9;
    if (had_tz) qputenv("TZ", saved_tz);
    else qunsetenv("TZ");
    EXPECT_NEAR(std::remainder(double(t1) - double(t0), SECONDS_PER_DAY), passed, 0.03);
    EXPECT_NEAR(std::remainder(local1 - local0, SECONDS_PER_DAY), 3600 + passed, 0.03);
}

TEST(Services, ReplaceableMessageBoxFileDialogClockAndEnd) {
    std::vector<MessageRequest> asked;
    set_message_box_handler([&](const MessageRequest& r) {
        asked.push_back(r);
        return MsgAnswer::cancel;
    });
    EXPECT_EQ(message_box("Program Exit ?", "Exit", MsgButtons::ok_cancel), MsgAnswer::cancel);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Exit");
    set_message_box_handler({});

    FileRequest seen;
    set_file_dialog_handler([&](const FileRequest& r) {
        seen = r;
        return r.save ? QString("/tmp/a.dso") : QString();
    });
    FileDialog d;
    d.filter = "Data (*.dso)|*.dso|All|*.*";
    d.title = "Save";
    d.show_save();
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(d.file_name, "/tmp/a.dso");
    d.show_open();
    EXPECT_EQ(d.file_name, "");  // cancelled
    // "*.*" is every file, also one without a dot in its name.
    EXPECT_EQ(qt_name_filters(d.filter), (QStringList{"Data (*.dso) (*.dso)", "All (*)"}));
    EXPECT_EQ(qt_name_filters("all(*.*)|*.*|Text|*.txt;*.*"), (QStringList{"all(*.*) (*)", "Text (*.txt *)"}));
    set_file_dialog_handler({});

    set_clock([] { return 86399.75; });
    EXPECT_FLOAT_EQ(time_of_day(), 86399.75f);
    set_clock({});
    // The local time of day, read over more than a second: within its single
    // precision (8 ms late in the day) of the local clock read around it.
    QElapsedTimer run;
    run.start();
    int compared = 0;
    while (run.elapsed() < 1300) {
        const int before = QTime::currentTime().msecsSinceStartOfDay();
        const float t = time_of_day();
        const int after = QTime::currentTime().msecsSinceStartOfDay();
        EXPECT_GE(t, 0.f);
        EXPECT_LT(t, 86400.f);
        if (after < before) continue;  // midnight in between
        EXPECT_GE(double(t) * 1000, before - 8.0);
        EXPECT_LE(double(t) * 1000, after + 8.0);
        ++compared;
        QThread::usleep(200);
    }
    EXPECT_GT(compared, 100);

    int ended = -1;
    set_end_program_handler([&](int s) { ended = s; });
    end_program(0);
    EXPECT_EQ(ended, 0);
    set_end_program_handler({});

    EXPECT_FALSE(show_help({nullptr, "/nonexistent/SCOPE.HLP", 3, 0}));
}

// Hours, minutes and seconds as each locale writes them, without a time zone
// wherever the locale puts it: after the time, after a comma, before it, in
// round or square brackets.
TEST(Services, TimeTextHasSecondsAndNoZone) {
    const struct {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1:45:07 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "13:45:07"},
        {QLocale(QLocale::Chinese, QLocale::China), "13:45:07"},
        {QLocale(QLocale::Persian, QLocale::Iran), "\u06f1\u06f3:\u06f4\u06f5:\u06f0\u06f7"},
        {QLocale(QLocale::Belarusian, QLocale::Belarus), "13:45:07"},
        {QLocale(QLocale::Cantonese, QLocale::HongKong), "\u4e0b\u53481:45:07"},  // "afternoon" first
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "\u4e0b\u53481:45:07"},     // its day period as AM/PM
        {QLocale::c(), "13:45:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(time_text(QTime(13, 45, 7), c.locale).toStdString(), c.text) << c.locale.name().toStdString();
}

// Every time format Qt has, long and short, formatted in the morning and in the
// evening: an ASCII letter left in the text is one of the locale's AM/PM text
// or of the format's quoted literal text, never a field Qt copied as it stands
// nor the zone.
TEST(Services, TimeFormatsLeaveNoFieldLetterInTheText) {
    std::set<QString> formats;
    for (const QLocale& loc :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        for (const QString& f : {loc.timeFormat(QLocale::LongFormat), loc.timeFormat(QLocale::ShortFormat)}) {
            formats.insert(f);
            QStringList literals;  // between single quotes; '' is a quote
            QString literal;
            bool quoted = false;
            for (qsizetype i = 0; i < f.size(); ++i) {
                if (f[i] != QLatin1Char('\'')) {
                    if (quoted) literal += f[i];
                } else if (i + 1 < f.size() && f[i + 1] == QLatin1Char('\'')) {
                    literal += f[++i];
                } else {
                    if (quoted) literals << literal;
                    literal.clear();
                    quoted = !quoted;
                }
            }
            for (const QTime& t : {QTime(9, 5, 3), QTime(22, 7, 15)}) {
                const QString text = loc.toString(t, time_format_without_zone(f));
                std::vector<bool> covered(size_t(text.size()), false);
                for (const QString& allowed : literals + QStringList{loc.amText(), loc.pmText()}) {
                    if (allowed.isEmpty()) continue;
                    for (qsizetype at = text.indexOf(allowed, 0, Qt::CaseInsensitive); at >= 0;
                         at = text.indexOf(allowed, at + 1, Qt::CaseInsensitive))
                        std::fill_n(covered.begin() + at, allowed.size(), true);
                }
                for (qsizetype i = 0; i < text.size(); ++i)
                    EXPECT_FALSE(text[i].unicode() < 0x80 && text[i].isLetter() && !covered[size_t(i)])
                        << loc.name().toStdString() << " \"" << f.toStdString() << "\": " << text.toStdString();
            }
        }
    }
    EXPECT_GT(formats.size(), 40u);  // the sweep saw Qt's formats, not a few
}

// Formats with fields Qt cannot format: the day period before 12-hour hours
// becomes AM/PM; with 24-hour hours, or any other unknown letter, it is left
// out with the blanks that set it apart; quoted text stays as it is.
TEST(Services, UnknownTimeFieldsBecomeAmPmOrAreLeftOut) {
    const struct {
        const char* format;
        const char* without;
    } cases[] = {
        {"Bh:mm:ss [t]", "APh:mm:ss"},
        {"h:mm:ss B", "h:mm:ss AP"},
        {"B HH:mm:ss", "HH:mm:ss"},
        {"h:mm:ss AP B", "h:mm:ss AP"},   // already has its AM/PM
        {"HH:mm:ss vvvv", "HH:mm:ss"},
        {"'Bo' h:mm B", "'Bo' h:mm AP"},
    };
    for (const auto& c : cases) EXPECT_EQ(time_format_without_zone(c.format).toStdString(), c.without) << c.format;
}

// The status bar shows zh_TW's day period as its AM/PM text before the
// 12-hour hours, not the format letter.
TEST(StatusBar, DayPeriodShownAsAmPmText) {
    QWidget w;
    StatusBar bar(&w, 20);
    bar.setFont(make_font("Arial", 9));
    PanelStyle time;
    time.kind = PanelKind::time;
    time.sizing = PanelSizing::contents;
    time.width_px = 57;
    time.min_width_px = 50;
    bar.add_panel(time);
    bar.setLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));
    static const QRegularExpression form(
        QString::fromUtf8("^(\u4e0a\u5348|\u4e0b\u5348)(1[0-2]|[1-9]):[0-5][0-9](:[0-5][0-9])?$"));
    EXPECT_TRUE(form.match(bar.text(1)).hasMatch()) << bar.text(1).toStdString();
}

// The real dialog lists each filter entry once, by the name the filter gives
// it, and its "*.*" entry still matches names without a dot.
TEST(Services, FileDialogShowsEntriesByTheirNames) {
    QStringList entries;
    QStringList all_patterns;
    std::function<void()> look = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, look);
            return;
        }
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        if (types) {
            for (int i = 0; i < types->count(); ++i) entries << types->itemText(i);
        }
        dialog->selectNameFilter(dialog->nameFilters().value(1));
        if (auto* files = dialog->findChild<QFileSystemModel*>()) all_patterns = files->nameFilters();
        dialog->reject();
    };
    QTimer::singleShot(0, look);
    FileDialog d;
    d.filter = "dso file(*.dso)|*.dso|all(*.*)|*.*";
    d.show_save();
    EXPECT_EQ(entries, (QStringList{"dso file(*.dso)", "all(*.*)"}));
    EXPECT_EQ(all_patterns, QStringList{"*"});
    EXPECT_EQ(d.file_name, "");
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
