// Drawing into image contexts, checked pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "gdi/gdi.h"
#include "gdi/record.h"

namespace {

constexpr QRgb kBack = 0xFF102030;

// An image context over a background-filled image; deleted with the fixture.
struct Canvas {
    QImage image;
    gdi::HDC dc;
    Canvas(int w, int h) : image(w, h, QImage::Format_RGB32) {
        image.fill(kBack);
        dc = gdi::create_image_dc(&image);
    }
    ~Canvas() { gdi::DeleteDC(dc); }

    gdi::COLORREF at(int x, int y) const {
        const QRgb p = image.pixel(x, y);
        return gdi::rgb(qRed(p), qGreen(p), qBlue(p));
    }
    bool painted(int x, int y) const { return image.pixel(x, y) != kBack; }
    // One row as '#' for painted and '.' for untouched pixels.
    std::string row(int y, int x0, int x1) const {
        std::string s;
        for (int x = x0; x < x1; ++x) s += painted(x, y) ? '#' : '.';
        return s;
    }
    std::string column(int x, int y0, int y1) const {
        std::string s;
        for (int y = y0; y < y1; ++y) s += painted(x, y) ? '#' : '.';
        return s;
    }
    int count() const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += painted(x, y);
        return n;
    }
    void line(int x0, int y0, int x1, int y1) {
        gdi::MoveToEx(dc, x0, y0, nullptr);
        gdi::LineTo(dc, x1, y1);
    }
};

TEST(ImageLines, EndPointIsLeftOutAndOnePixelSegmentPaintsItsStart) {
    Canvas c(20, 10);
    c.line(2, 3, 8, 3);
    EXPECT_EQ(c.row(3, 0, 10), "..######..");
    c.line(5, 7, 5, 8);
    EXPECT_TRUE(c.painted(5, 7));
    EXPECT_FALSE(c.painted(5, 8));
    c.line(12, 1, 12, 1);  // zero length paints nothing
    EXPECT_EQ(c.count(), 7);
    EXPECT_EQ(c.at(2, 3), 0x000000u);  // a fresh context's pen is black
}

TEST(ImageLines, BresenhamPicksNearestPixelsAndContinuesFromTheCurrentPosition) {
    Canvas c(12, 6);
    gdi::MoveToEx(c.dc, 0, 0, nullptr);
    gdi::LineTo(c.dc, 10, 4);  // shallow line: y steps at the nearest rows
    EXPECT_EQ(c.row(0, 0, 11), "##.........");
    EXPECT_EQ(c.row(1, 0, 11), "..##.......");
    EXPECT_EQ(c.row(2, 0, 11), "....###....");
    EXPECT_EQ(c.row(3, 0, 11), ".......##..");
    EXPECT_EQ(c.row(4, 0, 11), ".........#.");
    gdi::LineTo(c.dc, 10, 0);  // from (10, 4): now the previous end is painted
    EXPECT_EQ(c.column(10, 0, 6), ".####.");
}

TEST(ImageLines, FarCoordinatesAreClippedNotWalked) {
    Canvas c(16, 8);
    c.line(-2000000000, 4, 2000000000, 4);
    EXPECT_EQ(c.row(4, 0, 16), std::string(16, '#'));
    c.line(3, -2000000000, 3, 2000000000);
    EXPECT_EQ(c.column(3, 0, 8), std::string(8, '#'));
    c.line(-100, -100, -10, -50);  // entirely outside
    EXPECT_EQ(c.count(), 16 + 7);
}

struct StyleCase {
    int32_t style;
    const char *pattern;  // 30 pixels from the line's start
    const char *name;
};

class PenStyles : public testing::TestWithParam<StyleCase> {};

TEST_P(PenStyles, OnePixelStyledLinesFollowTheirPattern) {
    Canvas c(40, 4);
    const gdi::HPEN pen = gdi::CreatePen(GetParam().style, 1, 0x00FF00);
    const gdi::HGDIOBJ old = gdi::SelectObject(c.dc, pen);
    c.line(0, 1, 30, 1);
    EXPECT_EQ(c.row(1, 0, 30), GetParam().pattern);
    EXPECT_EQ(c.at(0, 1), 0x00FF00u);
    gdi::SelectObject(c.dc, old);
    EXPECT_EQ(gdi::DeleteObject(pen), 1);
}

