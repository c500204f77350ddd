// The card address: the settings file, the card probe and the address
// dialog, on the simulated card in a temporary working directory.
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "support/qt_main.h"
#include "behaviours/address.h"
#include "binding/brenlik_calls.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/setting_form.h"
#include "support/port_log.h"
#include "support/special_files.h"
#include "binding/wiring.h"

using namespace vantelo;

namespace {

// Drives the stored card base through a full round: reading SCOPE.INI into model.card_base,
// probing the ports at that base, and picking another base in the dialog, which writes the file
// again. The fixture gives each test a fresh directory, model and windows, with base 640 (280H).
// Message boxes are recorded instead of shown. The dialog blocks its caller, so with_dialog queues
// the test's steps before opening it and they run while it is up. A test that needs the card
// elsewhere moves the simulated one before it opens the dialog.
std::string file_bytes(const char* path) {
    // Binary mode keeps the \r\n visible to the comparisons. A file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file with exactly these bytes. The stream closes on return, so an ini_read
// right after it sees the complete content.
void put_file(const char* path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class CardAddress : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        old_dir = QDir::currentPath();
        // SCOPE.INI is a relative name, so the directory must change before anything can read or
        // write it; otherwise the tests would touch the file in the caller's directory.
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        model_reset();
        wiring_reset();
        // The empty hooks go in after wiring_reset, so that the reset cannot undo them, and before
        // the windows are created.
        wiring.app_init = [] {};
        wiring.acq_tick = [] {};  // Timer1 runs in some cases; its ticks are not under test here
        create_main_windows();
        // Set after the windows exist, so that creating them cannot change the starting value. 640
        // is 280H, the dialog's first option.
        model.card_base = 640;
        messages.clear();
        // Answers at once, so a message box cannot block a test. The handler holds `this`, which
        // is why TearDown removes it before the fixture goes away.
        forms::set_message_box_handler([this](const forms::MessageRequest& r) {
            messages.push_back(r);
            return forms::MsgAnswer::ok;
        });
    }
    void TearDown() override {
        forms::set_message_box_handler({});
        destroy_main_windows();
        wiring_reset();
        // Leaves the temporary directory before the `dir` member is destroyed and deletes it.
        QDir::setCurrent(old_dir);
    }

    // Opens the dialog from the Setting menu; `inside` runs while it is shown.
    // A dialog still open a few seconds later is closed so that the test ends.
    void with_dialog(std::function<void()> inside) {
        bool ran = false;
        // Queued before the menu action is triggered: the zero timer can fire only once an event
        // loop runs, and that is the dialog's own loop. The captures by reference hold because
        // trigger() returns only after the dialog has closed.
        QTimer::singleShot(0, [&] {
            ran = true;
            ASSERT_NE(setting_form, nullptr);
            EXPECT_TRUE(setting_form->isVisible());
            inside();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Also covers an ASSERT that fails inside `inside`: it leaves only the lambda, so the
        // click that would close the dialog is skipped. The timer is a local, so it cannot fire
        // after this function returns.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the dialog stayed open";
            if (setting_form) setting_form->close();
        });
        watchdog.start(5000);
        main_form->mnu_address->trigger();
        EXPECT_TRUE(ran);
        EXPECT_EQ(setting_form, nullptr);
    }

    // Index of the chosen address, where option i stands for base 640 + 8 * i, or -1 if none is
    // chosen. It must run while the dialog is open, as it reads setting_form.
    static int selected_option() {
        int chosen = -1;
        for (int i = 0; i < 16; ++i)
            if (setting_form->Option1[size_t(i)]->value()) chosen = i;
        return chosen;
    }

    QTemporaryDir dir;
    QString old_dir;
    std::vector<forms::MessageRequest> messages;
    test_support::SimulatedCard card;
};

TEST_F(CardAddress, SettingsFileFirstLine) {
    struct Case {
        const char* name;
        // No value and an empty string are different cases: the first leaves no file at all, the
        // second a file of zero bytes.
        std::optional<std::string> content;  // nothing: no file
        int16_t card_base;
    };
    const std::vector<Case> cases{
        {"as written", " 672\r\n", 672},
        {"no blank, no line end", "672", 672},
        {"only the first line counts", " 672\r\n 760\r\n", 672},
        {"empty first line", "\r\n 700\r\n", 0},
        {"a letter", "A700\r\n", 0},
        {"stops at the letter", "2A0H\r\n", 2},
        {"half to even", " 700.5\r\n", 700},
        {"nearest", " 700.6\r\n", 701},
        {"blanks between digits", " 6 7 2\r\n", 672},
        {"negative", "-5\r\n", -5},
        // The address set before stays.
        {"no file", std::nullopt, 640},
        {"zero bytes", "", 640},
        {"outside 16 bits", " 99999\r\n", 640},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, so that "no file" really has none. The base goes
        // back to 640 each time, so a result of 640 means the reading changed nothing.
        std::remove("SCOPE.INI");
        if (c.content) put_file("SCOPE.INI", *c.content);
        model.card_base = 640;
        ini_read();
        EXPECT_EQ(model.card_base, c.card_base) << c.name;
    }
    // A file that cannot be read (here a folder of that name).
    std::remove("SCOPE.INI");
    // The name has to be free before mkdir, hence the remove above. The base is still 640 from the
    // last case.
    ASSERT_EQ(::mkdir("SCOPE.INI", 0755), 0);
    ini_read();
    EXPECT_EQ(model.card_base, 640);
    // A FIFO no one writes to is not waited on.
    ::rmdir("SCOPE.INI");
    ASSERT_TRUE(test_support::make_fifo("SCOPE.INI"));
    // A value other than the 640 of the cases before, so the check below shows that this very base
    // was kept.
    model.card_base = 672;
    const auto run = test_support::bounded_by_fifo("SCOPE.INI", std::chrono::milliseconds(500), [] { ini_read(); });
    EXPECT_FALSE(run.had_to_free) << "waited on the FIFO";
    EXPECT_EQ(model.card_base, 672);
    // None of the unusable files, the folder and the FIFO included, raises a message box.
    EXPECT_TRUE(messages.empty());
}

TEST_F(CardAddress, ProbeMakesAllThreeTests) {
    struct Case {
        const char* name;
        std::array<uint8_t, 3> read_back;  // what +1 answers after 128, 120 and 86
        int16_t result;
    };
    for (const Case& c : std::vector<Case>{{"card answers", {0x80, 0x78, 0x56}, 1},
                                          {"first fails", {0xFF, 0x78, 0x56}, 0},
                                          {"last fails", {0x80, 0x78, 0x00}, 0},
                                          {"no card", {0xFF, 0xFF, 0xFF}, 0}}) {
        test_support::PortRecorder ports;
        // Plays the card by hand: a read of base + 1 is answered according to the last byte
        // written to base + 3, and every other port reads FF. In "first fails", 80 is answered
        // with FF, while 78 and 56 are echoed properly.
        ports.answer([&](uint16_t port) -> uint8_t {
            if (port != 0x2B9) return 0xFF;
            const uint8_t probe = ports.last_write(0x2BB);
            return c.read_back[probe == 0x80 ? 0 : probe == 0x78 ? 1 : 2];
        });
        model.card_base = 0x2B8;
        EXPECT_EQ(card_probe(), c.result) << c.name;
        // The same nine accesses are expected in every case: FF to base + 4, the test byte to base
        // + 3, then a read of base + 1, three times over. A probe that stopped at the first
        // mismatch would return the right result but fail here.
        std::vector<std::string> expected;
        for (int k = 0; k < 3; ++k) {
            char read[16];
            std::snprintf(read, sizeof read, "R8 02B9 %02X", c.read_back[size_t(k)]);
            expected.insert(expected.end(), {"W8 02BC FF", std::string("W8 02BB ") + (k == 0 ? "80" : k == 1 ? "78" : "56"),
                                             read});
        }
        EXPECT_EQ(ports.lines(), expected) << c.name;
    }
}

TEST_F(CardAddress, PortRoutinesGoThroughTheCardBase) {
    test_support::PortRecorder ports;
    ports.answer(0x2B9, 0x7A);
    model.card_base = 0x2B8;
    // Offset 5 from 2B8H is port 2BDH, and only the low byte 34 of 1234 goes out. lib_result takes
    // the byte moved, while port_write itself returns 0.
    EXPECT_EQ(port_write(5, 0x1234), 0);
    EXPECT_EQ(model.lib_result, 0x34);
    EXPECT_EQ(port_read(1), 0x7A);
    EXPECT_EQ(model.lib_result, 0x7A);
    EXPECT_EQ(ports.lines(), (std::vector<std::string>{"W8 02BD 34", "R8 02B9 7A"}));
}

TEST_F(CardAddress, DialogWindowAndJumperTexts) {
    SettingForm f;
    // The pointer is cleared again after load(), so that nothing goes on using this stack object
    // as the open dialog.
    setting_form = &f;  // the load handling works on the open dialog
    f.load();
    setting_form = nullptr;
    EXPECT_EQ(f.windowTitle(), "Card Address");
    // In twips, 15 to a pixel at 96 dpi: 4635 is 309 pixels and 6045 is 403. The geometry checks
    // below are in pixels.
    EXPECT_EQ(f.inner_width(), 4635);
    EXPECT_EQ(f.inner_height(), 6045);
    EXPECT_TRUE(f.windowFlags() & Qt::Dialog);
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowIcon().isNull());
    EXPECT_EQ(f.Frame1->title(), "Quorvex  220  Address");
    EXPECT_EQ(f.Frame1->geometry(), QRect(8, 8, 289, 313));
    EXPECT_EQ(f.Label1[68]->text(), "JP1");
    EXPECT_EQ(f.Label1[68]->geometry(), QRect(16, 24, 49, 17));
    EXPECT_EQ((QStringList{f.Label1[64]->text(), f.Label1[65]->text(), f.Label1[66]->text(), f.Label1[67]->text()}),
              (QStringList{"1-2", "3-4", "5-6", "7-8"}));
    EXPECT_EQ(f.Label1[67]->geometry(), QRect(232, 24, 49, 17));

