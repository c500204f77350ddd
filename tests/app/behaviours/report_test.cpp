// The printed report through the PDF it makes: the program's text lines and
// their conditions, the cursor pairs where the screen has them, grid and
// markers, the traces by channel mask and X-Y, the quiet hold without a
// printer, and one report through the system's CUPS default printer.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <forms/services.h>
#include <gdi/gdi.h>
#include <gdi/record.h>

#include "support/qt_main.h"
#include "support/print_queue.h"
#include "support/app_state.h"
#include "windows/graph_form.h"
#include "windows/main_form.h"
#include "files/model.h"
#include "windows/moni_form.h"
#include "behaviours/report.h"
#include "behaviours/sync.h"
#include "behaviours/tables.h"
#include "binding/wiring.h"

using namespace vantelo;

namespace {

using test_support::run;
using test_support::cups_pdf_folder;


// The page's text with every run of blanks and line ends made one blank.
QString pdf_text(const QString& pdf) { return run("pdftotext", {"-layout", pdf, "-"}).simplified(); }

constexpr int DPI = 150;

QImage render(const QString& pdf) {
    QTemporaryDir dir;
    const QString base = dir.filePath("page");
    run("pdftoppm", {"-r", QString::number(DPI), "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, base});
    return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
}

struct Printed {
    int x, y;
    std::string text;
    bool operator==(const Printed&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Printed& p) { return o << "(" << p.x << "," << p.y << ") " << p.text; }

// What the page's device reported, from the recorded calls.
struct Page {
    int width = 0, height = 0, dpi = 0;
};

enum class Ink { black, magenta, blue, grey, other, white };
Ink ink(QRgb c) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r > 240 && g > 240 && b > 240) return Ink::white;
    if (r < 60 && g < 60 && b < 60) return Ink::black;
    if (r > 200 && g < 60 && b > 200) return Ink::magenta;
    if (r < 60 && g < 60 && b > 200) return Ink::blue;
    if (std::abs(r - 100) < 20 && std::abs(g - 100) < 20 && std::abs(b - 100) < 20) return Ink::grey;
    return Ink::other;
}

class Report : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_printer_ = qgetenv("QUORVEX_PRINTER");
        had_printer_ = qEnvironmentVariableIsSet("QUORVEX_PRINTER");
        pdf_ = dir_.filePath("r.pdf");
        qputenv("QUORVEX_PRINTER", ("Report,PDF," + pdf_).toLocal8Bit());

        model_reset();
        wiring_reset();
        create_main_windows();
        test_support::controls_as_after_startup();
        cursor_clear();
        // The screen geometry of a 600 x 400 graph surface.
        model.graph_area = graph_area{600, 400, 45, 25, 35, 45, 1};
        model.div_px_x = 53;
        model.div_px_y = 40;
        model.ch1_display.fill(127);
        model.ch2_display.fill(127);
        main_form->Timer1->set_enabled(true);
        graph_form->Label1[1]->set_caption("Active");

        QLocale::setDefault(QLocale::c());  // the same texts whatever the machine's locale
        forms::set_clock([] { return 13 * 3600 + 45 * 60 + 7.25; });
        forms::set_message_box_handler([](const forms::MessageRequest& r) {
            ADD_FAILURE() << "message box: " << r.text.toStdString();
            return forms::MsgAnswer::ok;
        });
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        forms::set_clock({});
        forms::set_message_box_handler({});
        destroy_main_windows();
        wiring_reset();
        if (had_printer_) qputenv("QUORVEX_PRINTER", saved_printer_);
        else qunsetenv("QUORVEX_PRINTER");
    }

