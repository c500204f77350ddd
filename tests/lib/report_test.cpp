// The printed report: the fixed page and the cursors against the 5000 x 8000
// example (recorded calls), the default-printer entry, a whole report printed
// to PDF and read back, and the same page through a real CUPS queue.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/qt_main.h"
#include "support/print_queue.h"
#include "brenlik.h"
#include "gdi/gdi.h"
#include "gdi/record.h"

namespace {

using test_support::run;
using test_support::cups_pdf_folder;

// Routines whose arguments are handles are shown by name only.
std::vector<std::string> summary(const std::vector<gdi::Call> &calls) {
    std::vector<std::string> out;
    for (const gdi::Call &c : calls) {
        if (c.routine == "SelectObject" || c.routine == "DeleteObject" || c.routine == "FillRgn")
            out.push_back(c.routine);
        else
            out.push_back(gdi::describe(c));
    }
    return out;
}

// Finds the nth call of a routine, counting from 0. The count drops only when the name matches,
// because the decrement stands behind the &&, so nth = 2 skips two matches and returns the third.
// The result is null when there are too few matches, and it points into the vector passed in, so
// that vector must outlive it.
const gdi::Call *first(const std::vector<gdi::Call> &calls, const std::string &routine, std::size_t nth = 0) {
    for (const gdi::Call &c : calls)
        if (c.routine == routine && nth-- == 0) return &c;
    return nullptr;
}

TEST(ReportPage, FixedPageOfTheExample) {
    const gdi::HDC dc = gdi::create_record_dc(5000, 8000);
    const std::size_t objects = gdi::live_object_count();
    gdi::Recorder rec;
    // A harmless call made only as a probe: its record carries the pen, brush and font that the
    // context starts with. The record is copied before the clear, so the probe stays out of the
    // expected list.
    gdi::MoveToEx(dc, 0, 0, nullptr);
    const gdi::Call before = rec.calls()[0];
    rec.clear();

    ASSERT_EQ(printmypage(dc), 1);
    const std::vector<gdi::Call> calls = rec.calls();
    // The width of the title depends on the font that is found, so the expected x comes from the
    // recorded measurement. Half the width is cut to a whole number before the subtraction: a
    // width of 2101 gives 2500 - 1050 = 1450.
    const gdi::Call *extent = first(calls, "GetTextExtentPoint32A");
    ASSERT_NE(extent, nullptr);
    const int64_t width = extent->args[1];
    EXPECT_GT(width, 1000);
    const std::string title_x = std::to_string(2500 - static_cast<int64_t>(width * 0.5));

    // Positions are fixed shares of the page: the outer frame's 50 and 240 are 1% of 5000 and 3%
    // of 8000. The four note lines are 320 apart, 4% of the height, and the first starts at 800
    // instead of 250 to leave room for the "Note" label. Order matters too, since the whole list
    // is compared.
    const std::vector<std::string> want{
        "GetDeviceCaps(8)",
        "GetDeviceCaps(10)",
        "Rectangle(50,240,4950,7920)",
        "Rectangle(75,280,4925,7880)",
        "Rectangle(80,288,4920,7872)",
        "Rectangle(85,296,4915,7864)",
        "CreateFontA(400,0,0,0,400,0,0,0,0,0,0,2,0,\"Arial Bold Italic\")",
        "SelectObject",
        gdi::describe(*extent),
        "TextOutA(" + title_x + ",400,11,\"TEST REPORT\")",
        "SelectObject",
        "DeleteObject",
        "CreateFontA(200,0,0,0,400,0,0,0,0,0,0,2,0,\"Arial Bold Italic\")",
        "SelectObject",
        "TextOutA(3500,800,11,\"Quorvex 220\")",
        "TextOutA(500,5680,5,\"CH1 :\")",
        "TextOutA(2400,5680,5,\"CH2 :\")",
        "SelectObject",
        "DeleteObject",
        "CreatePolygonRgn((950,5704),(950,5840),(1500,5840),(1500,5704);4,1)",
        "CreateBrushIndirect(0,0,0)",
        "FillRgn",
        "DeleteObject",
        "DeleteObject",
        "CreatePolygonRgn((2850,5704),(2850,5840),(3400,5840),(3400,5704);4,1)",
        "CreateBrushIndirect(0,16711935,0)",
        "FillRgn",
        "DeleteObject",
        "DeleteObject",
        "CreateFontA(200,0,0,0,400,0,0,0,0,0,0,2,0,\"Times New Roman Bold Italic\")",
        "SelectObject",
        "TextOutA(250,6640,7,\"Note  :\")",
        "SelectObject",
        "DeleteObject",
        "MoveToEx(800,6800)",
        "LineTo(4750,6800)",
        "MoveToEx(250,7120)",
        "LineTo(4750,7120)",
        "MoveToEx(250,7440)",
        "LineTo(4750,7440)",
        "MoveToEx(250,7760)",
        "LineTo(4750,7760)",
    };
    EXPECT_EQ(summary(calls), want);
    // The first two calls ask for device capabilities 8 and 10, the horizontal and vertical
    // resolution in GDI, and every position above follows from these two answers.
    EXPECT_EQ(calls[0].result, 5000);
    EXPECT_EQ(calls[1].result, 8000);

    // Frames and note lines in the context's own pen and brush; texts in the page fonts.
    for (const gdi::Call &c : calls) {
        if (c.routine == "Rectangle" || c.routine == "LineTo") {
            EXPECT_EQ(c.pen.handle, before.pen.handle) << gdi::describe(c);
            EXPECT_EQ(c.brush.handle, before.brush.handle) << gdi::describe(c);
        }
    }
    // Texts count from 0 in drawing order: 0 is the title, 1 the model name in the smaller font, 2
    // and 3 the channel labels, 4 the note label in the other typeface. Adding a text before one
    // of these shifts the numbers.
    EXPECT_EQ(first(calls, "TextOutA", 0)->font.height, 400);
    EXPECT_EQ(first(calls, "TextOutA", 1)->font.height, 200);
    EXPECT_EQ(first(calls, "TextOutA", 4)->font.face, "Times New Roman Bold Italic");
    EXPECT_EQ(extent->font.height, 400);
    // Brush released before its region.
    EXPECT_EQ(first(calls, "DeleteObject", 2)->args[0], first(calls, "FillRgn")->args[1]);
    // Deletions 0 and 1 are the two fonts, so 2 and 3 are the brush and the region of the first
    // legend bar. FillRgn records the region as its first argument and the brush as its second.
    EXPECT_EQ(first(calls, "DeleteObject", 3)->args[0], first(calls, "FillRgn")->args[0]);
    EXPECT_EQ(first(calls, "FillRgn", 1)->brush.colour, 0xFF00FFu);

    // The context ends with its own font, pen and brush, and nothing is left made.
    rec.clear();
    // The same probe as at the start. Equal handles show that the page selected the old objects
    // back, and the object count shows that what it created was deleted.
    gdi::MoveToEx(dc, 0, 0, nullptr);
    EXPECT_EQ(rec.calls()[0].font.handle, before.font.handle);
    EXPECT_EQ(rec.calls()[0].pen.handle, before.pen.handle);
    EXPECT_EQ(gdi::live_object_count(), objects);
    EXPECT_EQ(get_print_width(dc), 5000);
    EXPECT_EQ(get_print_height(dc), 8000);
    gdi::DeleteDC(dc);
}

// The plot runs from 250 to 4750 across and 1200 to 5600 down, and each cursor line passes its
// edges by 55, hence 195, 4805, 1145 and 5655. Positions scale 10000 to the plot's width and 8000
// to its height: x 5000 gives 250 + 4500 / 2 = 2500. A -1 counts as 65535, which gives 250 + 4500
// * 6.5535 = 29740 after the fraction is dropped.
TEST(ReportPage, CursorPairsOvershootThePlot) {
    const gdi::HDC dc = gdi::create_record_dc(5000, 8000);
    const graph_area page{5000, 8000, 250, 250, 1200, 2400, 0};
    struct Case {
        int32_t x1, y1, x2, y2;
        std::vector<std::string> want;
    } cases[] = {
        {5000, 4000, 10000, 8000,
         {"CreatePen(4,1,0)", "SelectObject", "MoveToEx(195,3400)", "LineTo(4805,3400)", "MoveToEx(2500,1145)",
          "LineTo(2500,5655)", "SelectObject", "DeleteObject", "CreatePen(3,1,0)", "SelectObject",
          "MoveToEx(195,5600)", "LineTo(4805,5600)", "MoveToEx(4750,1145)", "LineTo(4750,5655)", "SelectObject",
          "DeleteObject"}},
        // Negative positions arrive as large unsigned numbers: off the page.
        {-1, -1, 0, 0,
         {"CreatePen(4,1,0)", "SelectObject", "MoveToEx(195,37244)", "LineTo(4805,37244)", "MoveToEx(29740,1145)",
          "LineTo(29740,5655)", "SelectObject", "DeleteObject", "CreatePen(3,1,0)", "SelectObject",
          "MoveToEx(195,1200)", "LineTo(4805,1200)", "MoveToEx(250,1145)", "LineTo(250,5655)", "SelectObject",
          "DeleteObject"}},
    };
    for (const Case &c : cases) {
        gdi::Recorder rec;
        ASSERT_EQ(pr_cursor_draw(dc, &page, c.x1, c.y1, c.x2, c.y2), 1);
        EXPECT_EQ(summary(rec.calls()), c.want);
        const gdi::Call *line = first(rec.calls(), "LineTo");
        EXPECT_EQ(line->pen.style, gdi::PS_DASHDOTDOT);
        EXPECT_EQ(first(rec.calls(), "LineTo", 2)->pen.style, gdi::PS_DASHDOT);
    }
    gdi::DeleteDC(dc);
}

// Keeps tests that choose a printer through the environment from affecting each other: both
// variables are saved before and put back after each test. It also checks that a test leaves as
// many live contexts as it found, so every successful print_open needs its print_close.
class Printer : public testing::Test {
protected:
    void SetUp() override {
        for (const char *name : names_) {
            const char *old = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An empty optional means the variable was not set, which differs from set but empty,
            // and TearDown then unsets it.
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        }
        ASSERT_TRUE(dir_.isValid());
        dcs_ = gdi::live_dc_count();
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) setenv(names_[i], saved_[i]->c_str(), 1);
            else unsetenv(names_[i]);
        }
        EXPECT_EQ(gdi::live_dc_count(), dcs_);
    }
    std::string path(const std::string &name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
    QTemporaryDir dir_;
    const char *names_[2] = {"QUORVEX_PRINTER", "LPDEST"};
    // Runs parallel to names_: entry i holds the old value of names_[i].
    std::vector<std::optional<std::string>> saved_;
    std::size_t dcs_ = 0;
};