    struct Row {
        int i;
        const char* caption;
        QStringList jumpers;
    };
    // The jumpers spell the option index in binary, highest bit under 1-2, with OPEN as 1. Index 4
    // is 0100, so only 3-4 is open, and the address is 280H + 4 * 8 = 2A0H.
    for (const Row& r : std::vector<Row>{{0, "280H", {"SHORT", "SHORT", "SHORT", "SHORT"}},
                                         {1, "288H", {"SHORT", "SHORT", "SHORT", "OPEN"}},
                                         {4, "2A0H", {"SHORT", "OPEN", "SHORT", "SHORT"}},
                                         {8, "2C0H", {"OPEN", "SHORT", "SHORT", "SHORT"}},
                                         {15, "2F8H", {"OPEN", "OPEN", "OPEN", "OPEN"}}}) {
        EXPECT_EQ(f.Option1[size_t(r.i)]->text(), r.caption);
        QStringList shown;
        // Labels 0 to 63 hold the jumper texts row by row, four to an address; 64 to 67 are the
        // column headings and 68 is JP1.
        for (int j = 0; j < 4; ++j) shown << f.Label1[size_t(4 * r.i + j)]->text();
        EXPECT_EQ(shown, r.jumpers) << r.caption;
    }
    EXPECT_EQ(f.Option1[15]->geometry(), QRect(16, 288, 49, 13));
    EXPECT_EQ(f.Label1[63]->geometry(), QRect(232, 288, 49, 17));
    EXPECT_EQ(f.Label1[63]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(f.SSCommand1->text(), "OK");
    EXPECT_EQ(f.SSCommand1->geometry(), QRect(56, 336, 81, 57));
    EXPECT_FALSE(f.SSCommand1->icon().isNull());
    EXPECT_EQ(f.SSCommand2->text(), "Cancel");
    EXPECT_EQ(f.SSCommand2->geometry(), QRect(176, 336, 81, 57));
    EXPECT_FALSE(f.SSCommand2->icon().isNull());
    EXPECT_TRUE(f.Option1[0]->value());  // card_base 640
    EXPECT_FALSE(f.Option1[1]->value());

    // The colours as they show: dark red caption, light yellow jumper
    // headings, dark blue addresses, and the jumper texts in plain black.
    f.show();
    const QImage shot = f.grab().toImage();
    // Saves the picture for viewing when SHOT_DIR is set; the checks do not depend on it.
    if (qEnvironmentVariableIsSet("SHOT_DIR")) shot.save(qEnvironmentVariable("SHOT_DIR") + "/setting.png");
    // The ink of a text: its pixel furthest from the background at the
    // rectangle's corner (edges are smoothed, so the stems come closest).
    auto ink = [&](const QRect& r) {
        // The corner pixel has to be free of text, since all distances are measured from it.
        const QColor back = shot.pixelColor(r.topLeft());
        QColor best = back;
        int most = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                const int d = std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) +
                              std::abs(c.blue() - back.blue());
                // The comma keeps both assignments under the one if. Starting from -1 lets the
                // first pixel count, so an area without text yields its background colour.
                if (d > most) most = d, best = c;
            }
        return best;
    };
    // Smoothing keeps thin strokes from reaching their full colour, so each channel may be off by
    // 48.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 48 && std::abs(a.green() - b.green()) <= 48 &&
               std::abs(a.blue() - b.blue()) <= 48;
    };
    // Geometry is relative to the parent, while the picture covers the whole form, so positions
    // inside the frame are shifted by the frame's own place in the form.
    const QPoint frame = f.client()->mapTo(&f, f.Frame1->pos());
    auto in_frame = [&](QWidget* w) { return w->geometry().translated(frame); };
    struct Ink {
        const char* what;
        QRect where;
        QColor colour;
    };
    for (const Ink& i : std::vector<Ink>{{"frame caption", QRect(frame, QSize(120, 14)), QColor(0x80, 0, 0)},
                                         {"JP1", in_frame(f.Label1[68]), QColor(0xFF, 0xFF, 0xC0)},
                                         {"7-8", in_frame(f.Label1[67]), QColor(0xFF, 0xFF, 0xC0)},
                                         {"298H", in_frame(f.Option1[3]), QColor(0, 0, 0xC0)},
                                         {"SHORT", in_frame(f.Label1[0]), f.palette().color(QPalette::WindowText)}}) {
        const QColor c = ink(i.where);
        EXPECT_TRUE(near(c, i.colour)) << i.what << ": " << c.name().toStdString();
    }
}