    // Prints, keeping the page's device size and the program's own text lines
    // (the library's fixed texts left out).
    void print() {
        gdi::Recorder recorder;
        print_report();
        lines_.clear();
        static const std::set<std::string> fixed{"TEST REPORT", "Quorvex 220", "CH1 :", "CH2 :", "Note  :"};
        for (const gdi::Call& c : recorder.calls()) {
            if (c.routine == "TextOutA" && !fixed.count(c.texts.at(0)))
                lines_.push_back({int(c.args.at(0)), int(c.args.at(1)), c.texts.at(0)});
            if (c.routine == "GetDeviceCaps" && c.args.at(0) == gdi::HORZRES) page_.width = int(c.result);
            if (c.routine == "GetDeviceCaps" && c.args.at(0) == gdi::VERTRES) page_.height = int(c.result);
            if (c.routine == "CreatePen" && (c.args.at(0) == gdi::PS_DASHDOT || c.args.at(0) == gdi::PS_DASHDOTDOT))
                ++cursor_pens_;
        }
    }
    // A point in thousandths of the page, in device pixels as the program rounds.
    int px(int a) const { return int(std::nearbyint(page_.width / 1000.0 * a)); }
    int py(int b) const { return int(std::nearbyint(page_.height / 1000.0 * b)); }

    // Device pixels to rendered pixels: the printable area starts 5 mm in.
    double rx(double device) const { return (5 / 25.4 * 1200 + device) * DPI / 1200.0; }
    // The plot on the page in device pixels, from the margins the program sets.
    double plot_left() const { return std::nearbyint(page_.width * 0.05); }
    double plot_right() const { return page_.width - std::nearbyint(page_.width * 0.05); }
    double plot_top() const { return std::nearbyint(page_.height * 0.15); }
    double plot_bottom() const { return page_.height - std::nearbyint(page_.height * 0.3); }

    // Pixels of each ink strictly inside the plot (a few pixels in from its edges).
    std::map<Ink, int> plot_inks(const QImage& img) const {
        std::map<Ink, int> n;
        for (int y = int(rx(plot_top())) + 4; y < int(rx(plot_bottom())) - 4; ++y)
            for (int x = int(rx(plot_left())) + 4; x < int(rx(plot_right())) - 4; ++x) ++n[ink(img.pixel(x, y))];
        return n;
    }

    static void place_cursors(float x1, float y1, float x2, float y2) {
        graph_form->Line5->set_points(x1, 0, x1, 400);
        graph_form->Line3->set_points(0, y1, 600, y1);
        graph_form->Line6->set_points(x2, 0, x2, 400);
        graph_form->Line4->set_points(0, y2, 600, y2);
        for (forms::Line* l : {graph_form->Line3, graph_form->Line4, graph_form->Line5, graph_form->Line6}) l->show();
    }
    static void readouts(const QString& a, const QString& b, const QString& c) {
        moni_form->Label16->set_caption(a);
        moni_form->Label17->set_caption(b);
        moni_form->Label18->set_caption(c);
    }

    QTemporaryDir dir_;
    QString pdf_;
    QByteArray saved_printer_;
    bool had_printer_ = false;
    std::vector<Printed> lines_;
    Page page_;
    int cursor_pens_ = 0;
};