TEST_F(Printer, DefaultPrinterEntryIsSplitIntoDeviceDriverAndPort) {
    const std::string dir = dir_.path().toStdString();
    // An entry longer than 79 characters is not cut short to another file
    // name: it gives no printer at all.
    std::string long_entry = "Report,PDF," + dir + "/";
    long_entry += std::string(90 - long_entry.size() - 4, 'n') + ".pdf";
    // "Report,PDF," takes 11 characters, so this is the port that would be left if the
    // 90-character entry were cut after 79. The check after the loop makes sure that no file of
    // that name appeared.
    const std::string cut_port = long_entry.substr(11, 79 - 11);
    // The cases fix the splitting rules: a run of commas counts as one separator, leading commas
    // are skipped, a fourth field is ignored and spaces stay part of a field. Fewer than three
    // fields must end before any context is requested, so "Report,,file" gives two fields and no
    // CreateDCA.
    struct Case {
        std::string entry;
        std::optional<std::vector<std::string>> create;  // CreateDCA's driver, device, port
        bool opens;
    } cases[] = {
        {"Report,PDF," + dir + "/a.pdf", std::vector<std::string>{"PDF", "Report", dir + "/a.pdf"}, true},
        {",,Report,,PDF,," + dir + "/c.pdf,ignored", std::vector<std::string>{"PDF", "Report", dir + "/c.pdf"}, true},
        {"Report,," + dir + "/b.pdf", std::nullopt, false},
        {"Report,PDF", std::nullopt, false},
        {",,,", std::nullopt, false},
        {" Report , PDF ," + dir + "/e.pdf", std::vector<std::string>{" PDF ", " Report ", dir + "/e.pdf"}, false},
        {"Nope,CUPS,Nope", std::vector<std::string>{"CUPS", "Nope", "Nope"}, false},
        {"Report,PDF," + dir + "/no/such/dir/x.pdf",
         std::vector<std::string>{"PDF", "Report", dir + "/no/such/dir/x.pdf"}, false},
        {long_entry, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        setenv("QUORVEX_PRINTER", c.entry.c_str(), 1);
        gdi::Recorder rec;
        const int32_t dc = print_open();
        const gdi::Call *create = first(rec.calls(), "CreateDCA");
        // Fatal on a mismatch, because the next check reads the expected texts through c.create,
        // which must hold a value whenever a call was recorded.
        ASSERT_EQ(create != nullptr, c.create.has_value());
        if (create) {
            EXPECT_EQ(create->texts, *c.create);
        }
        EXPECT_EQ(dc != 0, c.opens);
        if (create && create->result != 0 && !c.opens) {
            // The job could not start: the context is deleted again.
            EXPECT_EQ(first(rec.calls(), "StartDocA")->result, 0);
            EXPECT_NE(first(rec.calls(), "DeleteDC"), nullptr);
        }
        if (dc) {
            // The close comes before the file check so that the document is finished, and it also
            // gives back the context that TearDown counts. The third expected text is the port,
            // which for the PDF driver is the output file.
            print_close(dc);
            EXPECT_TRUE(QFile::exists(QString::fromStdString(c.create->at(2))));
        }
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cut_port))) << "a page went to the cut name";
}