TEST_F(CardAddress, OkWithTheCardThereKeepsTheAddress) {
    // The card answers at 2B8H, not at the 280H the model starts with, so OK succeeds only if it
    // probes the newly chosen address.
    ioport::sim::set_base(0x2B8);
    main_form->Timer1->set_enabled(true);
    with_dialog([&] {
        EXPECT_FALSE(main_form->Timer1->enabled());
        EXPECT_EQ(selected_option(), 0);
        // Centred on the screen, give or take 15 twips, one pixel at 96 dpi, for rounding.
        EXPECT_NEAR(setting_form->left(), forms::screen_width_twips() / 2 - setting_form->outer_width() / 2, 15);
        EXPECT_NEAR(setting_form->top(), forms::screen_height_twips() / 2 - setting_form->outer_height() / 2, 15);
        setting_form->Option1[7]->click();  // 2B8H
        setting_form->SSCommand1->click();
    });
    EXPECT_TRUE(messages.empty());
    // Option 7 is 640 + 7 * 8 = 696, or 2B8H. The file gets it in decimal, with a leading blank
    // and \r\n.
    EXPECT_EQ(model.card_base, 696);
    EXPECT_EQ(file_bytes("SCOPE.INI"), " 696\r\n");
    EXPECT_TRUE(main_form->Timer1->enabled());
}

