// The real vantelo under a virtual X server (Xvfb) with the simulated card, in
// a temporary working directory, bare and under window managers that draw
// frames (openbox, which reports them before a window is shown; fluxbox,
// which reports them only after; xfwm4): the windows docked and centred by
// their outer edges, under openbox also after the graph window is maximised
// and restored, minimised and restored, and after a change of theme (but not
// once the user has moved one); the title window closed by a key, and
// the control panel in front with the focus after it and after Help>About;
// the traces in their colours moving across the plot, CH2 shown once its box
// is ticked; a library that cannot be loaded (also under fluxbox); and the
// program installed into a prefix, run from there and ended by File>Exit.
// Skipped, saying why, when Xvfb, xdotool, xwininfo, xprop or the window
// manager is not installed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

namespace {

constexpr int SCREEN_W = 1024, SCREEN_H = 768;

QString build_dir() {
    const QString d = qEnvironmentVariable("QUORVEX_BINARY_DIR");
    return d.isEmpty() ? QDir::currentPath() : d;
}

// Waits until ready() holds or ms have passed; answers ready()'s last word.
bool wait_until(const std::function<bool()>& ready, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (ready()) return true;
        QThread::msleep(50);
    }
    return ready();
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Geometry& g) {
    return o << g.w << "x" << g.h << "+" << g.x << "+" << g.y;
}

// silent_manager: a window manager's check window on the root, and nothing
// behind it that answers or frames (tests/e2e/silent_wm).
enum class Desktop { bare, openbox, fluxbox, xfwm4, silent_manager };

std::string desktop_name(Desktop d) {
    switch (d) {
        case Desktop::bare: return "Bare";
        case Desktop::openbox: return "Openbox";
        case Desktop::fluxbox: return "Fluxbox";
        case Desktop::xfwm4: return "Xfwm4";
        case Desktop::silent_manager: return "Silent";
    }
    return "";
}

void PrintTo(Desktop d, std::ostream* o) { *o << desktop_name(d); }

// The first X window id in a text ("0x400006" or "4194310"), or 0.
unsigned long window_id(const QString& text) {
    static const QRegularExpression id(QStringLiteral("\\b(0x[0-9a-fA-F]+|[0-9]+)\\b"));
    const QRegularExpressionMatch m = id.match(text);
    return m.hasMatch() ? m.captured(1).toULong(nullptr, 0) : 0;
}