TEST_F(Printer, OpenStartsDocumentAndPageAndCloseEndsThem) {
    setenv("QUORVEX_PRINTER", ("Report,PDF," + path("r.pdf")).c_str(), 1);
    gdi::Recorder rec;
    const int32_t dc = print_open();
    ASSERT_NE(dc, 0);
    ASSERT_EQ(print_close(dc), 1);
    std::vector<std::string> names;
    for (const gdi::Call &c : rec.calls()) names.push_back(c.routine);
    EXPECT_EQ(names, (std::vector<std::string>{"GetProfileStringA", "CreateDCA", "StartDocA", "StartPage", "EndPage",
                                               "EndDoc", "DeleteDC"}));
    const gdi::Call *doc = first(rec.calls(), "StartDocA");
    EXPECT_EQ(doc->texts, (std::vector<std::string>{" Quorvex 220 ", "", ""}));
    EXPECT_EQ(doc->args, (std::vector<int64_t>{sizeof(gdi::DOCINFOA), 0}));
    EXPECT_GT(doc->result, 0);
    // Every call recorded on this context must report success, so a failing page or document end
    // is caught even though print_close itself returned 1.
    for (const gdi::Call &c : rec.calls()) {
        if (c.dc == dc) {
            EXPECT_GT(c.result, 0) << c.routine;
        }
    }
    // The buffer size passed for the printer entry: 79 characters and the closing zero, the limit
    // that the long entry in the test above goes beyond.
    EXPECT_EQ(first(rec.calls(), "GetProfileStringA")->args[0], 80);
    EXPECT_EQ(gdi::DeleteDC(dc), 0);  // the handle is dead after the close
}