TEST_F(CardAddress, OkWithoutTheCardPutsTheSavedAddressBack) {
    struct Case {
        const char* file;
        int16_t saved;
        int opened_with;  // option selected at opening
        int after;        // option selected after the failed OK
    };
    // The card answers at 280H only; 2B8H is chosen.
    for (const Case& c : std::vector<Case>{{" 672\r\n", 672, 4, 4}, {"\r\n", 0, -1, 7}}) {
        put_file("SCOPE.INI", c.file);
        model.card_base = 640;
        ini_read();
        ASSERT_EQ(model.card_base, c.saved);
        // Each round must count only its own message.
        messages.clear();
        with_dialog([&] {
            EXPECT_EQ(selected_option(), c.opened_with);
            setting_form->Option1[7]->click();
            setting_form->SSCommand1->click();
            // The message comes while the dialog is still open; a failed OK does not close it, so
            // Cancel has to.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, "Quorvex 220  Not Found ?   Change Address!");
            EXPECT_EQ(messages[0].title, "Error");
            EXPECT_EQ(messages[0].buttons, forms::MsgButtons::ok);
            EXPECT_EQ(messages[0].icon, forms::MsgIcon::none);
            EXPECT_EQ(model.card_base, c.saved);
            EXPECT_EQ(selected_option(), c.after);
            EXPECT_TRUE(setting_form->isVisible());
            EXPECT_FALSE(main_form->Timer1->enabled());
            setting_form->SSCommand2->click();
        });
        EXPECT_EQ(model.card_base, c.saved);
        // Neither the failed OK nor Cancel rewrites the file.
        EXPECT_EQ(file_bytes("SCOPE.INI"), c.file);
        EXPECT_TRUE(main_form->Timer1->enabled());
        // Stops the tick again, so that the next round has to start it itself.
        main_form->Timer1->set_enabled(false);
    }
}