INSTANTIATE_TEST_SUITE_P(
    All, PenStyles,
    testing::Values(StyleCase{gdi::PS_SOLID, "##############################", "Solid"},
                    StyleCase{gdi::PS_DOT, "###...###...###...###...###...", "Dot"},
                    StyleCase{gdi::PS_DASHDOT, "#########......###......######", "DashDot"},
                    StyleCase{gdi::PS_DASHDOTDOT, "#########...###...###...######", "DashDotDot"}),
    [](const testing::TestParamInfo<StyleCase> &info) { return std::string(info.param.name); });

TEST(ImageLines, StyledPenWiderThanOnePixelDrawsSolidTwoRows) {
    Canvas c(40, 10);
    const gdi::HPEN pen = gdi::CreatePen(gdi::PS_DOT, 2, 0x646464);
    gdi::SelectObject(c.dc, pen);
    c.line(5, 5, 35, 5);
    for (int x = 6; x < 34; ++x) {
        ASSERT_EQ(c.column(x, 2, 8), "..##..") << "column " << x;
        ASSERT_EQ(c.at(x, 5), 0x646464u);
    }
    c.line(20, 0, 20, 10);  // vertical: two columns
    EXPECT_EQ(c.row(2, 17, 23), "..##..");
}

TEST(ImageRegions, FillInteriorByAlternateRuleAndWindingRule) {
    // A square: exactly its 4 x 4 interior pixels.
    Canvas sq(10, 10);
    const gdi::POINT square[4] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    const gdi::HRGN r = gdi::CreatePolygonRgn(square, 4, gdi::ALTERNATE);
    const gdi::HBRUSH b = gdi::CreateSolidBrush(0x0000FF);
    EXPECT_EQ(gdi::FillRgn(sq.dc, r, b), 1);
    EXPECT_EQ(sq.count(), 16);
    EXPECT_EQ(sq.row(2, 0, 10), "..####....");
    EXPECT_EQ(sq.row(6, 0, 10), "..........");
    EXPECT_EQ(sq.at(3, 3), 0x0000FFu);

    // A five-pointed star: its centre lies inside twice, so only the winding rule fills it.
    const gdi::POINT star[5] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
    for (int32_t mode : {gdi::ALTERNATE, gdi::WINDING}) {
        Canvas c(40, 40);
        const gdi::HRGN s = gdi::CreatePolygonRgn(star, 5, mode);
        gdi::FillRgn(c.dc, s, b);
        EXPECT_TRUE(c.painted(20, 8));   // a point of the star
        EXPECT_EQ(c.painted(20, 22), mode == gdi::WINDING);
        gdi::DeleteObject(s);
    }
    gdi::DeleteObject(r);
    gdi::DeleteObject(b);
}

TEST(ImageRectangle, PenOutlineBrushInsideRightAndBottomLeftOut) {
    Canvas c(12, 10);
    EXPECT_EQ(gdi::Rectangle(c.dc, 2, 1, 8, 6), 1);  // default pen and brush
    EXPECT_EQ(c.row(1, 0, 10), "..######..");
    EXPECT_EQ(c.row(5, 0, 10), "..######..");
    EXPECT_EQ(c.row(6, 0, 10), "..........");
    EXPECT_EQ(c.column(7, 0, 8), ".#####..");
    EXPECT_EQ(c.column(8, 0, 8), "........");
    EXPECT_EQ(c.at(2, 1), 0x000000u);
    EXPECT_EQ(c.at(3, 2), 0xFFFFFFu);  // white default brush
    EXPECT_EQ(c.at(6, 4), 0xFFFFFFu);

    const gdi::HBRUSH red = gdi::CreateSolidBrush(0x0000FF);
    const gdi::HGDIOBJ old = gdi::SelectObject(c.dc, red);
    gdi::Rectangle(c.dc, 8, 6, 2, 1);  // corners in either order
    EXPECT_EQ(c.at(4, 3), 0x0000FFu);
    gdi::SelectObject(c.dc, old);
    gdi::DeleteObject(red);
}