// Prints the report as the program does: page, a line of its own, cursors, grid, overlay, trace.
void print_report_page(int32_t dc) {
    const int32_t w = get_print_width(dc), h = get_print_height(dc);
    printmypage(dc);
    const char line[] = "SAMPLING RATE =   ";
    // Placed 10% across and 74% down, just below the legend bars, which end at 73%. The length
    // leaves out the closing zero of the array, so 18 characters are drawn, with the three
    // trailing spaces.
    gdi::TextOutA(dc, static_cast<int32_t>(std::lround(w * 0.1)), static_cast<int32_t>(std::lround(h * 0.74)), line,
                  static_cast<int32_t>(sizeof line - 1));
    // The same proportions as the page in the cursor test: 5000 by 8000 gives margins of 250, 250,
    // 1200 and 2400. The fields are 16 bits wide, so the printable size must stay within 32767 for
    // the casts to keep it.
    const graph_area page{static_cast<int16_t>(w), static_cast<int16_t>(h),
                          static_cast<int16_t>(std::lround(w * 0.05)), static_cast<int16_t>(std::lround(w * 0.05)),
                          static_cast<int16_t>(std::lround(h * 0.15)), static_cast<int16_t>(std::lround(h * 0.3)), 0};
    pr_cursor_draw(dc, &page, 2500, 2000, 7500, 6000);
    graph_gride(dc, &page);
    graph_gride_2(dc, &page, 128, 64, 3, 2);
    card_setting setting{};
    // Equal samples make a straight horizontal trace, so its height on the finished page can be
    // predicted and looked for.
    std::vector<int16_t> flat(1001, 127);
    graph_sin(dc, &page, &setting, flat.data(), 3);
}