TEST_F(CardAddress, EveryCloseStartsTheTickAndKeepsTheBase) {
    ioport::sim::set_base(0x2B8);
    struct Case {
        const char* name;
        bool stopped;
        std::function<void()> close;
    };
    for (const Case& c : std::vector<Case>{{"Cancel after STOP", true, [] { setting_form->SSCommand2->click(); }},
                                          {"close box", false, [] { setting_form->close(); }}}) {
        main_form->Timer1->set_enabled(true);
        // After STOP the tick is already off, yet closing the dialog turns it on; the run label
        // must not change with it.
        if (c.stopped) main_form->Command2->click();  // STOP
        const QString run_label = graph_form->Label1[1]->caption();
        with_dialog([&] {
            EXPECT_FALSE(main_form->Timer1->enabled()) << c.name;
            setting_form->Option1[7]->click();  // where the card is, but not confirmed
            c.close();
        });
        EXPECT_TRUE(main_form->Timer1->enabled()) << c.name;
        EXPECT_EQ(graph_form->Label1[1]->caption(), run_label) << c.name;
        // Clicking an option alone changes nothing: the base stays 640 and no file appears, even
        // though the card would have answered at the clicked address.
        EXPECT_EQ(model.card_base, 640) << c.name;
        EXPECT_FALSE(QFile::exists("SCOPE.INI")) << c.name;
    }
    // Still the text from the STOP of the first case: the second one starts the timer directly, so
    // the tick runs while the label says Hold.
    EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
}

TEST_F(CardAddress, OkWhenTheFileCannotBeWrittenStillKeepsTheAddress) {
    ioport::sim::set_base(0x2B8);
    // A folder with the file's name makes the write fail while the card still answers at the
    // chosen address.
    ASSERT_EQ(::mkdir("SCOPE.INI", 0755), 0);
    with_dialog([&] {
        setting_form->Option1[7]->click();
        setting_form->SSCommand1->click();
    });
    // The failed write is reported once, yet the dialog closes and the new base 696 holds in the
    // model.
    ASSERT_EQ(messages.size(), 1u);
    // The file and the reason.
    EXPECT_TRUE(messages[0].text.startsWith("Cannot write \"SCOPE.INI\": not a regular file"))
        << messages[0].text.toStdString();
    EXPECT_EQ(model.card_base, 696);
    EXPECT_TRUE(main_form->Timer1->enabled());
    EXPECT_TRUE(QFileInfo("SCOPE.INI").isDir());
    // QDir::Files leaves out folders, so SCOPE.INI itself does not count.
    EXPECT_EQ(QDir(".").entryList(QDir::Files), QStringList{});  // no temporary file left behind
}

}  // namespace

// The tests show real widgets, which need a QApplication rather than one of the lighter
// application classes.
QUORVEX_QT_TEST_MAIN(QApplication)