// A rectangle beside the image paints nothing (and writes nowhere); one over
// its edge paints the part inside.
TEST(ImageRectangle, OutsideTheImagePaintsOnlyWhatLiesInside) {
    struct Case {
        int l, t, r, b;
        int painted;
    };
    const Case cases[]{
        {30, 2, 50, 8, 0},     // right of the image, rows inside
        {2, 20, 8, 40, 0},     // below it, columns inside
        {-40, -30, -5, -2, 0}, // left of and above it
        {30, 20, 50, 40, 0},   // beyond its corner
        {8, 2, 30, 6, 4 * 4},  // over the right edge: columns 8..11, rows 2..5
    };
    for (const Case& k : cases) {
        Canvas c(12, 10);
        EXPECT_EQ(gdi::Rectangle(c.dc, k.l, k.t, k.r, k.b), 1);
        EXPECT_EQ(c.count(), k.painted) << k.l << "," << k.t << " " << k.r << "," << k.b;
    }
}

TEST(ImageArcs, CounterClockwiseFromStartRadialToEndRadial) {
    const gdi::HBRUSH red = gdi::CreateSolidBrush(0x0000FF);
    // Pie from the right (3 o'clock) to the top: the upper-right quarter.
    {
        Canvas c(41, 41);
        gdi::SelectObject(c.dc, red);
        EXPECT_EQ(gdi::Pie(c.dc, 0, 0, 41, 41, 40, 20, 20, 0), 1);
        EXPECT_EQ(c.at(28, 12), 0x0000FFu);
        EXPECT_FALSE(c.painted(12, 12));
        EXPECT_FALSE(c.painted(28, 28));
        EXPECT_FALSE(c.painted(12, 28));
    }
    // Top to right goes the long way round: three quarters.
    {
        Canvas c(41, 41);
        gdi::SelectObject(c.dc, red);
        gdi::Pie(c.dc, 0, 0, 41, 41, 20, 0, 40, 20);
        EXPECT_FALSE(c.painted(28, 12));
        EXPECT_EQ(c.at(12, 12), 0x0000FFu);
        EXPECT_EQ(c.at(28, 28), 0x0000FFu);
    }
    // Equal radials: the whole ellipse, inside its box.
    {
        Canvas c(41, 31);
        gdi::SelectObject(c.dc, red);
        gdi::Chord(c.dc, 5, 5, 36, 26, 0, 0, 0, 0);
        EXPECT_EQ(c.at(20, 15), 0x0000FFu);
        EXPECT_EQ(c.at(20, 5), 0x000000u);   // outline on the box's top row
        EXPECT_FALSE(c.painted(20, 4));
        EXPECT_FALSE(c.painted(36, 15));     // right edge of the box left out
        EXPECT_FALSE(c.painted(6, 6));       // the box's corner lies outside the ellipse
    }
    // Chord from the upper right to the lower left: the upper-left half.
    {
        Canvas c(41, 41);
        gdi::SelectObject(c.dc, red);
        gdi::Chord(c.dc, 0, 0, 41, 41, 41, 0, 0, 41);
        EXPECT_EQ(c.at(12, 12), 0x0000FFu);
        EXPECT_EQ(c.at(5, 20), 0x0000FFu);
        EXPECT_FALSE(c.painted(28, 28));
        EXPECT_FALSE(c.painted(35, 20));
    }
    // Arc from the right to the left: only the upper half, no fill.
    {
        Canvas c(41, 41);
        gdi::Arc(c.dc, 0, 0, 41, 41, 40, 20, 0, 20);
        EXPECT_TRUE(c.painted(20, 0));
        EXPECT_FALSE(c.painted(20, 40));
        EXPECT_FALSE(c.painted(20, 20));
    }
    gdi::DeleteObject(red);
}

TEST(ImageFormats, OtherFormatsAreConvertedAndAFormatChangedBehindTheContextIsNotWrittenPast) {
    QImage indexed(8, 8, QImage::Format_Grayscale8);
    indexed.fill(0);
    const gdi::HDC dc = gdi::create_image_dc(&indexed);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(indexed.format(), QImage::Format_RGB32);
    gdi::MoveToEx(dc, 0, 0, nullptr);
    EXPECT_EQ(gdi::LineTo(dc, 8, 8), 1);
    EXPECT_EQ(indexed.pixel(3, 3), 0xFF000000u);

    // The owner swaps in an image of narrower pixels: drawing writes nothing into it.
    indexed = QImage(8, 8, QImage::Format_Grayscale8);
    indexed.fill(200);
    gdi::MoveToEx(dc, 0, 7, nullptr);
    gdi::LineTo(dc, 8, 7);
    gdi::Rectangle(dc, 0, 0, 8, 8);
    EXPECT_EQ(qGray(indexed.pixel(7, 7)), 200);
    gdi::DeleteDC(dc);
}

}  // namespace