TEST_F(Printer, ReportPrintedToPdfShowsFramesBarsAndTexts) {
    const std::string file = path("r.pdf");
    setenv("QUORVEX_PRINTER", ("Report,PDF," + file).c_str(), 1);
    const int32_t dc = print_open();
    ASSERT_NE(dc, 0);
    // Read while the context is open: the handle is dead after print_close, and the pixel
    // positions below still need the size.
    const int32_t w = get_print_width(dc), h = get_print_height(dc);
    print_report_page(dc);
    print_close(dc);

    const QString pdf = QString::fromStdString(file);
    // simplified() turns each run of white space into one space, which is why the double space of
    // the printed "Note  :" is looked for as a single one.
    const QString text = run("pdftotext", {pdf, "-"}).simplified();
    for (const char *s : {"TEST REPORT", "Quorvex 220", "CH1 :", "CH2 :", "Note :", "SAMPLING RATE ="})
        EXPECT_TRUE(text.contains(s)) << s << " in: " << text.toStdString();

    const int dpi = 150;
    const QString png = dir_.filePath("page");
    run("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    // Thousandths of the printable area to rendered pixels (the printable area starts 5 mm in).
    const double margin = 5 / 25.4 * dpi, scale = dpi / 1200.0;
    // Turns thousandths of the printable area into pixels at 150 dpi, with 1200 printer units to
    // the inch. For a width of 8000 units, 500 across is 4000 units or 500 pixels, and the margin
    // of 29.5 pixels brings it to 529.
    auto px = [&](double a, double b) {
        return QPoint(static_cast<int>(margin + w * a / 1000 * scale), static_cast<int>(margin + h * b / 1000 * scale));
    };
    auto colour = [&](double a, double b) { return page.pixelColor(px(a, b)); };
    // Searches a span instead of one pixel, since rounding and smoothing can move or lighten a
    // thin line by a pixel or so.
    auto dark = [&](double a, double b0, double b1) {  // any dark pixel in a short column
        for (int y = px(a, b0).y(); y <= px(a, b1).y(); ++y)
            if (qGray(page.pixel(px(a, 0).x(), y)) < 160) return true;
        return false;
    };
    // Legend bars: CH1 black, CH2 magenta.
    EXPECT_LT(colour(245, 721).lightness(), 40);
    // The sample points are the middles of the bars: CH1 covers 190 to 300 across and CH2 570 to
    // 680, both 713 to 730 down. The white check at 350 falls in the gap between CH1's bar and the
    // next label.
    const QColor ch2 = colour(625, 721);
    EXPECT_GT(ch2.red(), 200);
    EXPECT_LT(ch2.green(), 60);
    EXPECT_GT(ch2.blue(), 200);
    EXPECT_EQ(colour(350, 721), Qt::white);
    // The outermost frame's top edge at 30 down and its bottom edge at 990; white between frames and plot.
    EXPECT_TRUE(dark(300, 27, 33));
    EXPECT_FALSE(dark(300, 20, 26));
    EXPECT_TRUE(dark(300, 987, 993));
    // This point lies inside the plot, which begins at 50 across and 150 down, so white here means
    // that no grid line or trace runs through it.
    EXPECT_EQ(colour(95, 184), Qt::white);
    // Trigger marker (blue, above the plot's top at the middle) and the black trace on the cross line.
    const QColor marker = colour(500, 147);
    EXPECT_LT(marker.red(), 60);
    EXPECT_GT(marker.blue(), 200);
    // The plot spans 150 to 700 down, so its middle is at 425, where the flat trace of 127s is
    // expected.
    EXPECT_TRUE(dark(300, 423, 428));
    // The title is centred on 500 across.
    int left = page.width(), right = -1;
    // The title fills 50 to 100 down, so these rows hold its ink and stop short of the model name
    // at 100. Columns up to 20 and from 980 are left out because the frames' sides, the innermost
    // at 17 and 983, would otherwise count as ink.
    for (int y = px(0, 52).y(); y < px(0, 98).y(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128 && x > px(20, 0).x() && x < px(980, 0).x()) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // With no dark pixel found, left is still the page width and right still -1, so this fails
    // before a meaningless centre is computed.
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2.0, px(500, 0).x(), 10);  // an italic's ink leans right of its advance
    EXPECT_GT(right - left, px(200, 0).x() - px(0, 0).x());
}


TEST_F(Printer, ReportGoesThroughTheDefaultCupsQueue) {
    unsetenv("QUORVEX_PRINTER");
    const test_support::PdfQueue queue = test_support::default_pdf_queue();
    if (!queue.skip.empty()) GTEST_SKIP() << queue.skip;
    const std::optional<QString> folder = cups_pdf_folder();
    ASSERT_TRUE(folder) << "cups-pdf has no output folder set";
    QDir out(*folder);
    const QStringList before = out.entryList({"*.pdf"}, QDir::Files);

    const int32_t dc = print_open();
    ASSERT_NE(dc, 0);
    const int32_t w = get_print_width(dc), h = get_print_height(dc);
    EXPECT_GT(w, 1000);
    print_report_page(dc);
    // Other programs may print on the same queue: this page carries a green
    // square at a place of its own, inside the plot's top band.
    const int across = 100 + static_cast<int>(QCoreApplication::applicationPid() % 700);
    // The process number picks the place: 12345 % 700 = 445 gives 545 across, so the square covers
    // 545 to 575 and is sampled at its middle, 560. The largest right edge is 829, still inside
    // the plot, which ends at 950.
    const gdi::POINT square[4] = {{w * across / 1000, h * 165 / 1000},
                                  {w * across / 1000, h * 195 / 1000},
                                  {w * (across + 30) / 1000, h * 195 / 1000},
                                  {w * (across + 30) / 1000, h * 165 / 1000}};
    const gdi::HRGN region = gdi::CreatePolygonRgn(square, 4, gdi::ALTERNATE);
    const gdi::HBRUSH green = gdi::CreateSolidBrush(0x00FF00);
    gdi::FillRgn(dc, region, green);
    gdi::DeleteObject(green);
    gdi::DeleteObject(region);
    print_close(dc);

    // The queue turns the page into PostScript and back, so its texts are no
    // longer extractable: the page is known by its title, the square and the legend bars.
    auto render = [](const QString &pdf, QTemporaryDir &dir) {
        const QString png = dir.filePath("page");
        run("pdftoppm", {"-r", "50", "-png", "-singlefile", pdf, png});
        return QImage(png + ".png");
    };
    // Near a place across and down on the page (printer margins vary).
    auto at = [](const QImage &page, double a, double b) {
        // Measured on the whole sheet and not the printable area, so a position is only
        // approximate. The samples therefore aim at the middle of large areas.
        return page.pixelColor(int(page.width() * a / 1000), int(page.height() * b / 1000));
    };
    auto is_green = [](const QColor &c) { return c.green() > 180 && c.red() < 90 && c.blue() < 90; };
    QElapsedTimer clock;
    clock.start();
    QString found;
    QImage page;
    QStringList seen = before;
    while (found.isEmpty() && clock.elapsed() < 60000) {
        for (const QString &f : out.entryList({"*.pdf"}, QDir::Files)) {
            // A file without the title is not added to seen, so one that is still incomplete is
            // looked at again in the next round. Only files that could be rendered are marked,
            // which spares rendering other programs' pages twice.
            if (seen.contains(f) || !run("pdfinfo", {out.filePath(f)}).contains("Quorvex 220")) continue;
            QTemporaryDir dir;
            const QImage candidate = render(out.filePath(f), dir);
            if (candidate.isNull()) continue;  // still being written
            seen << f;
            if (is_green(at(candidate, across + 15, 180))) {
                found = out.filePath(f);
                page = candidate;
            }
        }
        if (found.isEmpty()) QThread::msleep(200);
    }
    ASSERT_FALSE(found.isEmpty()) << "no new page of this test in " << folder->toStdString();
    // The square is 30 wide, so this point is 30 beyond its right edge. It must not be green,
    // which rules out a page that is green all over.
    EXPECT_FALSE(is_green(at(page, across + 60, 180)));
    EXPECT_LT(at(page, 245, 721).lightness(), 60);
    EXPECT_GT(at(page, 625, 721).red(), 180);
    EXPECT_LT(at(page, 625, 721).green(), 80);
    EXPECT_EQ(at(page, 400, 721), Qt::white);
    QFile::remove(found);
}

// A default queue whose name is too long for "name,CUPS,name" in the
// 79-character entry still takes the report. The queues are cups-pdf ones
// that scripts/cups-pdf-queue makes, the default for this process only.
TEST_F(Printer, ReportGoesThroughADefaultQueueWithALongName) {
    unsetenv("QUORVEX_PRINTER");
    const std::optional<QString> folder = cups_pdf_folder();
    if (!folder) GTEST_SKIP() << "cups-pdf has no output folder set (scripts/cups-pdf-queue sets one)";
    // The entry repeats the name around ",CUPS,", so a name of n characters needs 2n + 6. The
    // first name has 44 and needs 94, while 36 is the longest that fits into 79.
    for (const std::string &name :
         {std::string("Office_Laser_Second_Floor_Room_204_Duplex_A4"), test_support::long_queue_name(72)}) {
        SCOPED_TRACE(name);
        setenv("LPDEST", name.c_str(), 1);
        const QString queue = QString::fromStdString(name);
        // A skip leaves the whole test, not just this round, so a missing first queue means that
        // the second name is not tried either.
        if (!run("lpstat", {"-v", queue}).contains("cups-pdf:"))
            GTEST_SKIP() << "no cups-pdf queue " << name << " (scripts/cups-pdf-queue makes it)";
        // Job numbers already on the queue are noted before printing, so that what remains after
        // the filter below was added during this test.
        const QList<int> before = test_support::queue_jobs(queue);

        const int32_t dc = print_open();
        ASSERT_NE(dc, 0);
        EXPECT_GT(get_print_width(dc), 1000);
        print_report_page(dc);
        print_close(dc);

        QList<int> jobs = test_support::queue_jobs(queue);  // this test's job, sent by print_close
        jobs.removeIf([&](int id) { return before.contains(id); });
        ASSERT_FALSE(jobs.isEmpty()) << "no job reached the queue";
        const QString pdf = test_support::wait_for_job_pdf(queue, jobs, *folder);
        ASSERT_FALSE(pdf.isEmpty()) << "no page of this test in " << folder->toStdString();
        // The line end in the pattern matters: without it, 10 or more pages would match as well.
        EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
        QFile::remove(pdf);
    }
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QGuiApplication)
