// Fonts by full face name, text extents and text output on image contexts.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

#include <cstring>

#include "support/qt_main.h"
#include "gdi/gdi.h"

namespace {

// The alpha byte must be 0xFF: pixel() on a Format_RGB32 image returns opaque values, so a
// background without it would never compare equal. The colour is neither black nor white, so
// glyphs and their background both count as changes.
constexpr QRgb kBack = 0xFF102030;

// Italic stays 0 and the weight defaults to FW_NORMAL, so a bold or slanted result can come only
// from the words in the face name.
gdi::HFONT font(int32_t height, const char *face, int32_t weight = gdi::FW_NORMAL) {
    return gdi::CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, gdi::ANSI_CHARSET, gdi::OUT_DEFAULT_PRECIS,
                            gdi::CLIP_DEFAULT_PRECIS, gdi::PROOF_QUALITY, gdi::DEFAULT_PITCH, face);
}

// The context draws into the image through a pointer, so image is declared before dc and the
// destructor deletes the context while the image still exists.
struct Canvas {
    QImage image{400, 120, QImage::Format_RGB32};
    gdi::HDC dc;
    Canvas() {
        image.fill(kBack);
        dc = gdi::create_image_dc(&image);
    }
    ~Canvas() { gdi::DeleteDC(dc); }
    gdi::SIZE extent(const char *text) {
        gdi::SIZE s{-1, -1};
        EXPECT_EQ(gdi::GetTextExtentPoint32A(dc, text, static_cast<int32_t>(std::strlen(text)), &s), 1);
        return s;
    }
    QRect changed() const {
        QRect r;
        // Joins a 1x1 rectangle for each differing pixel into one bounding box; with no difference
        // the result stays null.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kBack) r |= QRect(x, y, 1, 1);
        return r;
    }
};

// Width of a text in a family at the pixel size that gives the cell height.
int reference_width(const QString &family, bool bold, bool italic, int cell, const QString &text) {
    QFont f(family);
    f.setBold(bold);
    f.setItalic(italic);
    // The width is compared exactly, so kerning and hinting, which can shift advances, are off.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPixelSize(1000);
    // Measuring at 1000 pixels keeps rounding small. If the height there were 1150, per_em would
    // be 1.15 and a cell of 60 would give 60 / 1.15 = 52.17, set as 52 pixels.
    const double per_em = QFontMetricsF(f).height() / 1000.0;
    f.setPixelSize(static_cast<int>(std::lround(cell / per_em)));
    return QFontMetrics(f).horizontalAdvance(text);
}

TEST(Fonts, FullFaceNamesMapToFamilyWeightAndSlant) {
    struct Case {
        const char *face;
        const char *family;
        bool bold, italic;
    } cases[] = {
        {"Arial Bold Italic", "Liberation Sans", true, true},
        {"Arial", "Liberation Sans", false, false},
        {"Times New Roman Bold Italic", "Liberation Serif", true, true},
        {"Times New Roman Italic", "Liberation Serif", false, true},
        {"Liberation Mono Bold", "Liberation Mono", true, false},
    };
    const char *text = "TEST REPORT 220";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.face);
        Canvas canvas;
        const gdi::HFONT f = font(60, c.face);
        // The previous font is kept to be selected again before DeleteObject, since a GDI font
        // must not be deleted while a context has it selected.
        const gdi::HGDIOBJ own = gdi::SelectObject(canvas.dc, f);
        const gdi::SIZE s = canvas.extent(text);
        EXPECT_NEAR(s.cy, 60, 1);  // a positive height is the cell height
        EXPECT_EQ(s.cx, reference_width(c.family, c.bold, c.italic, 60, text));
        gdi::SelectObject(canvas.dc, own);
        gdi::DeleteObject(f);
    }
}

TEST(Fonts, NegativeHeightIsTheCharacterHeightAndUnknownFacesStillDraw) {
    Canvas canvas;
    const gdi::HFONT em = font(-60, "Arial");
    const gdi::HGDIOBJ own = gdi::SelectObject(canvas.dc, em);
    // A positive 60 may give a cell of 59 to 61, so a limit of 62 tells the two meanings of height
    // apart.
    EXPECT_GT(canvas.extent("Hg").cy, 62);  // the cell is taller than the em

    const gdi::HFONT unknown = font(40, "Qwertyuiop Sans Bold");
    gdi::SelectObject(canvas.dc, unknown);
    const gdi::SIZE s = canvas.extent("Quorvex");
    EXPECT_GT(s.cx, 40);
    EXPECT_EQ(gdi::TextOutA(canvas.dc, 10, 10, "Quorvex", 7), 1);
    EXPECT_FALSE(canvas.changed().isNull());
    gdi::SelectObject(canvas.dc, own);
    gdi::DeleteObject(em);
    gdi::DeleteObject(unknown);
}

TEST(Text, DrawnFromTopLeftBlackOnOpaqueWhite) {
    Canvas canvas;
    const gdi::HFONT f = font(40, "Arial");
    const gdi::HGDIOBJ own = gdi::SelectObject(canvas.dc, f);
    const gdi::SIZE s = canvas.extent("CH1 :");
    ASSERT_EQ(gdi::TextOutA(canvas.dc, 30, 20, "CH1 :", 5), 1);
    // The opaque background fills exactly the text's cell.
    EXPECT_EQ(canvas.changed(), QRect(30, 20, s.cx, s.cy));
    EXPECT_EQ(canvas.image.pixel(30, 20), 0xFFFFFFFFu);
    bool black = false;
    for (int y = 20; y < 20 + s.cy; ++y)
        for (int x = 30; x < 30 + s.cx; ++x) black = black || canvas.image.pixel(x, y) == 0xFF000000u;
    EXPECT_TRUE(black);
    gdi::SelectObject(canvas.dc, own);
    gdi::DeleteObject(f);
}

TEST(Text, DefaultFontOfAFreshContextWritesLatin1) {
    Canvas canvas;
    const gdi::SIZE plain = canvas.extent("a");
    EXPECT_GT(plain.cy, 8);
    const char degree[] = "\xB0";  // Latin-1 degree sign
    const gdi::SIZE s = canvas.extent(degree);
    EXPECT_GT(s.cx, 0);
    // An empty text succeeds and a negative count fails, and neither may touch a pixel, as the
    // last check confirms.
    EXPECT_EQ(gdi::TextOutA(canvas.dc, 0, 0, "", 0), 1);
    EXPECT_EQ(gdi::TextOutA(canvas.dc, 0, 0, "x", -1), 0);
    EXPECT_TRUE(canvas.changed().isNull());
}

}  // namespace

QUORVEX_QT_TEST_MAIN(QGuiApplication)
