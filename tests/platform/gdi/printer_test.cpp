// Printer contexts: the default printer entry, PDF print jobs rendered back
// to pixels, and jobs that cannot start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/qt_main.h"
#include "support/print_queue.h"
#include "gdi/gdi.h"
#include "gdi/record.h"

namespace {

using test_support::run;

// Reads the printer entry and checks that the returned length excludes the terminator. The '#'
// filling makes a wrong length or a misplaced terminator visible. size may be smaller than the
// real buffer to test the limit, but must not exceed its 128 bytes.
std::string profile(const char *fallback = ",,,", uint32_t size = 80) {
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    const uint32_t n = gdi::GetProfileStringA("windows", "device", fallback, buffer, size);
    EXPECT_EQ(n, std::strlen(buffer));
    return buffer;
}


// Renders the first page of a PDF at the given resolution.
QImage render(const QString &pdf, int dpi) {
    // The directory and the PNG in it vanish on return, so the image is loaded before that. If
    // rendering fails the result is a null image, which the caller has to check.
    QTemporaryDir dir;
    const QString base = dir.filePath("page");
    run("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, base});
    return QImage(base + ".png");
}

class PrinterEnv : public testing::Test {
protected:
    void SetUp() override {
        for (const char *name : {"QUORVEX_PRINTER", "LPDEST"}) {
            const char *old = std::getenv(name);
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        }
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        const char *names[] = {"QUORVEX_PRINTER", "LPDEST"};
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
            else unsetenv(names[i]);
        }
    }
    std::string path(const char *name) const { return dir_.filePath(name).toStdString(); }
    QTemporaryDir dir_;
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(PrinterEnv, ProfileEntryComesFromTheSettingElseTheCupsDefault) {
    setenv("QUORVEX_PRINTER", "Report,PDF,report.pdf", 1);
    EXPECT_EQ(profile(), "Report,PDF,report.pdf");
    // Another key in the same section must answer its fallback even while the printer setting is
    // present.
    char other[16];
    gdi::GetProfileStringA("windows", "spooler", "none", other, sizeof other);
    EXPECT_STREQ(other, "none");

    // An empty setting counts as no setting. The expected value depends on the machine: a default
    // printer called Office gives "Office,CUPS,Office", and none gives ",,,".
    for (const char *unset : {static_cast<const char *>(nullptr), ""}) {
        if (unset) setenv("QUORVEX_PRINTER", unset, 1);
        else unsetenv("QUORVEX_PRINTER");
        const std::string name = QPrinterInfo::defaultPrinterName().toStdString();
        EXPECT_EQ(profile(), name.empty() ? ",,," : name + ",CUPS," + name);
    }
}

// An entry is never cut to the buffer, which could name another file: one
// too long for it answers the fallback, no printer, said once on stderr.
TEST_F(PrinterEnv, ProfileEntryTooLongForTheBufferIsRefusedNotCut) {
    const std::string head = "Report,PDF,/tmp/";
    // The head has 16 characters, so 59 letters and ".pdf" make 79, which with the terminator
    // exactly fill the default size of 80. One letter more no longer fits.
    const std::string fits = head + std::string(79 - head.size() - 4, 'a') + ".pdf";  // 79 characters
    const std::string too_long = head + std::string(80 - head.size() - 4, 'b') + ".pdf";  // 80
    setenv("QUORVEX_PRINTER", fits.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(profile(), fits);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setenv("QUORVEX_PRINTER", too_long.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(profile(), ",,,");
    // A second refusal of the same setting, now with a smaller buffer. The exact match on stderr
    // below shows that it adds no line.
    EXPECT_EQ(profile(",,,", 8), ",,,");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "quorvex: QUORVEX_PRINTER is longer than 79 characters; not used, no printer\n");

    // A smaller buffer has a smaller limit.
    setenv("QUORVEX_PRINTER", "Report,PDF,report.pdf", 1);
    testing::internal::CaptureStderr();
    // The entry has 21 characters and 8 bytes hold only 7. This different value is reported
    // although another one already was.
    EXPECT_EQ(profile("none", 8), "none");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than 7 characters"), std::string::npos);
}

// The default CUPS printer is the process's own through LPDEST: the queues
// are those that scripts/cups-pdf-queue makes beside the system default.
// Its whole name stays in the device field, with a short port where
// "name,CUPS,name" is too long; a name that the field cannot hold is refused.
TEST_F(PrinterEnv, DefaultCupsPrinterKeepsItsWholeNameInTheEntry) {
    unsetenv("QUORVEX_PRINTER");
    const std::string too_long = "its name is longer than the 72 characters that fit the printer entry";
    struct Case {
        std::string name;
        std::string refused;  // the reason, "" where it prints
    } cases[] = {
        {"Office_Laser_Second_Floor_Room_204_Duplex_A4", ""},
        {test_support::long_queue_name(72), ""},  // with ",CUPS,-" the 79 characters the buffer holds
        {test_support::long_queue_name(73), too_long},
        {test_support::long_queue_name(127), too_long},  // the longest name CUPS takes
        {"Quorvex,Comma", "its name has a comma, which the printer entry cannot hold"},
    };
    for (const Case &c : cases) {
        setenv("LPDEST", c.name.c_str(), 1);
        if (QPrinterInfo::defaultPrinterName().toStdString() != c.name)
            GTEST_SKIP() << "no CUPS queue " << c.name << " (scripts/cups-pdf-queue makes it)";
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setenv("LPDEST", c.name.c_str(), 1);
        testing::internal::CaptureStderr();
        const std::string entry = profile();
        EXPECT_EQ(profile(), entry);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.refused.empty()) {
            const std::string port = c.name.size() * 2 + 6 <= 79 ? c.name : "-";
            EXPECT_EQ(entry, c.name + ",CUPS," + port);
            EXPECT_EQ(said, "");
            const gdi::HDC dc = gdi::CreateDCA("CUPS", c.name.c_str(), port.c_str(), nullptr);
            EXPECT_NE(dc, 0);
            gdi::DeleteDC(dc);
        } else {
            EXPECT_EQ(entry, ",,,");
            EXPECT_EQ(said, "quorvex: the default CUPS printer \"" + c.name + "\": " + c.refused + "; nothing printed\n");
        }
    }
}

// A print the way the report makes one: the entry split into device, driver
// and port, then a context, a document with one page, and its end.
bool print_entry(const std::string &entry) {
    const QStringList f = QString::fromStdString(entry).split(',', Qt::SkipEmptyParts);
    if (f.size() < 3) return false;
    const gdi::HDC dc = gdi::CreateDCA(f[1].toLocal8Bit().constData(), f[0].toLocal8Bit().constData(),
                                     f[2].toLocal8Bit().constData(), nullptr);
    if (!dc) return false;
    const gdi::DOCINFOA info{sizeof(gdi::DOCINFOA), " Quorvex 220 ", nullptr, nullptr, 0};
    bool done = false;
    if (gdi::StartDocA(dc, &info) > 0) {
        gdi::StartPage(dc);
        gdi::Rectangle(dc, 100, 100, 2000, 2000);
        gdi::TextOutA(dc, 200, 200, "Page", 4);
        gdi::EndPage(dc);
        done = gdi::EndDoc(dc) == 1;
    }
    gdi::DeleteDC(dc);
    return done;
}

// An entry that cannot print says so on stderr, with the entry and the
// reason, once however often it is tried, and nothing else is said (no Qt
// warning). A write that fails only at the end is seen too.
TEST_F(PrinterEnv, UnusableEntriesAreSaidOnceWithTheReason) {
    const std::string dir = dir_.path().toStdString();
    const std::string queue = "No_Such_Queue_" + std::to_string(QCoreApplication::applicationPid());
    struct Case {
        std::string entry;
        std::string reason;  // "" where it prints
    } cases[] = {
        {"Report,PDF", "no file named for the PDF"},
        {"Report,PDF,", "no file named for the PDF"},
        {"Laser,CUPS", "it needs a device, a driver and a port, separated by commas"},
        {"Report,PDF," + dir + "/no/such/r.pdf", "cannot write the PDF " + dir + "/no/such/r.pdf: the folder " + dir +
                                                    "/no/such does not exist"},
        {"Report,PDF," + dir, "cannot write the PDF " + dir + ": it is a folder"},
        {"Report,PDF,/dev/full", "writing the PDF /dev/full failed: No space left on device"},
        {queue + ",CUPS," + queue, "no CUPS printer is named \"" + queue + "\""},
        {"Report,PDF," + dir + "/fine.pdf", ""},
    };
    const std::size_t dcs = gdi::live_dc_count();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        setenv("QUORVEX_PRINTER", c.entry.c_str(), 1);
        testing::internal::CaptureStderr();
        for (int time = 0; time < 2; ++time) EXPECT_EQ(print_entry(profile()), c.reason.empty());
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.reason.empty()) {
            EXPECT_EQ(said, "");
            EXPECT_TRUE(run("pdfinfo", {QString::fromStdString(dir + "/fine.pdf")}).contains("Pages:"));
        } else {
            EXPECT_EQ(said, "quorvex: QUORVEX_PRINTER=\"" + c.entry + "\": " + c.reason + "; nothing printed\n");
        }
    }
    EXPECT_EQ(gdi::live_dc_count(), dcs);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"fine.pdf"});
    EXPECT_TRUE(QFileInfo("/dev/full").exists());  // a device is never removed as a broken PDF
}