class X11Session : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        xvfb_ = QStandardPaths::findExecutable("Xvfb");
        xdotool_ = QStandardPaths::findExecutable("xdotool");
        xwininfo_ = QStandardPaths::findExecutable("xwininfo");
        xprop_ = QStandardPaths::findExecutable("xprop");
        if (xvfb_.isEmpty() || xdotool_.isEmpty() || xwininfo_.isEmpty() || xprop_.isEmpty())
            GTEST_SKIP() << "Xvfb, xdotool, xwininfo or xprop is not installed (scripts/setup installs xvfb, "
                            "xdotool and x11-utils); the program is not tried on a display";
        QString manager;
        switch (GetParam()) {
            case Desktop::bare: break;
            case Desktop::openbox: manager = "openbox"; break;
            case Desktop::fluxbox: manager = "fluxbox"; break;
            case Desktop::xfwm4: manager = "xfwm4"; break;
            case Desktop::silent_manager: manager_ = build_dir() + "/bin/silent_wm"; break;
        }
        if (!manager.isEmpty()) {
            manager_ = QStandardPaths::findExecutable(manager);
            if (manager_.isEmpty())
                GTEST_SKIP() << manager.toStdString() << " is not installed (scripts/setup installs it); "
                             << "the program is not tried under it";
        }
        if (GetParam() == Desktop::xfwm4 && (dbus_daemon_ = QStandardPaths::findExecutable("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (xfwm4 reads its settings over a session bus)";
        ASSERT_TRUE(work_.isValid());
        // A display number of its own, tried at random from a wide range: the
        // lowest free one, which Xvfb would pick, is the one that the servers
        // of tests run just before or beside this one keep taking and giving
        // up, and a program has now and then found no server on it. A number
        // another server holds makes Xvfb end at once; the next is tried. The
        // server says the number on its standard output once it is ready.
        server_.setProgram(xvfb_);
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        server_.setStandardErrorFile(work_.filePath("xvfb.log"));
        for (int attempt = 0; attempt < 20 && display_.isEmpty(); ++attempt) {
            const int number = 100 + int(QRandomGenerator::global()->bounded(5000));
            server_.setArguments({QStringLiteral(":%1").arg(number), "-displayfd", "1", "-screen", "0",
                                  QStringLiteral("%1x%2x24").arg(SCREEN_W).arg(SCREEN_H), "-nolisten", "tcp"});
            server_.start();
            ASSERT_TRUE(server_.waitForStarted(5000));
            QByteArray said;
            wait_until([&] {
                server_.waitForReadyRead(50);
                said += server_.readAllStandardOutput();
                return said.contains('\n') || server_.state() == QProcess::NotRunning;
            }, 10000);
            if (said.contains('\n')) {
                display_ = QStringLiteral(":%1").arg(said.trimmed().toInt());
            } else if (server_.state() != QProcess::NotRunning) {
                FAIL() << "Xvfb did not say its display";
            }
        }
        ASSERT_FALSE(display_.isEmpty()) << "Xvfb found no free display";
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display_.mid(1));
        ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(socket); }, 5000)) << "Xvfb did not come up";
        // Its socket is there; it also answers a client.
        ASSERT_TRUE(wait_until([&] { return !run(xprop_, {"-root", "-notype", "_NET_SUPPORTING_WM_CHECK"}).isEmpty(); },
                               5000))
            << "Xvfb on " << display_.toStdString() << " answers no client";
        if (GetParam() != Desktop::bare) {
            // Its own configuration (the defaults), not the user's.
            QProcessEnvironment env = session_env();
            env.insert("HOME", work_.path());
            env.insert("XDG_CONFIG_HOME", work_.filePath("config"));
            QStringList args;
            if (GetParam() == Desktop::fluxbox) {
                // No toolbar taking a strip of the screen, and no wallpaper
                // (whose setter would put up a message window of its own).
                ASSERT_TRUE(QDir(work_.path()).mkpath(".fluxbox"));
                write_file(work_.filePath(".fluxbox/init"), "session.screen0.toolbar.visible: false\n");
                write_file(work_.filePath(".fluxbox/overlay"), "background: unset\n");
            }
            if (GetParam() == Desktop::xfwm4) {
                // xfwm4 reads its settings through a session bus of its own;
                // no compositor (Xvfb has none to offer) and no accessibility bus.
                bus_.setProgram(dbus_daemon_);
                bus_.setArguments({"--session", "--nofork", "--print-address=1"});
                bus_.setStandardErrorFile(QProcess::nullDevice());
                bus_.start();
                ASSERT_TRUE(bus_.waitForStarted(5000));
                QByteArray address;
                ASSERT_TRUE(wait_until([&] {
                    bus_.waitForReadyRead(50);
                    address += bus_.readAllStandardOutput();
                    return address.contains('\n');
                }, 10000)) << "the session bus did not say its address";
                env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLocal8Bit(address.trimmed()));
                env.insert("NO_AT_BRIDGE", "1");
                args << "--compositor=off";
            }
            wm_.setProcessEnvironment(env);
            wm_.setProgram(manager_);
            wm_.setArguments(args);
            // What the real managers say about their missing settings is noise.
            if (GetParam() == Desktop::silent_manager) wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            else wm_.setStandardErrorFile(QProcess::nullDevice());
            wm_.setStandardOutputFile(QProcess::nullDevice());
            wm_.start();
            ASSERT_TRUE(wm_.waitForStarted(5000));
            ASSERT_TRUE(wait_until([&] { return run(xprop_, {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); },
                                   10000))
                << "the window manager did not come up";
        }
    }
    void TearDown() override {
        // Whether the program still ran, and what it said, to tell a slow
        // start from a crash or a hang (its output is read once it has ended).
        const bool running = program_.state() != QProcess::NotRunning;
        for (QProcess* p : {&program_, &wm_, &bus_, &server_}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished(3000);
                }
            }
        }
        if (HasFailure() && !program_.program().isEmpty())
            std::cout << "program " << (running ? "still running" : "ended by itself") << "; its stderr:\n"
                      << program_.readAllStandardError().toStdString() << "\n";
        if (HasFailure()) {
            QFile log(work_.filePath("xvfb.log"));
            if (log.open(QIODevice::ReadOnly))
                std::cout << "Xvfb on " << display_.toStdString() << " said:\n" << log.readAll().toStdString() << "\n";
        }
    }

    QProcessEnvironment session_env() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QUORVEX_PORTS", "sim");
        for (const char* v : {"QUORVEX_PORT_LOG", "QUORVEX_SIM_BASE", "QUORVEX_SIM_CH1", "QUORVEX_SIM_CH2"})
            env.remove(v);
        return env;
    }

    void start_program(const QString& path) {
        program_.setProgram(path);
        program_.setWorkingDirectory(work_.path());
        program_.setProcessEnvironment(session_env());
        program_.start();
        ASSERT_TRUE(program_.waitForStarted(5000)) << path.toStdString();
    }

    // Runs a helper on the display; its standard output.
    QString run(const QString& program, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(session_env());
        p.start(program, args);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    // The first visible window whose name matches the pattern, or "".
    QString window(const QString& pattern) const {
        return run(xdotool_, {"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0).trimmed();
    }
    // The three main windows, waited for: a search while another window of
    // the program goes away can fail as a whole and find none.
    bool main_windows(QString& graph, QString& panel, QString& data) const {
        const bool found = wait_until([&] {
            graph = window("^Quorvex 220 \\(Scroll Mode\\)$");
            panel = window("^Quorvex Control$");
            data = window("^Quorvex Data$");
            return !(graph.isEmpty() || panel.isEmpty() || data.isEmpty());
        }, 5000);
        if (!found)
            std::cout << "shown: graph " << !graph.isEmpty() << ", panel " << !panel.isEmpty() << ", data "
                      << !data.isEmpty() << "\n";
        return found;
    }
    // The client area on the screen, as the X server has it.
    Geometry geometry(const QString& id) const {
        std::map<QString, int> v;
        for (const QString& line : run(xwininfo_, {"-id", id}).split('\n')) {
            const QString key = line.section(':', 0, 0).trimmed();
            if (key == "Absolute upper-left X" || key == "Absolute upper-left Y" || key == "Width" || key == "Height")
                v[key] = line.section(':', 1).trimmed().toInt();
        }
        return {v["Absolute upper-left X"], v["Absolute upper-left Y"], v["Width"], v["Height"]};
    }
    // The frame that the window manager reports for a window
    // (_NET_FRAME_EXTENTS: left, right, top, bottom); none, all 0.
    std::array<int, 4> extents(const QString& id) const {
        const QString p = run(xprop_, {"-id", id, "_NET_FRAME_EXTENTS"});
        const QStringList e = p.section('=', 1).split(',', Qt::SkipEmptyParts);
        if (!p.contains('=') || e.size() != 4) return {};
        return {e[0].trimmed().toInt(), e[1].trimmed().toInt(), e[2].trimmed().toInt(), e[3].trimmed().toInt()};
    }
    // The window with its frame; bare, the client area.
    Geometry outer(const QString& id) const {
        const Geometry g = geometry(id);
        const auto [l, r, t, b] = extents(id);
        return {g.x - l, g.y - t, g.w + l + r, g.h + t + b};
    }
    QImage screenshot(const QString& name) const {
        const QString file = work_.filePath(name + ".png");
        run(build_dir() + "/bin/screen_grab", {file});
        QImage img(file);
        if (const QString keep = qEnvironmentVariable("SHOT_DIR"); !keep.isEmpty())
            img.save(keep + "/" + name + ".png");
        return img.convertToFormat(QImage::Format_RGB32);
    }

    static void write_file(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
    }

    // What keeps the control panel from being the window in front with the
    // focus, by the X server's own word, or "": the input focus, the window
    // the manager names active, and the stacking order (the server's own, and
    // the manager's list where it keeps one: fluxbox's does not follow).
    std::string front_fault(const QString& panel, const QStringList& others) const {
        std::string fault;
        const unsigned long p = panel.toULong();
        if (window_id(run(xdotool_, {"getwindowfocus"})) != p) fault += "the focus is elsewhere; ";
        if (GetParam() != Desktop::bare &&
            window_id(run(xprop_, {"-root", "_NET_ACTIVE_WINDOW"}).section('#', 1)) != p)
            fault += "another window is named active; ";
        const int at = stacking_rank(panel);
        for (const QString& o : others)
            if (stacking_rank(o) <= at) fault += "another window stands in front of it; ";
        if (GetParam() == Desktop::openbox || GetParam() == Desktop::xfwm4) {
            const QStringList list = run(xprop_, {"-root", "_NET_CLIENT_LIST_STACKING"}).section('#', 1).split(',');
            QList<unsigned long> ids;
            for (const QString& w : list) ids << window_id(w);
            for (const QString& o : others)
                if (ids.indexOf(o.toULong()) > ids.indexOf(p)) fault += "the manager lists another above it; ";
        }
        return fault;
    }
    // The place of a window's frame (or the window itself, bare) among the
    // root's children, counted from the top; large when not found.
    int stacking_rank(const QString& id) const {
        const unsigned long root = window_id(run(xwininfo_, {"-root"}).section("Window id:", 1));
        unsigned long w = id.toULong();
        for (int depth = 0; depth < 10; ++depth) {
            const unsigned long parent =
                window_id(run(xwininfo_, {"-children", "-id", QString::number(w)}).section("Parent window id:", 1));
            if (parent == root || parent == 0) break;
            w = parent;
        }
        // xwininfo lists the children from the top of the stack down.
        int rank = 0;
        const QStringList lines = run(xwininfo_, {"-root", "-children"}).section("children:", 1).split('\n');
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty()) continue;
            if (window_id(line) == w) return rank;
            ++rank;
        }
        return 1 << 20;
    }

    QTemporaryDir work_;
    QString xvfb_, xdotool_, xwininfo_, xprop_, manager_, dbus_daemon_, display_;
    QProcess server_, bus_, wm_, program_;
};

