// The real vantelo under a virtual X server (Xvfb) with the simulated card, in
// a temporary working directory: the windows docked and centred, the title
// window closed by a key, the traces in their colours moving across the plot,
// CH2 shown once its box is ticked; and a library that cannot be loaded.
// Skipped, saying why, when Xvfb or xdotool is not installed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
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
};

class X11Session : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = QStandardPaths::findExecutable("Xvfb");
        xdotool_ = QStandardPaths::findExecutable("xdotool");
        if (xvfb_.isEmpty() || xdotool_.isEmpty())
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs xvfb and xdotool); "
                            "the program is not tried on a display";
        ASSERT_TRUE(work_.isValid());
        // A display number nobody uses.
        for (int n = 60 + int(QCoreApplication::applicationPid() % 200); n < 400; ++n) {
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
                !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                display_ = QStringLiteral(":%1").arg(n);
                break;
            }
        }
        ASSERT_FALSE(display_.isEmpty());
        server_.setProgram(xvfb_);
        server_.setArguments({display_, "-screen", "0", QStringLiteral("%1x%2x24").arg(SCREEN_W).arg(SCREEN_H),
                              "-nolisten", "tcp"});
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start();
        ASSERT_TRUE(server_.waitForStarted(5000));
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display_.mid(1));
        ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(socket); }, 5000)) << "Xvfb did not come up";
    }
    void TearDown() override {
        for (QProcess* p : {&program_, &server_}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished(3000);
                }
            }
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
    Geometry geometry(const QString& id) const {
        std::map<QString, int> v;
        for (const QString& line : run(xdotool_, {"getwindowgeometry", "--shell", id}).split('\n')) {
            const QStringList kv = line.split('=');
            if (kv.size() == 2) v[kv[0]] = kv[1].toInt();
        }
        return {v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]};
    }
    QImage screenshot(const QString& name) const {
        const QString file = work_.filePath(name + ".png");
        run(build_dir() + "/bin/screen_grab", {file});
        QImage img(file);
        if (const QString keep = qEnvironmentVariable("SHOT_DIR"); !keep.isEmpty())
            img.save(keep + "/" + name + ".png");
        return img.convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir work_;
    QString xvfb_, xdotool_, display_;
    QProcess server_, program_;
};

// Pixels of one colour inside a rectangle, less an excluded one.
int count(const QImage& img, QRect area, QRgb colour, QRect except = {}) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!except.contains(x, y) && (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

TEST_F(X11Session, RunsDockedWithMovingTracesInTheirColours) {
    start_program(build_dir() + "/bin/vantelo");

    // The title window, centred on the screen, closed by a key.
    QString title;
    ASSERT_TRUE(wait_until([&] { return !(title = window("^Quorvex 220$")).isEmpty(); }, 10000))
        << "no title window";
    const Geometry t = geometry(title);
    EXPECT_NEAR(t.x + t.w / 2.0, SCREEN_W / 2.0, 2);
    EXPECT_NEAR(t.y + t.h / 2.0, SCREEN_H / 2.0, 2);
    EXPECT_GE(t.w, 474);
    // A real key press and release through the server (XTEST) to the window
    // that has the focus: the modal title window.
    run(xdotool_, {"windowfocus", title});
    run(xdotool_, {"key", "space"});
    ASSERT_TRUE(wait_until([&] { return window("^Quorvex 220$").isEmpty(); }, 5000)) << "title window still open";

    // The three windows as the layout places them (no window manager: no frames).
    const Geometry g = geometry(window("^Quorvex 220 \\(Scroll Mode\\)$"));
    const Geometry f = geometry(window("^Quorvex Control$"));
    const Geometry d = geometry(window("^Quorvex Data$"));
    ASSERT_GT(g.w, 0);
    ASSERT_GT(f.w, 0);
    ASSERT_GT(d.w, 0);
    EXPECT_EQ(f.x, g.x + g.w);
    EXPECT_EQ(f.y, g.y);
    EXPECT_EQ(d.x, g.x);
    EXPECT_EQ(d.y, g.y + g.h);
    EXPECT_EQ(d.w, g.w);
    EXPECT_EQ(d.y + d.h, f.y + f.h);
    EXPECT_NEAR(g.x, (SCREEN_W - g.w - f.w) / 2.0, 1);
    EXPECT_NEAR(g.y, (SCREEN_H - 400 / 15.0) / 2.0 - f.h / 2.0, 1);

    // The plot rectangle on the screen; the run label lies inside it.
    const QRect plot(QPoint(g.x + 45, g.y + 35), QPoint(g.x + g.w - 25 - 1, g.y + g.h - 45 - 1));
    const QRect label(g.x + 45, g.y + 35, 50, 25);
    const QRgb white = 0xFFFFFF, magenta = 0xFF00FF;
    QThread::msleep(2500);
    const QImage a = screenshot("ch1_a");
    ASSERT_EQ(a.size(), QSize(SCREEN_W, SCREEN_H));
    EXPECT_GT(count(a, plot, white, label), plot.width() / 2) << "CH1 in white across the plot";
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
    QThread::msleep(1500);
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

TEST_F(X11Session, LibraryThatCannotBeLoadedIsNamedAndEndsTheProgram) {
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
    start_program(copy);

    QString box;
    ASSERT_TRUE(wait_until([&] { return !(box = window("^Cannot load library$")).isEmpty(); }, 10000))
        << "no message box";
    EXPECT_TRUE(window("^Quorvex").isEmpty()) << "no window of the program behind it";
    run(xdotool_, {"key", "--window", box, "Return"});
    ASSERT_TRUE(program_.waitForFinished(5000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(program_.readAllStandardError());
    EXPECT_TRUE(err.contains("cannot load " + work_.filePath("libbrenlik.so"))) << err.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