TEST_F(PrinterEnv, PdfJobPrintsPagesAtDevicePixels) {
    const std::string file = path("job.pdf");
    const gdi::HDC dc = gdi::CreateDCA("PDF", "Report", file.c_str(), nullptr);
    ASSERT_NE(dc, 0);
    // A4 less 5 mm on every side, at 1200 pixels an inch (Qt rounds A4 to whole points).
    EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::LOGPIXELSX), 1200);
    // 210 mm less two margins is 200 mm, or about 9449 pixels. A4 rounded to 595 points is about
    // 9917 pixels wide instead of 9921, a difference the tolerance of 10 absorbs.
    EXPECT_NEAR(gdi::GetDeviceCaps(dc, gdi::HORZRES), 200 / 25.4 * 1200, 10);
    EXPECT_NEAR(gdi::GetDeviceCaps(dc, gdi::VERTRES), 287 / 25.4 * 1200, 10);

    const gdi::DOCINFOA info{sizeof(gdi::DOCINFOA), " Quorvex 220 ", nullptr, nullptr, 0};
    ASSERT_GT(gdi::StartDocA(dc, &info), 0);
    EXPECT_EQ(gdi::StartDocA(dc, &info), 0);  // one document at a time
    EXPECT_EQ(gdi::StartPage(dc), 1);
    // One inch to three inches across, two to four down, from the printable corner.
    const gdi::HBRUSH red = gdi::CreateSolidBrush(0x0000FF);
    const gdi::HGDIOBJ own = gdi::SelectObject(dc, red);
    EXPECT_EQ(gdi::Rectangle(dc, 1200, 2400, 3600, 4800), 1);
    gdi::SelectObject(dc, own);
    // Deleted while the page is still open: the rectangle already drawn must not depend on the
    // brush any longer.
    gdi::DeleteObject(red);
    const gdi::HFONT f = gdi::CreateFontA(240, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 2, 0, "Arial");
    gdi::SelectObject(dc, f);
    EXPECT_EQ(gdi::TextOutA(dc, 1200, 6000, "Printed line", 12), 1);
    gdi::SelectObject(dc, own);
    EXPECT_EQ(gdi::EndPage(dc), 1);
    // No page is open now, so a second EndPage is refused, yet the document stays open for another
    // StartPage.
    EXPECT_EQ(gdi::EndPage(dc), 0);
    EXPECT_EQ(gdi::StartPage(dc), 1);
    EXPECT_EQ(gdi::TextOutA(dc, 0, 0, "Second", 6), 1);
    EXPECT_EQ(gdi::EndPage(dc), 1);
    EXPECT_EQ(gdi::EndDoc(dc), 1);
    EXPECT_EQ(gdi::DeleteDC(dc), 1);
    // The font is still selected when the context ends, and a selected object refuses deletion, so
    // this comes after DeleteDC.
    gdi::DeleteObject(f);

    const QString pdf = QString::fromStdString(file);
    // The file is read only after EndDoc, which completes it.
    EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2")));
    EXPECT_TRUE(run("pdftotext", {"-f", "1", "-l", "1", pdf, "-"}).contains("Printed line"));
    const QImage page = render(pdf, 50);
    ASSERT_FALSE(page.isNull());
    const double margin = 5 / 25.4 * 50;  // the printable corner, in rendered pixels
    // Takes inches from the printable corner, as the drawing above does, and finds the rendered
    // pixel. For (2, 3) the margin of 9.84 pixels gives 109.84 and 159.84, cut to pixel (109,
    // 159).
    auto at = [&](double x_in, double y_in) {
        return page.pixel(static_cast<int>(margin + x_in * 50), static_cast<int>(margin + y_in * 50));
    };
    EXPECT_EQ(qRed(at(2, 3)), 255);
    EXPECT_LT(qGreen(at(2, 3)), 40);
    // The four white probes lie 0.1 inch, or 5 rendered pixels, beyond each side of the rectangle.
    // That clears the outline and smoothed edges but still catches a wrong scale or offset.
    EXPECT_EQ(at(0.9, 3), 0xFFFFFFFFu);
    EXPECT_EQ(at(3.1, 3), 0xFFFFFFFFu);
    EXPECT_EQ(at(2, 1.9), 0xFFFFFFFFu);
    EXPECT_EQ(at(2, 4.1), 0xFFFFFFFFu);
}