TEST_F(Report, TextLinesFollowTheirConditions) {
    const QString date = QLocale::c().toString(QDate::currentDate(), QLocale::ShortFormat);
    const std::string b = ("DATE  =  " + date + "     TIME  =  13:45:07   ").toStdString();
    // The pieces of each line, joined with nothing in between.
    const std::string c = std::string("SAMPLING RATE = ") + "  " + "      TIME DIV   =   " + "10 S/div";
    const std::string d_ac = std::string("CH1  VOLT DIV = ") + "1V" + "/div" + "      Input Coupling = " + " AC";

    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<std::pair<int, int>> points;  // in thousandths, in order
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {"start state: date, rate and CH1 only", [] {}, {{100, 130}, {100, 740}, {100, 760}}, {b, c, d_ac}},
        {"MAG mark, both channels, CH1 DC, CH2 grounded, 1 hour",
         [] {
             main_form->Check4->set_value(1);
             main_form->Option2->set_value(true);  // CH1 DC
             main_form->Option6->set_value(true);  // CH2 GND
             main_form->Combo6->set_list_index(0);
             main_form->Combo1->set_list_index(6);
             model.mag_on = 1;
         },
         {{120, 160}, {100, 130}, {100, 740}, {100, 760}, {100, 780}},
         {"H - MAG x10", b, std::string("SAMPLING RATE = ") + "  " + "      TIME DIV   =   " + "1 hour/div",
          std::string("CH1  VOLT DIV = ") + "1V" + "/div" + "      Input Coupling = " + " DC",
          std::string("CH2  VOLT DIV = ") + "50mV" + "/div" + "      Input Coupling = " + " GND"}},
        {"no channel checked: no VOLT DIV line", [] { main_form->Check3->set_value(0); },
         {{100, 130}, {100, 740}}, {b, c}},
        {"cursors shown: line g",
         [] {
             place_cursors(100, 100, 161, 150);
             readouts("T= 20.0sec", "Vpp= 1.25V", "f= 0.05000Hz");
         },
         {{100, 130}, {100, 740}, {100, 760}, {100, 800}},
         {b, c, d_ac,
          std::string("Cursor  ") + "T= 20.0sec" + "      Cursor " + "Vpp= 1.25V" + "      Cursor " + "f= 0.05000Hz"}},
        {"cursor lines hidden, readouts kept: auto-setup line f",
         [] { readouts(" ", "Vpp= 850.0mV", "f= 2.5KHz"); },
         {{100, 130}, {100, 740}, {100, 760}, {100, 800}},
         {b, c, d_ac, std::string("Auto Setup   ") + "f= 2.5KHz" + "      Auto Setup   " + "Vpp= 850.0mV"}},
        {"cursors shown but second readout blank: neither f nor g",
         [] {
             place_cursors(100, 100, 161, 150);
             readouts("CH1 V= 750.0mV", " ", " ");
         },
         {{100, 130}, {100, 740}, {100, 760}}, {b, c, d_ac}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();  // each case starts from fresh windows and model
        SetUp();
        k.setup();
        QFile::remove(pdf_);
        print();
        ASSERT_GT(page_.width, 1000);
        std::vector<Printed> expected;
        for (std::size_t i = 0; i < k.texts.size(); ++i)
            expected.push_back({px(k.points[i].first), py(k.points[i].second), k.texts[i]});
        EXPECT_EQ(lines_, expected);

        // The page itself carries them, and acquisition is held.
        const QString text = pdf_text(pdf_);
        EXPECT_TRUE(text.contains("TEST REPORT")) << text.toStdString();
        for (const std::string& t : k.texts)
            EXPECT_TRUE(text.contains(QString::fromStdString(t).simplified())) << t << "\nin: " << text.toStdString();
        EXPECT_FALSE(main_form->Timer1->enabled());
        EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
    }
}

// The report prints the time the wall clock shows, also after the clock was
// set an hour on while the schedules' time of day ran on steadily.
TEST_F(Report, PrintedTimeFollowsTheWallClock) {
    double local = 12 * 3600 + 45 * 60 + 7.25, steady = 100;
    forms::set_clocks([&] { return local; }, [&] { return steady; });
    (void)forms::time_of_day();  // the schedules have read their clock
    local += 3600 + 1;
    steady += 1;
    print();
    forms::set_clock({});
    ASSERT_GE(lines_.size(), 1u);
    EXPECT_NE(lines_[0].text.find("     TIME  =  13:45:08   "), std::string::npos) << lines_[0].text;
}

// The clock is single precision: in the day's last milliseconds it reads 86400,
// which is still today, not a time that cannot be shown.
TEST_F(Report, TimeInTheDaysLastMillisecondsStaysInTheDay) {
    forms::set_clock([] { return 86399.999; });
    ASSERT_EQ(forms::time_of_day(), 86400.0f);
    print();
    ASSERT_GE(lines_.size(), 1u);
    EXPECT_NE(lines_[0].text.find("     TIME  =  23:59:59   "), std::string::npos) << lines_[0].text;
}