// What is wrong with the docking of the three windows (outer geometry), or "".
std::string docking_fault(const Geometry& g, const Geometry& f, const Geometry& d) {
    std::string fault;
    auto check = [&](bool ok, const char* what) {
        if (!ok) fault += std::string(what) + "; ";
    };
    check(f.x == g.x + g.w, "control panel not at the graph window's right edge");
    check(f.y == g.y, "tops of graph window and control panel not level");
    check(d.x == g.x, "data window not at the graph window's left edge");
    check(d.y == g.y + g.h, "data window not directly under the graph window");
    check(d.w == g.w, "data window not as wide as the graph window");
    check(d.y + d.h == f.y + f.h, "bottoms of data window and control panel not level");
    return fault;
}

// Pixels of one colour inside a rectangle, less an excluded one.
int count(const QImage& img, QRect area, QRgb colour, QRect except = {}) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!except.contains(x, y) && (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

// The start-up layout and the front window under every manager; the rest of
// the session tests bare and under openbox.
using AllManagers = X11Session;

TEST_P(AllManagers, RunsDockedWithMovingTracesInTheirColours) {
    const bool wm = GetParam() == Desktop::openbox;
    start_program(build_dir() + "/bin/vantelo");

    // The title window, centred on the screen by its outer size (its picture
    // box of 7110 x 5700 twips plus 100 x 400), also where the manager
    // reports its frame only once it is shown; closed by a key.
    // False when the window did not come or did not close.
    auto title_fitted = [&](const char* when) {
        QString title;
        EXPECT_TRUE(wait_until([&] { return !(title = window("^Quorvex 220$")).isEmpty(); }, 10000))
            << "no title window " << when;
        if (title.isEmpty()) return false;
        Geometry t;
        EXPECT_TRUE(wait_until([&] {
            t = outer(title);
            return std::abs(t.w - 7210 / 15.0) <= 1 && std::abs(t.h - 6100 / 15.0) <= 1 &&
                   std::abs(t.x + t.w / 2.0 - SCREEN_W / 2.0) <= 2 && std::abs(t.y + t.h / 2.0 - SCREEN_H / 2.0) <= 2;
        }, 5000)) << "title window " << when << " " << t << ", not 481x407 in the centre";
        std::cout << "title window " << when << " " << t << "\n";
        // A real key press and release through the server (XTEST) to the
        // window that has the focus: the modal title window.
        run(xdotool_, {"windowfocus", title});
        run(xdotool_, {"key", "space"});
        const bool closed = wait_until([&] { return window("^Quorvex 220$").isEmpty(); }, 5000);
        EXPECT_TRUE(closed) << "title window still open " << when;
        return closed;
    };
    ASSERT_TRUE(title_fitted("at start-up"));

    // The three windows as the layout places them, by their outer edges.
    QString graph, panel, data;
    ASSERT_TRUE(main_windows(graph, panel, data));

    // The control panel, shown last at start-up, is in front with the focus
    // once the title window has gone, and again after Help>About.
    std::string front;
    EXPECT_TRUE(wait_until([&] { return (front = front_fault(panel, {graph, data})).empty(); }, 5000))
        << "after the title window: " << front;
    run(xdotool_, {"windowfocus", panel});
    run(xdotool_, {"key", "alt+h", "a"});
    ASSERT_TRUE(title_fitted("from Help>About"));
    EXPECT_TRUE(wait_until([&] { return (front = front_fault(panel, {graph, data})).empty(); }, 5000))
        << "after Help>About: " << front;
    Geometry g, f, d;
    auto read_all = [&] {
        g = outer(graph);
        f = outer(panel);
        d = outer(data);
    };
    auto docked = [&] {
        read_all();
        return docking_fault(g, f, d).empty();
    };
    EXPECT_TRUE(wait_until(docked, 5000)) << docking_fault(g, f, d) << "graph " << g << ", panel " << f << ", data " << d;
    std::cout << "start-up: graph " << g << ", panel " << f << ", data " << d << "\n";
    ASSERT_GT(g.w, 0);
    EXPECT_NEAR(g.x, (SCREEN_W - g.w - f.w) / 2.0, 1);
    EXPECT_NEAR(g.y, (SCREEN_H - 400 / 15.0) / 2.0 - f.h / 2.0, 1);
    const Geometry g0 = g, f0 = f, d0 = d;

    if (wm) {
        // A double click on the title bar maximises the graph window, and a
        // second one restores it, as a user does.
        auto double_click_title_bar = [&] {
            const Geometry c = geometry(graph), o = outer(graph);
            run(xdotool_, {"mousemove", QString::number(c.x + c.w / 2), QString::number((o.y + c.y) / 2), "click",
                           "--repeat", "2", "--delay", "80", "1"});
        };
        // Maximised: the control panel 400 twips inside the screen's right
        // edge and 400 twips below the graph window's top; the graph's bottom
        // reaches the screen's, so the data window is hidden.
        // Twice: a second round starts from what the first one left.
        for (int round = 1; round <= 2; ++round) {
            double_click_title_bar();
            auto maximised = [&] {
                g = outer(graph);
                f = outer(panel);
                return g.w == SCREEN_W && g.y + g.h == SCREEN_H && window("^Quorvex Data$").isEmpty() &&
                       f.x == qRound((SCREEN_W * 15 - f.w * 15 - 400) / 15.0) && f.y == g.y + qRound(400 / 15.0);
            };
            EXPECT_TRUE(wait_until(maximised, 5000)) << "maximised: graph " << g << ", panel " << f;
            std::cout << "maximised: graph " << g << ", panel " << f << ", data hidden "
                      << window("^Quorvex Data$").isEmpty() << "\n";

            double_click_title_bar();
            EXPECT_TRUE(wait_until([&] { return docked() && g == g0; }, 5000))
                << docking_fault(g, f, d) << "restored: graph " << g << ", panel " << f << ", data " << d;
            EXPECT_EQ(f, f0);
            EXPECT_EQ(d, d0);
            std::cout << "restored: graph " << g << ", panel " << f << ", data " << d << "\n";
        }

        // Minimised, the other two go with it; restored, they come back docked.
        run(xdotool_, {"windowminimize", graph});
        EXPECT_TRUE(wait_until([&] { return window("^Quorvex (Control|Data)$").isEmpty(); }, 5000))
            << "control panel or data window still shown";
        run(xdotool_, {"windowactivate", graph});
        EXPECT_TRUE(wait_until([&] { return !window("^Quorvex Data$").isEmpty() && docked() && g == g0; }, 5000))
            << docking_fault(g, f, d) << "after minimise: graph " << g << ", panel " << f << ", data " << d;
        EXPECT_EQ(f, f0);
    }
    // The client area of the graph window, for the pixels of the plot.
    g = geometry(graph);
    f = geometry(panel);

    // The plot rectangle on the screen; the run label lies inside it.
    const QRect plot(QPoint(g.x + 45, g.y + 35), QPoint(g.x + g.w - 25 - 1, g.y + g.h - 45 - 1));
    const QRect label(g.x + 45, g.y + 35, 50, 25);
    const QRgb white = 0xFFFFFF, magenta = 0xFF00FF;
    QImage a;
    EXPECT_TRUE(wait_until([&] { return count(a = screenshot("ch1_a"), plot, white, label) > plot.width() / 2; }, 8000))
        << "CH1 in white across the plot";
    ASSERT_EQ(a.size(), QSize(SCREEN_W, SCREEN_H));
    EXPECT_EQ(count(a, plot, magenta), 0) << "CH2 is off at start-up";
    // A sample every tenth of a second: the trace has moved within a few
    // seconds even on a loaded machine.
    auto moved_since_a = [&](const QImage& b) {
        int moved = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x)
                if (!label.contains(x, y) &&
                    ((a.pixel(x, y) & 0xFFFFFF) == white) != ((b.pixel(x, y) & 0xFFFFFF) == white))
                    ++moved;
        return moved;
    };
    EXPECT_TRUE(wait_until([&] { return moved_since_a(screenshot("ch1_b")) > 5; }, 8000)) << "the CH1 trace moves";

    // Tick CH2: its box lies at (120, 224) pixels in the control panel's
    // client area, under the menu bar (the client area is 408 pixels high).
    const int menu = f.h - 408;
    run(xdotool_, {"mousemove", QString::number(f.x + 126), QString::number(f.y + menu + 230), "click", "1"});
    QImage c;
    EXPECT_TRUE(wait_until([&] { return count(c = screenshot("ch1_ch2"), plot, magenta) > plot.width() / 2; }, 8000))
        << "CH2 in magenta";
    EXPECT_GT(count(c, plot, white, label), 5) << "CH1 still shown where it differs from CH2";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// A frame that changes after the windows are shown, as it does when the user
// picks another openbox theme: windows standing where the program put them
// are fitted and docked again by their new outer sizes; once the user has
// moved one, a further change moves none of them.
using ThemeChange = X11Session;

std::ostream& operator<<(std::ostream& o, const std::array<int, 4>& e) {
    return o << e[0] << "," << e[1] << "," << e[2] << "," << e[3];
}

TEST_P(ThemeChange, RedocksOnlyWindowsWhereTheProgramPutThem) {
    // openbox's own configuration naming another theme, written into the
    // user's folder as its settings tool does; --reconfigure has the running
    // manager read it.
    QString system_rc;
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS", "/etc/xdg").split(':', Qt::SkipEmptyParts))
        if (QFileInfo::exists(dir + "/openbox/rc.xml")) {
            system_rc = dir + "/openbox/rc.xml";
            break;
        }
    if (system_rc.isEmpty()) GTEST_SKIP() << "openbox's rc.xml is not installed";
    QFile rc_file(system_rc);
    ASSERT_TRUE(rc_file.open(QIODevice::ReadOnly));
    const QString rc = QString::fromUtf8(rc_file.readAll());
    static const QRegularExpression theme_name(QStringLiteral("(<theme>\\s*<name>)[^<]*(</name>)"));
    ASSERT_TRUE(theme_name.match(rc).hasMatch()) << system_rc.toStdString();
    auto use_theme = [&](const QString& name, const QByteArray& themerc) {
        const QString dir = work_.filePath(".themes/" + name + "/openbox-3");
        ASSERT_TRUE(QDir().mkpath(dir) && QDir().mkpath(work_.filePath("config/openbox")));
        write_file(dir + "/themerc", themerc);
        write_file(work_.filePath("config/openbox/rc.xml"), QString(rc).replace(theme_name, "\\1" + name + "\\2").toUtf8());
        run(manager_, {"--reconfigure"});
    };

    start_program(build_dir() + "/bin/vantelo");
    QString title;
    ASSERT_TRUE(wait_until([&] { return !(title = window("^Quorvex 220$")).isEmpty(); }, 10000)) << "no title window";
    run(xdotool_, {"windowfocus", title});
    run(xdotool_, {"key", "space"});
    ASSERT_TRUE(wait_until([&] { return window("^Quorvex 220$").isEmpty(); }, 5000)) << "title window still open";
    QString graph, panel, data;
    ASSERT_TRUE(main_windows(graph, panel, data));
    const QStringList all{graph, panel, data};

    Geometry g, f, d;
    auto docked = [&] {
        g = outer(graph);
        f = outer(panel);
        d = outer(data);
        return docking_fault(g, f, d).empty();
    };
    ASSERT_TRUE(wait_until(docked, 5000)) << docking_fault(g, f, d) << "graph " << g << ", panel " << f << ", data " << d;
    std::map<QString, std::array<int, 4>> frames;
    for (const QString& w : all) frames[w] = extents(w);
    std::cout << "first theme: graph " << g << ", panel " << f << ", data " << d << "; frames " << frames[graph]
              << " / " << frames[panel] << " / " << frames[data] << "\n";
    // The theme's frames on every window: each differs from the one before.
    auto new_frames = [&] {
        for (const QString& w : all)
            if (extents(w) == frames[w]) return false;
        for (const QString& w : all) frames[w] = extents(w);
        return true;
    };
    const Geometry panel_client = geometry(panel), data_client = geometry(data);

    // Wider borders and a taller title bar: the graph window fitted again to
    // the others' new outer sizes, the group docked and centred anew.
    ASSERT_NO_FATAL_FAILURE(use_theme("Wide", "border.width: 4\npadding.height: 6\nwindow.handle.width: 0\n"));
    ASSERT_TRUE(wait_until(new_frames, 5000)) << "the frames did not change";
    EXPECT_TRUE(wait_until([&] {
        return docked() && std::abs(g.x - (SCREEN_W - g.w - f.w) / 2.0) <= 1 &&
               std::abs(g.y - ((SCREEN_H - 400 / 15.0) / 2.0 - f.h / 2.0)) <= 1;
    }, 5000)) << docking_fault(g, f, d) << "graph " << g << ", panel " << f << ", data " << d;
    EXPECT_EQ(geometry(panel).w, panel_client.w);
    EXPECT_EQ(geometry(panel).h, panel_client.h);
    EXPECT_EQ(geometry(data).w, data_client.w);
    EXPECT_EQ(geometry(data).h, data_client.h);
    std::cout << "second theme: graph " << g << ", panel " << f << ", data " << d << "; frames " << frames[graph]
              << " / " << frames[panel] << " / " << frames[data] << "\n";

    // The user moves the data window away; another theme then moves none of
    // the three: each client stays where it stood, in its new frame. The move
    // comes after the two seconds in which the program takes a report other
    // than its last request for a late report of an earlier one (a user who
    // moves a window sooner after the program placed it is taken for that).
    QThread::msleep(2100);
    run(xdotool_, {"windowmove", data, "40", "560"});
    ASSERT_TRUE(wait_until([&] {
        const Geometry c = geometry(data);
        return c.x == 40 && c.y == 560;
    }, 5000)) << "data window not moved: " << geometry(data);
    std::map<QString, Geometry> clients;
    for (const QString& w : all) clients[w] = geometry(w);
    ASSERT_NO_FATAL_FAILURE(use_theme("Thin", "border.width: 2\npadding.height: 3\nwindow.handle.width: 2\n"));
    ASSERT_TRUE(wait_until(new_frames, 5000)) << "the frames did not change";
    QThread::msleep(500);  // time for a re-docking, were there one
    for (const QString& w : all) EXPECT_EQ(geometry(w), clients[w]) << (w == graph ? "graph" : w == panel ? "panel" : "data");
    std::cout << "third theme, data window moved: graph " << outer(graph) << ", panel " << outer(panel) << ", data "
              << outer(data) << "; frames " << frames[graph] << " / " << frames[panel] << " / " << frames[data] << "\n";
}

// The message box stays the program's only window and keeps the focus past
// the second after which start-up would go on (the start-up timer shows the
// modal title window): nothing else of the program runs while it is up. Also
// under fluxbox, which answers no frame request before a window is shown, so
// that the box comes after that second.
using LibraryFailure = X11Session;

TEST_P(LibraryFailure, LibraryThatCannotBeLoadedIsNamedAndEndsTheProgram) {
    // The program beside a file that is not a library: the first one found is
    // the one loaded, and it fails.
    const QString copy = work_.filePath("vantelo");
    ASSERT_TRUE(QFile::copy(build_dir() + "/bin/vantelo", copy));
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    QFile broken(work_.filePath("libbrenlik.so"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library\n");
    broken.close();
    program_.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer since_start;
    since_start.start();
    start_program(copy);

    QString box;
    ASSERT_TRUE(wait_until([&] { return !(box = window("^Cannot load library$")).isEmpty(); }, 10000))
        << "no message box";
    std::string fault;
    auto alone = [&] {
        fault.clear();
        if (!window("^Quorvex").isEmpty()) fault += "a window of the program is shown beside it; ";
        if (window_id(run(xdotool_, {"getwindowfocus"})) != box.toULong()) fault += "the focus is elsewhere; ";
        return fault.empty();
    };
    EXPECT_TRUE(wait_until(alone, 5000)) << fault;
    // A timer that fell due before the box came ticks as soon as the box
    // waits for its answer.
    QElapsedTimer since_alone;
    since_alone.start();
    while (fault.empty() && (since_start.elapsed() < 1800 || since_alone.elapsed() < 700)) {
        QThread::msleep(100);
        EXPECT_TRUE(alone()) << fault << "at " << since_start.elapsed() << " ms";
    }
    // A key as the user presses it, to the window with the focus.
    run(xdotool_, {"key", "Return"});
    ASSERT_TRUE(program_.waitForFinished(5000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(program_.readAllStandardError());
    EXPECT_EQ(err.count("cannot load " + work_.filePath("libbrenlik.so")), 1) << err.toStdString();
}

// Installed into a prefix of its own, the program runs from there: the
// libraries it loads (libbrenlik and the platform libraries) come from the
// prefix, none from the build tree; Help finds the help file in the prefix;
// File>Exit ends it with status 0 (in a sanitizer build, after the leak check,
// which fails it on a leak).
TEST_P(X11Session, InstalledProgramRunsFromItsPrefix) {
    const QString prefix = work_.filePath("prefix");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(qEnvironmentVariable("QUORVEX_CMAKE", "cmake"), {"--install", build_dir(), "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    for (const char* f : {"bin/vantelo", "lib/libbrenlik.so", "lib/libquorvex_forms.so", "lib/libquorvex_gdi.so",
                          "lib/libquorvex_ioport.so", "include/brenlik.h", "share/vantelo/SCOPE.HLP"})
        EXPECT_TRUE(QFileInfo(prefix + "/" + f).isFile()) << f;

    program_.setProcessChannelMode(QProcess::SeparateChannels);
    start_program(prefix + "/bin/vantelo");
    QString title;
    ASSERT_TRUE(wait_until([&] { return !(title = window("^Quorvex 220$")).isEmpty(); }, 10000))
        << "no title window";
    run(xdotool_, {"windowfocus", title});
    run(xdotool_, {"key", "space"});
    ASSERT_TRUE(wait_until([&] { return window("^Quorvex 220$").isEmpty(); }, 5000)) << "title window still open";

    // Our libraries as the running program has them mapped.
    const QString maps_path = QStringLiteral("/proc/%1/maps").arg(program_.processId());
    QStringList ours;
    auto read_maps = [&] {
        QFile maps(maps_path);
        if (!maps.open(QIODevice::ReadOnly)) return false;
        ours.clear();
        for (const QString& line : QString::fromLocal8Bit(maps.readAll()).split('\n')) {
            const QString file = line.section(' ', -1);
            if ((file.contains("libbrenlik") || file.contains("libquorvex_")) && !ours.contains(file)) ours << file;
        }
        return ours.size() == 4;
    };
    EXPECT_TRUE(wait_until(read_maps, 5000)) << ours.join(' ').toStdString();
    const QString lib = QFileInfo(prefix + "/lib").canonicalFilePath() + "/";
    for (const QString& file : ours) EXPECT_TRUE(file.startsWith(lib)) << file.toStdString();

    // Keys typed into the control panel until what they open is there. A
    // window that has just opened (the help viewer) may take the focus from
    // the panel after it was given, and then gets the keys; typed again, they
    // reach the panel.
    const QString panel = window("^Quorvex Control$");
    ASSERT_FALSE(panel.isEmpty());
    auto type_into_panel = [&](const QStringList& keys, const std::function<bool()>& opened) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            run(xdotool_, {"windowfocus", panel});
            run(xdotool_, QStringList{"key"} + keys);
            if (wait_until(opened, 3000)) return true;
        }
        return false;
    };

    // Help>Quorvex HELP shows the installed help file under its own title.
    EXPECT_TRUE(type_into_panel({"alt+h", "q"}, [&] { return !window("^Quorvex 220 Help$").isEmpty(); }))
        << "no help window";

    // File>Exit, then OK.
    QString box;
    ASSERT_TRUE(type_into_panel({"alt+f", "e"}, [&] { return !(box = window("^Exit$")).isEmpty(); }))
        << "no exit question";
    run(xdotool_, {"windowfocus", box});
    run(xdotool_, {"key", "Return"});
    ASSERT_TRUE(program_.waitForFinished(30000)) << "still running after File>Exit";
    const std::string err = program_.readAllStandardError().toStdString();
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(program_.exitCode(), 0) << err;
}

// A window manager that names itself but takes no part in frame requests (as
// some managers do not): start-up does not wait for frames that never come,
// and the windows dock as without a manager. Start-up itself takes a tenth of
// a second or so; a wait for each window's frame made it 1.5 s and more.
using SilentManager = X11Session;

TEST_P(SilentManager, StartsWithoutWaitingForFramesAndDocksAsBare) {
    QElapsedTimer since_start;
    since_start.start();
    start_program(build_dir() + "/bin/vantelo");
    QString graph;
    ASSERT_TRUE(wait_until([&] { return !(graph = window("^Quorvex 220 \\(Scroll Mode\\)$")).isEmpty(); }, 10000))
        << "no graph window";
    EXPECT_LT(since_start.elapsed(), 1200) << "the graph window came up late";
    const QString panel = window("^Quorvex Control$");
    const QString data = window("^Quorvex Data$");
    ASSERT_FALSE(panel.isEmpty() || data.isEmpty());
    Geometry g, f, d;
    EXPECT_TRUE(wait_until([&] {
        g = outer(graph);
        f = outer(panel);
        d = outer(data);
        return docking_fault(g, f, d).empty();
    }, 5000)) << docking_fault(g, f, d) << "graph " << g << ", panel " << f << ", data " << d;
    EXPECT_NEAR(g.x, (SCREEN_W - g.w - f.w) / 2.0, 1);
    EXPECT_NEAR(g.y, (SCREEN_H - 400 / 15.0) / 2.0 - f.h / 2.0, 1);
}

INSTANTIATE_TEST_SUITE_P(Desktops, SilentManager, ::testing::Values(Desktop::silent_manager),
                         [](const ::testing::TestParamInfo<Desktop>& i) { return desktop_name(i.param); });

INSTANTIATE_TEST_SUITE_P(Desktops, AllManagers,
                         ::testing::Values(Desktop::bare, Desktop::openbox, Desktop::fluxbox, Desktop::xfwm4),
                         [](const ::testing::TestParamInfo<Desktop>& i) { return desktop_name(i.param); });

INSTANTIATE_TEST_SUITE_P(Desktops, ThemeChange, ::testing::Values(Desktop::openbox),
                         [](const ::testing::TestParamInfo<Desktop>& i) { return desktop_name(i.param); });

INSTANTIATE_TEST_SUITE_P(Desktops, LibraryFailure,
                         ::testing::Values(Desktop::bare, Desktop::openbox, Desktop::fluxbox),
                         [](const ::testing::TestParamInfo<Desktop>& i) { return desktop_name(i.param); });

INSTANTIATE_TEST_SUITE_P(Desktops, X11Session, ::testing::Values(Desktop::bare, Desktop::openbox),
                         [](const ::testing::TestParamInfo<Desktop>& i) { return desktop_name(i.param); });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