TEST_F(PrinterEnv, JobsThatCannotStartLeaveNothingOpen) {
    const std::size_t dcs = gdi::live_dc_count();
    const gdi::DOCINFOA info{sizeof(gdi::DOCINFOA), "x", nullptr, nullptr, 0};

    const std::string unwritable = path("no/such/folder/r.pdf");
    // Creating the context succeeds even though the folder does not exist; the path fails only at
    // StartDocA. The context must still be deleted by the caller.
    const gdi::HDC dc = gdi::CreateDCA("PDF", "Report", unwritable.c_str(), nullptr);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(gdi::StartDocA(dc, &info), 0);
    EXPECT_EQ(gdi::StartPage(dc), 0);
    EXPECT_EQ(gdi::LineTo(dc, 5, 5), 0);  // nothing to draw on
    EXPECT_EQ(gdi::DeleteDC(dc), 1);

    // These four fail at creation: an unknown queue, an empty output path, an empty driver and a
    // null device. They return no handle to delete, so a context left behind would show in the
    // final count.
    EXPECT_EQ(gdi::CreateDCA("CUPS", "no-such-printer-here", "no-such-printer-here", nullptr), 0);
    EXPECT_EQ(gdi::CreateDCA("PDF", "Report", "", nullptr), 0);
    EXPECT_EQ(gdi::CreateDCA("", "Report", "r.pdf", nullptr), 0);
    EXPECT_EQ(gdi::CreateDCA("PDF", nullptr, "r.pdf", nullptr), 0);

    // A job given up without EndDoc leaves no half-written file.
    const std::string aborted = path("aborted.pdf");
    const gdi::HDC open = gdi::CreateDCA("PDF", "Report", aborted.c_str(), nullptr);
    ASSERT_GT(gdi::StartDocA(open, &info), 0);
    gdi::StartPage(open);
    gdi::Rectangle(open, 0, 0, 100, 100);
    // Both the page and the document are still open here; DeleteDC must succeed and discard the
    // job.
    EXPECT_EQ(gdi::DeleteDC(open), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(aborted)));
    EXPECT_EQ(gdi::live_dc_count(), dcs);
}

}  // namespace

// Qt needs a QGuiApplication for fonts and text, so a QCoreApplication would not be enough for
// these tests.
QUORVEX_QT_TEST_MAIN(QGuiApplication)