// The time keeps its seconds, in the locale's own order, separators and AM/PM
// convention, and carries no time zone.
TEST_F(Report, PrintedTimeHasSecondsInTheLocalesForm) {
    const struct {
        QLocale locale;
        const char* time;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1:45:07 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "13:45:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        print();
        ASSERT_GE(lines_.size(), 1u);
        EXPECT_NE(lines_[0].text.find(std::string("     TIME  =  ") + c.time + "   "), std::string::npos)
            << lines_[0].text;
    }
}

// The page prints single-byte text: where a locale's date or time holds
// characters it cannot print (another script, native digits), they are
// printed in ASCII digits in the locale's order, the time with its AM/PM text
// only where that is printable; printable forms stay as the locale has them.
TEST_F(Report, PrintedDateAndTimeArePrintableInEveryScript) {
    const struct {
        const char* locale;
        double clock;
        const char* date;  // day, month and year as the page shows them, in C-locale format letters
        const char* time;
    } cases[] = {
        {"ja_JP", 22 * 3600 + 7 * 60 + 15, "yyyy/MM/dd", "22:07:15"},
        {"th_TH", 22 * 3600 + 7 * 60 + 15, "d/M/yy", "22:07:15"},
        {"zh_TW", 22 * 3600 + 7 * 60 + 15, "yyyy/M/d", "22:07:15"},
        {"ko_KR", 9 * 3600 + 5 * 60 + 3, "yy. M. d.", "9:05:03"},
        {"el_GR", 22 * 3600 + 7 * 60 + 15, "d/M/yy", "22:07:15"},   // Greek AM/PM text: 24-hour
        {"ar_EG", 22 * 3600 + 7 * 60 + 15, "d/M/yyyy", "22:07:15"},  // native digits, marks around "/"
        {"fa_IR", 9 * 3600 + 5 * 60 + 3, "yyyy/M/d", "9:05:03"},
        {"my_MM", 9 * 3600 + 5 * 60 + 3, "dd-MM-yy", "09:05:03"},
        {"bg_BG", 22 * 3600 + 7 * 60 + 15, "d.MM.yy", "22:07:15"},   // Cyrillic abbreviations left out
        {"bn_BD", 22 * 3600 + 7 * 60 + 15, "d/M/yy", "10:07:15 PM"},  // native digits, printable AM/PM
        {"ks_IN", 9 * 3600 + 5 * 60 + 3, "M/d/yy", "9:05:03 AM"},
        {"en_US", 22 * 3600 + 7 * 60 + 15, "M/d/yy", "10:07:15 PM"},
        {"fr_CA", 22 * 3600 + 7 * 60 + 15, "yyyy-MM-dd", "22 h 07 min 15 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(c.locale));
        forms::set_clock([&] { return c.clock; });
        QFile::remove(pdf_);
        const QString date = QLocale::c().toString(QDate::currentDate(), c.date);
        print();
        const std::string line = ("DATE  =  " + date + "     TIME  =  " + c.time + "   ").toStdString();
        ASSERT_GE(lines_.size(), 1u);
        EXPECT_EQ(lines_[0].text, line);
        EXPECT_TRUE(pdf_text(pdf_).contains(QString::fromStdString(line).simplified())) << pdf_text(pdf_).toStdString();
    }
}

// Every locale Qt has, one of each kind of date form with its digits and of
// time form with its digits and the printability of its AM/PM text: nothing on
// the date and time line is lost to the single-byte page, and day, year and
// seconds are there in ASCII digits.
TEST_F(Report, DateAndTimeLineIsPrintableInEveryLocale) {
    forms::set_clock([] { return 22 * 3600 + 7 * 60 + 15; });
    const QDate today = QDate::currentDate();
    std::set<QString> date_kinds, time_kinds;
    for (const QLocale& loc :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString am_pm = loc.amText() + loc.pmText();
        const bool am_pm_printable =
            std::all_of(am_pm.cbegin(), am_pm.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
        const bool new_date = date_kinds.insert(loc.dateFormat(QLocale::ShortFormat) + '|' + loc.zeroDigit()).second;
        const bool new_time =
            time_kinds.insert(loc.timeFormat() + '|' + loc.zeroDigit() + '|' + (am_pm_printable ? '1' : '0')).second;
        if (!new_date && !new_time) continue;
        QLocale::setDefault(loc);
        print();
        ASSERT_GE(lines_.size(), 1u);
        const std::string& line = lines_[0].text;
        const std::size_t time_at = line.find("     TIME  =  ");
        ASSERT_NE(time_at, std::string::npos) << line;
        const std::string date = line.substr(0, time_at), time = line.substr(time_at);
        EXPECT_EQ(line.find('?'), std::string::npos) << loc.name().toStdString() << ": " << line;
        EXPECT_NE(date.find(std::to_string(today.day())), std::string::npos)
            << loc.name().toStdString() << ": " << line;
        EXPECT_NE(date.find(std::to_string(today.year() % 100)), std::string::npos)
            << loc.name().toStdString() << ": " << line;
        EXPECT_NE(time.find("15"), std::string::npos) << loc.name().toStdString() << ": " << line;
    }
    EXPECT_GT(date_kinds.size(), 30u);
    EXPECT_GT(time_kinds.size(), 50u);
}

TEST_F(Report, LeavesScreenStateAsItWas) {
    place_cursors(100, 100, 161, 150);
    readouts("T= 20.0sec", "Vpp= 1.25V", "f= 0.05000Hz");
    model.point_sampling_divisor = 20;
    const std::size_t dcs = gdi::live_dc_count(), objects = gdi::live_object_count();
    print();
    const graph_area& ga = model.graph_area;
    EXPECT_EQ(std::vector<int>({ga.area_width, ga.area_height, ga.margin_left, ga.margin_right, ga.margin_top,
                                ga.margin_bottom, ga.point_sampling}),
              std::vector<int>({600, 400, 45, 25, 35, 45, 20}));
    EXPECT_FALSE(graph_form->Line3->isHidden());
    EXPECT_EQ(graph_form->Line6->x1(), 161);
    EXPECT_EQ(moni_form->Label17->caption(), "Vpp= 1.25V");
    EXPECT_EQ(gdi::live_dc_count(), dcs);
    EXPECT_EQ(gdi::live_object_count(), objects);
    EXPECT_TRUE(QFile::exists(pdf_));
}

TEST_F(Report, NoPrinterOnlyHoldsAcquisition) {
    for (const char* entry : {"Report,PDF", ",,,"}) {
        SCOPED_TRACE(entry);
        qputenv("QUORVEX_PRINTER", entry);
        main_form->Timer1->set_enabled(true);
        graph_form->Label1[1]->set_caption("Active");
        place_cursors(100, 100, 161, 150);
        print();
        EXPECT_FALSE(main_form->Timer1->enabled());
        EXPECT_EQ(graph_form->Label1[1]->caption(), "Hold");
        EXPECT_TRUE(lines_.empty());
        EXPECT_EQ(cursor_pens_, 0);
        EXPECT_EQ(model.graph_area.area_width, 600);
        EXPECT_FALSE(graph_form->Line3->isHidden());  // cursors stay
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    }
}

// The rendered page: columns or rows inside the plot that are mostly black.
std::vector<int> black_columns(const QImage& img, int top, int bottom, int left, int right) {
    std::vector<int> found;
    for (int x = left; x < right; ++x) {
        int n = 0;
        for (int y = top; y < bottom; ++y) n += ink(img.pixel(x, y)) == Ink::black;
        if (n > (bottom - top) / 3) found.push_back(x);
    }
    return found;
}
std::vector<int> black_rows(const QImage& img, int top, int bottom, int left, int right) {
    std::vector<int> found;
    for (int y = top; y < bottom; ++y) {
        int n = 0;
        for (int x = left; x < right; ++x) n += ink(img.pixel(x, y)) == Ink::black;
        if (n > (right - left) / 3) found.push_back(y);
    }
    return found;
}

TEST_F(Report, CursorPairsSitAtTheScreensFractionsOfThePlot) {
    // Plot on screen: 45..575 across (530), 35..355 down (320).
    // Fractions off the grid lines (the grid is drawn over the cursors).
    constexpr double fx1 = 0.33, fy1 = 0.2125, fx2 = 0.77, fy2 = 0.6875;
    place_cursors(float(45 + fx1 * 530), float(35 + fy1 * 320), float(45 + fx2 * 530), float(35 + fy2 * 320));
    model.channel_mask = 0;  // no trace in the way
    print();
    EXPECT_EQ(cursor_pens_, 2);
    const QImage img = render(pdf_);
    ASSERT_FALSE(img.isNull());
    if (qEnvironmentVariableIsSet("SHOT_DIR")) img.save(qEnvironmentVariable("SHOT_DIR") + "/report_cursors.png");
    const int top = int(rx(plot_top())), bottom = int(rx(plot_bottom()));
    const int left = int(rx(plot_left())), right = int(rx(plot_right()));
    const double pw = plot_right() - plot_left(), ph = plot_bottom() - plot_top();

    auto near = [](const std::vector<int>& found, double want) {
        for (int v : found)
            if (std::abs(v - want) <= 2) return true;
        return false;
    };
    const std::vector<int> cols = black_columns(img, top, bottom, left, right);
    const std::vector<int> rows = black_rows(img, top, bottom, left, right);
    EXPECT_TRUE(near(cols, rx(plot_left() + fx1 * pw))) << cols.size();
    EXPECT_TRUE(near(cols, rx(plot_left() + fx2 * pw)));
    EXPECT_TRUE(near(rows, rx(plot_top() + fy1 * ph)));
    EXPECT_TRUE(near(rows, rx(plot_top() + fy2 * ph)));
    // Only those four lines: each found column or row lies at one of them.
    for (int v : cols) EXPECT_TRUE(std::abs(v - rx(plot_left() + fx1 * pw)) <= 2 || std::abs(v - rx(plot_left() + fx2 * pw)) <= 2) << v;
    for (int v : rows) EXPECT_TRUE(std::abs(v - rx(plot_top() + fy1 * ph)) <= 2 || std::abs(v - rx(plot_top() + fy2 * ph)) <= 2) << v;

    // Dash-dotted, not solid: gaps along the line.
    const int x = int(std::nearbyint(rx(plot_left() + fx1 * pw)));
    int gaps = 0;
    for (int y = top; y < bottom; ++y) {
        bool any = false;
        for (int dx = -2; dx <= 2; ++dx) any |= ink(img.pixel(x + dx, y)) == Ink::black;
        gaps += !any;
    }
    EXPECT_GT(gaps, 0);
}

TEST_F(Report, CursorPairIsLeftOutWhenItCannotBeScaled) {
    struct Case {
        const char* name;
        double div_px_x, div_px_y;
        float line5_x;
        int pens;
    };
    const std::vector<Case> cases{
        {"screen scale", 53, 40, 100, 2},
        {"cursor in the left margin: printed, off the page", 53, 40, 10, 2},
        {"no pixels across", 0, 40, 100, 0},
        {"negative pixels down", 53, -1, 100, 0},
        {"position beyond 16 bits", 53, 40, 2000, 0},
        {"pixel offset beyond 16 bits", 53, 40, 40000, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cursor_pens_ = 0;
        model.div_px_x = k.div_px_x;
        model.div_px_y = k.div_px_y;
        place_cursors(k.line5_x, 100, 161, 150);
        readouts("T= 1.0sec", "Vpp= 5mV", "f= 1.00000Hz");
        print();
        EXPECT_EQ(cursor_pens_, k.pens);
        ASSERT_EQ(lines_.size(), 4u);  // the rest of the page is printed
        EXPECT_EQ(lines_.back().text.substr(0, 8), "Cursor  ");
    }
}

TEST_F(Report, GridOffStillPrintsCrossAndMarkers) {
    model.channel_mask = 0;
    std::map<Ink, int> on, off;
    QImage img_off;
    for (int grid : {1, 0}) {
        model.grid_on = grid;
        print();
        const QImage img = render(pdf_);
        ASSERT_FALSE(img.isNull());
        (grid ? on : off) = plot_inks(img);
        if (!grid) img_off = img;
    }
    EXPECT_GT(on[Ink::grey], off[Ink::grey] * 2);  // the dotted grid is gone
    // The cross: a grey line down the middle and across at the fourth division.
    const double cx = (plot_left() + plot_right()) / 2, cy = plot_top() + (plot_bottom() - plot_top()) / 2;
    auto grey_near = [&](double x, double y) {
        for (int d = -2; d <= 2; ++d)
            if (ink(img_off.pixel(int(rx(x)) + d, int(rx(y)))) == Ink::grey ||
                ink(img_off.pixel(int(rx(x)), int(rx(y)) + d)) == Ink::grey)
                return true;
        return false;
    };
    EXPECT_TRUE(grey_near(cx, plot_top() + 0.3 * (plot_bottom() - plot_top())));
    EXPECT_TRUE(grey_near(plot_left() + 0.3 * (plot_right() - plot_left()), cy));
    // Markers outside the plot: blue trigger marker above its left edge, the
    // black CH1 and magenta CH2 level markers in the left margin at 128/256.
    const double s = std::trunc((plot_right() - plot_left()) * 0.1) / 10;
    const double level = plot_top() + std::trunc(128 * (plot_bottom() - plot_top()) / 8 * 0.03125);
    EXPECT_EQ(ink(img_off.pixel(int(rx(plot_left())), int(rx(plot_top() - s / 2)))), Ink::blue);
    EXPECT_EQ(ink(img_off.pixel(int(rx(plot_left())), int(rx(plot_bottom() + s / 2)))), Ink::blue);
    const Ink marker = ink(img_off.pixel(int(rx(plot_left() - s / 3)), int(rx(level))));
    EXPECT_TRUE(marker == Ink::black || marker == Ink::magenta);
}

TEST_F(Report, TracesByChannelMaskAndXy) {
    // CH1 a ramp, CH2 flat: distinct shapes, neither on the centre line.
    for (int k = 0; k < 1100; ++k) model.ch1_display[k] = int16_t(28 + k / 5);
    model.ch2_display.fill(200);
    struct Case {
        int mask, xy;
        bool black, magenta, blue;
    };
    const std::vector<Case> cases{
        {0, 0, false, false, false}, {1, 0, true, false, false}, {2, 0, false, true, false},
        {3, 0, true, true, false},   {4, 0, false, false, true}, {7, 0, false, false, true},
        {3, 1, true, false, false},  // X-Y: the plot alone, in the context's black pen
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("mask " + std::to_string(k.mask) + " xy " + std::to_string(k.xy));
        model.channel_mask = int16_t(k.mask);
        model.xy_mode = int16_t(k.xy);
        print();
        const QImage img = render(pdf_);
        ASSERT_FALSE(img.isNull());
        std::map<Ink, int> n = plot_inks(img);
        EXPECT_EQ(n[Ink::black] > 100, k.black) << n[Ink::black];
        EXPECT_EQ(n[Ink::magenta] > 100, k.magenta) << n[Ink::magenta];
        EXPECT_EQ(n[Ink::blue] > 100, k.blue) << n[Ink::blue];
        if (k.xy) {
            // CH1 across, CH2 up: a level line at CH2's row, over part of the width.
            const double row = plot_top() + std::trunc((255 - 200) * ((plot_bottom() - plot_top()) * 0.00390625));
            int along = 0;
            for (int x = int(rx(plot_left())); x < int(rx(plot_right())); ++x) {
                bool hit = false;
                for (int dy = -2; dy <= 2; ++dy) hit |= ink(img.pixel(x, int(std::nearbyint(rx(row))) + dy)) == Ink::black;
                along += hit;
            }
            EXPECT_GT(along, int(rx(plot_right()) - rx(plot_left())) / 2);
            if (qEnvironmentVariableIsSet("SHOT_DIR")) img.save(qEnvironmentVariable("SHOT_DIR") + "/report_xy.png");
        }
    }
}


TEST_F(Report, FullReportThroughTheCupsDefaultPrinter) {
    qunsetenv("QUORVEX_PRINTER");
    const test_support::PdfQueue queue = test_support::default_pdf_queue();
    if (!queue.skip.empty()) GTEST_SKIP() << queue.skip;
    const QString& name = queue.name;
    const std::optional<QString> folder = cups_pdf_folder();
    ASSERT_TRUE(folder) << "cups-pdf has no output folder set";
    QDir out(*folder);

    // Both channels, CH2 a level line in the plot's upper half; cursors right
    // of the text lines.
    main_form->Check4->set_value(1);
    model.ch2_display.fill(200);
    place_cursors(45 + 0.77f * 530, 100, 45 + 0.9f * 530, 150);
    readouts("T= 20.0sec", "Vpp= 1.25V", "f= 0.05000Hz");

    // The queue turns the page into PostScript and back, so its texts are no
    // longer extractable: the report is known by its CH2 trace, a magenta
    // row across most of the page (the page tests of the library print none).
    auto magenta_row = [](const QImage& page) {
        for (int y = page.height() * 15 / 100; y < page.height() * 70 / 100; ++y) {
            int n = 0;
            for (int x = 0; x < page.width(); ++x) n += ink(page.pixel(x, y)) == Ink::magenta;
            if (n > page.width() * 6 / 10) return y;
        }
        return -1;
    };
    // Another program's test watching the same folder may take our page away,
    // so a page that does not turn up is printed again, up to three times.
    QImage page;
    QString found;
    for (int attempt = 0; attempt < 3 && found.isEmpty(); ++attempt) {
        QStringList seen = out.entryList({"*.pdf"}, QDir::Files);
        print();
        EXPECT_EQ(lines_.size(), 5u);  // b, c, d, e and g
        EXPECT_EQ(cursor_pens_ - 2 * attempt, 2);
        EXPECT_FALSE(main_form->Timer1->enabled());
        QElapsedTimer clock;
        clock.start();
        while (found.isEmpty() && clock.elapsed() < 30000) {
            for (const QString& f : out.entryList({"*.pdf"}, QDir::Files)) {
                if (seen.contains(f) || !run("pdfinfo", {out.filePath(f)}).contains("Quorvex 220")) continue;
                QTemporaryDir png_dir;
                run("pdftoppm", {"-r", "50", "-png", "-singlefile", out.filePath(f), png_dir.filePath("page")});
                const QImage img = QImage(png_dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
                if (img.isNull()) continue;  // still being written
                if (magenta_row(img) < 0) {
                    seen << f;  // someone else's page
                    continue;
                }
                found = out.filePath(f);
                page = img;
                break;
            }
            if (found.isEmpty()) QThread::msleep(200);
        }
    }
    ASSERT_FALSE(found.isEmpty()) << "no report from " << name.toStdString() << " in " << folder->toStdString();
    // CH2 at 55/256 of the plot down: about 27 % of the printable height.
    EXPECT_NEAR(magenta_row(page) * 100.0 / page.height(), 27, 4);
    // The date line's text above the plot, left of the cursors.
    int text_ink = 0;
    for (int y = page.height() * 11 / 100; y < page.height() * 15 / 100; ++y)
        for (int x = page.width() * 8 / 100; x < page.width() / 2; ++x) text_ink += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(text_ink, 20);
    QFile::remove(found);
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QApplication)
