// Grid, overlay, trace and X-Y drawing, held against the screen example
// (600 x 400, margins 45, 25, 35, 45) through recorded calls and pixels.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "brenlik.h"
#include "gdi/gdi.h"
#include "gdi/record.h"

namespace {

// Width, height, then the left, right, top and bottom margins and the sampling divisor. The plot
// is 600 - 45 - 25 = 530 wide and 400 - 35 - 45 = 320 high: x from 45 to 575, y from 35 to 355.
constexpr graph_area kScreen{600, 400, 45, 25, 35, 45, 0};
constexpr QRgb kBlack = 0xFF000000;

std::string mv(int x, int y) { return "MoveToEx(" + std::to_string(x) + "," + std::to_string(y) + ")"; }
std::string ln(int x, int y) { return "LineTo(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Keeps the calls in recorded order. A call is added once per matching name, so a routine listed
// twice would appear twice.
std::vector<gdi::Call> only(const std::vector<gdi::Call> &calls, std::initializer_list<const char *> routines) {
    std::vector<gdi::Call> out;
    for (const gdi::Call &c : calls)
        for (const char *r : routines)
            if (c.routine == r) out.push_back(c);
    return out;
}

std::vector<std::string> described(const std::vector<gdi::Call> &calls) {
    std::vector<std::string> out;
    for (const gdi::Call &c : calls) out.push_back(gdi::describe(c));
    return out;
}

std::vector<std::string> moves_and_lines(const gdi::Recorder &rec) {
    return described(only(rec.calls(), {"MoveToEx", "LineTo"}));
}

std::vector<std::string> routines(const gdi::Recorder &rec) {
    std::vector<std::string> out;
    for (const gdi::Call &c : rec.calls())
        if (c.routine != "MoveToEx" && c.routine != "LineTo") out.push_back(c.routine);
    return out;
}

// A screen-sized image context; checks that every call leaves no object behind
// and the context's own pen selected.
class Screen : public testing::Test {
protected:
    void SetUp() override {
        image_.fill(kBlack);
        dc_ = gdi::create_image_dc(&image_);
        // Counted once the context exists, so TearDown compares only what the test body's drawing
        // left behind.
        objects_ = gdi::live_object_count();
    }
    void TearDown() override {
        EXPECT_EQ(gdi::live_object_count(), objects_);
        gdi::Recorder probe;
        // The move paints nothing. It makes the recorder note the pen and brush selected at that
        // moment, which must again be the black pen of width 1 and the white brush.
        gdi::MoveToEx(dc_, 0, 0, nullptr);
        EXPECT_EQ(probe.calls().at(0).pen.width, 1);
        EXPECT_EQ(probe.calls().at(0).pen.colour, 0u);
        EXPECT_EQ(probe.calls().at(0).brush.colour, 0xFFFFFFu);
        gdi::DeleteDC(dc_);
    }
    QRgb px(int x, int y) const { return image_.pixel(x, y) | 0xFF000000u; }

    // The context draws into this image, so the image has to outlive it; TearDown deletes the
    // context before the fixture's members are destroyed.
    QImage image_{600, 400, QImage::Format_RGB32};
    gdi::HDC dc_ = 0;
    std::size_t objects_ = 0;
    card_setting lines_{};  // dot_mode 0
};

TEST_F(Screen, GridLinesAndTicksOfTheScreenExample) {
    gdi::Recorder rec;
    ASSERT_EQ(graph_gride(dc_, &kScreen), 1);

    std::vector<std::string> want;
    // Nine horizontals 320 / 8 = 40 apart, then eleven verticals 530 / 10 = 53 apart, both counts
    // including the plot's edges.
    for (int i = 0; i <= 8; ++i) want.insert(want.end(), {mv(45, 35 + 40 * i), ln(575, 35 + 40 * i)});
    for (int i = 0; i <= 10; ++i) want.insert(want.end(), {mv(45 + 53 * i, 35), ln(45 + 53 * i, 355)});
    // Ticks reach five pixels either side of the centre column x = 310, every 320 / 40 = 8 rows.
    // The last is at 35 + 312 = 347; the bottom edge gets none.
    for (int i = 0; i <= 39; ++i) want.insert(want.end(), {mv(305, 35 + 8 * i), ln(315, 35 + 8 * i)});
    // The spacing is 10.6 pixels, so the multiplication comes before the truncating division: tick
    // 49 lands at 45 + 5194 / 10 = 564, where a step cut to 10 would give 535.
    for (int i = 0; i <= 49; ++i) want.insert(want.end(), {mv(45 + 106 * i / 10, 191), ln(45 + 106 * i / 10, 199)});
    EXPECT_EQ(moves_and_lines(rec), want);
    EXPECT_EQ(want[want.size() - 2], mv(564, 191));

    const std::vector<gdi::Call> lines = only(rec.calls(), {"LineTo"});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first 9 + 11 = 20 lines are the dotted grid; the 90 after them are the solid ticks.
        ASSERT_EQ(lines[i].pen.style, i < 20 ? gdi::PS_DOT : gdi::PS_SOLID) << i;
        ASSERT_EQ(lines[i].pen.width, 1);
        ASSERT_EQ(lines[i].pen.colour, 0x646464u);
    }
    // Two rounds, one per pen: create, select, select the previous pen back, delete. The restoring
    // comes first because a pen should not be deleted while a context still has it selected.
    EXPECT_EQ(routines(rec), (std::vector<std::string>{"CreatePen", "SelectObject", "SelectObject", "DeleteObject",
                                                        "CreatePen", "SelectObject", "SelectObject", "DeleteObject"}));
}

// A filled triangle with its tip in points[0]. Colours are COLORREF values, 0x00BBGGRR, so
// 0xFFFF00 is cyan and 0xFF0000 is blue.
struct Marker {
    std::vector<gdi::POINT> points;
    gdi::COLORREF colour;
};

std::vector<Marker> markers(const gdi::Recorder &rec) {
    std::vector<Marker> out;
    for (const gdi::Call &c : only(rec.calls(), {"FillRgn"})) out.push_back({c.points, c.brush.colour});
    return out;
}

TEST_F(Screen, OverlayCrossAndMarkersOnScreenAndPrinter) {
    // Positions 128 and 64 put the level tips at 35 + 128 * 320 / 256 = 195 and 35 + 64 * 320 /
    // 256 = 115, and pre-trigger 2 puts the vertical at mid-plot, x = 310. The first routine's
    // markers reach 10 pixels out from the tip, the second's 5, and white and cyan become black
    // and blue.
    struct Case {
        int16_t (*routine)(int32_t, const graph_area *, int32_t, int32_t, int32_t, int32_t);
        std::vector<Marker> want;
    } cases[] = {
        {graph_gride_1,
         {{{{45, 195}, {35, 185}, {35, 205}}, 0xFFFFFF},
          {{{45, 115}, {35, 105}, {35, 125}}, 0xFF00FF},
          {{{310, 35}, {320, 25}, {300, 25}}, 0xFFFF00},
          {{{310, 355}, {320, 365}, {300, 365}}, 0xFFFF00}}},
        {graph_gride_2,
         {{{{45, 195}, {40, 190}, {40, 200}}, 0x000000},
          {{{45, 115}, {40, 110}, {40, 120}}, 0xFF00FF},
          {{{310, 35}, {315, 30}, {305, 30}}, 0xFF0000},
          {{{310, 355}, {315, 360}, {305, 360}}, 0xFF0000}}},
    };
    for (const Case &c : cases) {
        gdi::Recorder rec;
        ASSERT_EQ(c.routine(dc_, &kScreen, 128, 64, 3, 2), 1);
        EXPECT_EQ(moves_and_lines(rec), (std::vector<std::string>{mv(45, 195), ln(575, 195), mv(310, 35), ln(310, 355)}));
        // Copied, not bound by reference, since only() returns a temporary vector that is gone
        // after this statement.
        const gdi::Call cross = only(rec.calls(), {"LineTo"}).at(0);
        EXPECT_EQ(cross.pen.style, gdi::PS_DOT);
        EXPECT_EQ(cross.pen.width, 2);
        EXPECT_EQ(cross.pen.colour, 0x646464u);

        const std::vector<Marker> got = markers(rec);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].points, c.want[i].points) << "marker " << i;
            EXPECT_EQ(got[i].colour, c.want[i].colour) << "marker " << i;
        }
        // Per marker: region, brush, fill, then the brush released before the region.
        std::vector<std::string> per_marker{"CreatePolygonRgn", "CreateBrushIndirect", "FillRgn", "DeleteObject",
                                            "DeleteObject"};
        // One pen for the cross, then four markers of five calls each: 24 calls in all.
        std::vector<std::string> want{"CreatePen", "SelectObject", "SelectObject", "DeleteObject"};
        for (int i = 0; i < 4; ++i) want.insert(want.end(), per_marker.begin(), per_marker.end());
        EXPECT_EQ(routines(rec), want);
        // FillRgn's arguments are the region, then the brush. deletes[0] is the cross's pen, so
        // the first marker's brush and region are deletes[1] and deletes[2].
        const std::vector<gdi::Call> fills = only(rec.calls(), {"FillRgn"});
        const std::vector<gdi::Call> deletes = only(rec.calls(), {"DeleteObject"});
        EXPECT_EQ(deletes[1].args[0], fills[0].args[1]);  // brush
        EXPECT_EQ(deletes[2].args[0], fills[0].args[0]);  // region
        EXPECT_EQ(only(rec.calls(), {"CreatePolygonRgn"}).at(0).args, (std::vector<int64_t>{3, gdi::ALTERNATE}));
    }
}

TEST_F(Screen, ChannelMaskChoosesTheLevelMarkers) {
    // Mask 1 shows the first level marker, 2 the second, and 0, 3, 4 and 7 show both. 0x10002 acts
    // as 2: the bits above the low 16 do not count.
    struct Case {
        int32_t mask;
        std::vector<gdi::COLORREF> levels;
    } cases[] = {
        {0, {0xFFFFFF, 0xFF00FF}}, {1, {0xFFFFFF}}, {2, {0xFF00FF}}, {3, {0xFFFFFF, 0xFF00FF}},
        {4, {0xFFFFFF, 0xFF00FF}}, {7, {0xFFFFFF, 0xFF00FF}}, {0x10002, {0xFF00FF}},
    };
    for (const Case &c : cases) {
        gdi::Recorder rec;
        graph_gride_1(dc_, &kScreen, 0, 255, c.mask, 0);
        std::vector<Marker> got = markers(rec);
        // The two trigger markers are drawn whatever the mask, hence the + 2. They come last, so
        // the level markers can be indexed from 0.
        ASSERT_EQ(got.size(), c.levels.size() + 2) << "mask " << c.mask;
        for (std::size_t i = 0; i < c.levels.size(); ++i) EXPECT_EQ(got[i].colour, c.levels[i]) << "mask " << c.mask;
        // Position 0 puts the tip on the top edge, 255 just above the bottom edge.
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            EXPECT_EQ(got[i].points[0].y, c.levels[i] == 0xFFFFFF ? 35 : 35 + 255 * 320 / 256);
        EXPECT_EQ(got.back().points[0], (gdi::POINT{45, 355}));  // pre-trigger 0: the left edge
    }
}

TEST_F(Screen, TraceSamplesLandOnTheirRowsAndSpanThePlot) {
    // The row is 35 + (255 - value) * 320 / 256, truncated: 127 gives 35 + 160 = 195 and 0 gives
    // 35 + 318 = 353. Values from 256 to 1000 are held at the top row, while 1001 and negative
    // ones land where 0 does.
    struct Case {
        int16_t value;
        int y;
    } cases[] = {{127, 195}, {0, 353}, {255, 35}, {256, 35}, {1000, 35}, {1001, 353}, {-1, 353}, {-32768, 353}};
    // 1001 samples make 1000 steps over 530 pixels: sample 500 falls at 45 + 265 = 310 and the
    // last at 575. Sample 1 is only 0.53 along and truncates to 45.
    std::vector<int16_t> buffer(1001);
    for (const Case &c : cases) {
        std::fill(buffer.begin(), buffer.end(), c.value);
        gdi::Recorder rec;
        ASSERT_EQ(graph_sin(dc_, &kScreen, &lines_, buffer.data(), 0), 1);
        const std::vector<std::string> got = moves_and_lines(rec);
        ASSERT_EQ(got.size(), 1001u);
        EXPECT_EQ(got.front(), mv(45, c.y)) << c.value;
        EXPECT_EQ(got[1], ln(45, c.y));
        EXPECT_EQ(got[500], ln(310, c.y));
        EXPECT_EQ(got.back(), ln(575, c.y)) << c.value;
    }
}

TEST_F(Screen, PointSamplingDivisorSetsTheStep) {
    // The expected step is divisor / 10 and at least 1: 19 gives step 1 and 1001 points, 20 gives
    // step 2 and 501, 10009 gives 1000 and two points, 10010 gives 1001 and just the first. The -1
    // case fits an unsigned 16-bit reading, 65535, whose step also runs past the end.
    struct Case {
        int16_t divisor;
        std::size_t points;
    } cases[] = {{0, 1001}, {19, 1001}, {20, 501}, {1000, 11}, {10009, 2}, {10010, 1}, {-1, 1}};
    std::vector<int16_t> buffer(1001);
    for (int i = 0; i < 1001; ++i) buffer[i] = static_cast<int16_t>(i % 256);
    for (const Case &c : cases) {
        graph_area area = kScreen;
        area.point_sampling = c.divisor;
        gdi::Recorder rec;
        graph_sin(dc_, &area, &lines_, buffer.data(), 0);
        const std::vector<std::string> got = moves_and_lines(rec);
        ASSERT_EQ(got.size(), c.points) << c.divisor;
        EXPECT_EQ(got[0], mv(45, 35 + (255 * 320) / 256));
    }
    // Divisor 1000: one point on each vertical division line, every 100th sample.
    graph_area area = kScreen;
    area.point_sampling = 1000;
    gdi::Recorder rec;
    graph_sin(dc_, &area, &lines_, buffer.data(), 0);
    const std::vector<gdi::Call> lines = only(rec.calls(), {"LineTo"});
    for (int k = 1; k <= 10; ++k) {
        // The first point is the move, so lines[k - 1] belongs to sample 100 * k. For k = 3,
        // sample 300 holds 44 and lies at row 35 + 211 * 320 / 256 = 298.
        const int v = (k * 100) % 256;
        EXPECT_EQ(gdi::describe(lines[k - 1]), ln(45 + 53 * k, 35 + (255 - v) * 320 / 256));
    }
}

TEST_F(Screen, DotModeMovesToEachPointOneColumnRightAndPaintsOnePixel) {
    card_setting dots{};
    dots.dot_mode = 1;
    graph_area area = kScreen;
    area.point_sampling = 1000;
    std::vector<int16_t> buffer(1001, 0);
    gdi::Recorder rec;
    graph_sin(dc_, &area, &dots, buffer.data(), 0);
    std::vector<std::string> want;
    // LineTo leaves its end point unpainted, so a move to a point and a line to the one below it
    // colours exactly one pixel.
    for (int k = 0; k <= 10; ++k) want.insert(want.end(), {mv(46 + 53 * k, 353), ln(46 + 53 * k, 354)});
    EXPECT_EQ(moves_and_lines(rec), want);

    int white = 0;
    // The whole image is counted, so a dot painted anywhere outside the expected places fails as
    // well.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) white += px(x, y) == 0xFFFFFFFFu;
    EXPECT_EQ(white, 11);
    EXPECT_EQ(px(46, 353), 0xFFFFFFFFu);
    EXPECT_EQ(px(45, 353), kBlack);
    EXPECT_EQ(px(46, 354), kBlack);
}

TEST_F(Screen, TraceColourIndexChoosesThePen) {
    // Index 3 and the context's own pen are both black, so the number of CreatePen calls, not the
    // colour, tells a chosen pen from the fallback. 4 and -1 create no pen; 0x10001 acts as 1.
    struct Case {
        int32_t index;
        bool own_pen;
        gdi::COLORREF colour;
    } cases[] = {{0, true, 0xFFFFFF}, {1, true, 0xFF00FF},  {2, true, 0xFF0000},
                 {3, true, 0x000000}, {0x10001, true, 0xFF00FF}, {4, false, 0}, {-1, false, 0}};
    std::vector<int16_t> buffer(1001, 127);
    for (const Case &c : cases) {
        gdi::Recorder rec;
        graph_sin(dc_, &kScreen, &lines_, buffer.data(), c.index);
        EXPECT_EQ(only(rec.calls(), {"CreatePen"}).size(), c.own_pen ? 1u : 0u) << c.index;
        const gdi::Call line = only(rec.calls(), {"LineTo"}).at(0);
        EXPECT_EQ(line.pen.colour, c.colour) << c.index;
        EXPECT_EQ(line.pen.style, gdi::PS_SOLID);
        EXPECT_EQ(line.pen.width, 1);
    }
}

TEST_F(Screen, XyPlotSkipsPointsOutsideTheRangeAndUsesTheContextsPen) {
    // The filler x of 256 is out of range, which leaves the five points set below as the only
    // candidates.
    std::vector<int16_t> x(1001, 256), y(1001, 0);
    const int16_t xs[] = {0, 300, 128, 255, -5};
    const int16_t ys[] = {0, 5, 128, 255, 10};
    std::copy(std::begin(xs), std::end(xs), x.begin());
    std::copy(std::begin(ys), std::end(ys), y.begin());
    {
        gdi::Recorder rec;
        ASSERT_EQ(graph_sin_x_y(dc_, &kScreen, &lines_, x.data(), y.data()), 1);
        // X spans the middle eight of the ten divisions, 424 pixels starting at 45 + 53 = 98: 128
        // gives 98 + 212 = 310 and 255 gives 98 + 422 = 520. The line runs straight from the first
        // point to the third, across the skipped one.
        EXPECT_EQ(moves_and_lines(rec), (std::vector<std::string>{mv(98, 353), ln(310, 193), ln(520, 35)}));
        EXPECT_EQ(routines(rec), std::vector<std::string>{});
        EXPECT_EQ(only(rec.calls(), {"LineTo"}).at(0).pen.colour, 0u);
    }
    // One valid point: nothing in line mode, one dot in dot mode; none valid: nothing at all.
    std::fill(x.begin(), x.end(), 256);
    x[700] = 128;
    y[700] = 128;
    card_setting dots{};
    dots.dot_mode = 5;
    gdi::Recorder rec;
    graph_sin_x_y(dc_, &kScreen, &lines_, x.data(), y.data());
    EXPECT_EQ(moves_and_lines(rec), std::vector<std::string>{mv(310, 193)});
    // The recorder keeps adding to its list, so it is emptied before each new drawing that is
    // compared.
    rec.clear();
    graph_sin_x_y(dc_, &kScreen, &dots, x.data(), y.data());
    EXPECT_EQ(moves_and_lines(rec), (std::vector<std::string>{mv(311, 193), ln(311, 194)}));
    x[700] = -1;
    rec.clear();
    graph_sin_x_y(dc_, &kScreen, &dots, x.data(), y.data());
    EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Screen, BarePolylineWithoutMarginsOrClamping) {
    // This routine takes 1000 samples, not 1001, and counts them from 1 when it works out x, so
    // the last one lands on the full width of 600.
    std::vector<int16_t> buffer(1000, 0);
    buffer[0] = 255;
    buffer[1] = 127;
    buffer[999] = 300;
    gdi::Recorder rec;
    ASSERT_EQ(graph_cls(dc_, 600, 400, buffer.data()), 1);
    const std::vector<std::string> got = moves_and_lines(rec);
    ASSERT_EQ(got.size(), 1000u);
    EXPECT_EQ(got[0], mv(0, 0));              // i = 1: x trunc(0.6), sample 255
    EXPECT_EQ(got[1], ln(1, 200));            // i = 2: 128 * 1.5625
    EXPECT_EQ(got[2], ln(1, 398));            // i = 3: trunc(1.8), trunc(255 * 1.5625)
    EXPECT_EQ(got[999], ln(600, -70));        // 300 is not clamped
    EXPECT_EQ(routines(rec), std::vector<std::string>{});
}

TEST_F(Screen, SurfacesSmallerThanTheirMarginsDrawWithoutFailing) {
    // The margins exceed the surface: 50 - 45 - 25 = -20 wide and 40 - 35 - 45 = -40 high. The
    // routines are still expected to return 1.
    const graph_area tiny{50, 40, 45, 25, 35, 45, 0};
    const graph_area huge{-1, -1, 0, 0, 0, 0, 0};  // 65535 x 65535
    std::vector<int16_t> buffer(1001, 100);
    for (const graph_area *a : {&tiny, &huge}) {
        EXPECT_EQ(graph_gride(dc_, a), 1);
        EXPECT_EQ(graph_gride_1(dc_, a, 128, 128, 3, 3), 1);
        EXPECT_EQ(graph_gride_2(dc_, a, -1, -1, 3, -1), 1);
        EXPECT_EQ(graph_sin(dc_, a, &lines_, buffer.data(), 1), 1);
        EXPECT_EQ(graph_sin_x_y(dc_, a, &lines_, buffer.data(), buffer.data()), 1);
    }
    gdi::Recorder rec;
    graph_sin(dc_, &tiny, &lines_, buffer.data(), 1);
    // 155 * -40 / 256 is -24.2, cut toward zero to -24, so the row is 11; the last column is 45 -
    // 20 = 25.
    EXPECT_EQ(moves_and_lines(rec).back(), ln(25, 35 + (155 * -40) / 256));  // PW -20, PH -40
}

TEST_F(Screen, ScreenPictureShowsDottedGridSolidCrossMarkersAndTrace) {
    std::vector<int16_t> flat(1001, 127);
    // The order of the three calls matters to the pixels below: the overlay covers the grid, and
    // the trace covers the overlay.
    graph_gride(dc_, &kScreen);
    graph_gride_1(dc_, &kScreen, 128, 64, 3, 2);
    graph_sin(dc_, &kScreen, &lines_, flat.data(), 0);

    const QRgb grey = 0xFF646464;
    // Dotted grid: three on, three off from the line's start.
    std::string row;
    // Row 75 is the second horizontal line, 35 + 40, read over two full periods of the dot
    // pattern. Column 151 below is the third vertical, 45 + 2 * 53.
    for (int x = 45; x < 57; ++x) row += px(x, 75) == grey ? '#' : '.';
    EXPECT_EQ(row, "###...###...");
    std::string column;
    for (int y = 35; y < 47; ++y) column += px(151, y) == grey ? '#' : '.';
    EXPECT_EQ(column, "###...###...");
    // The cross: solid and two pixels wide; the flat trace of 127 lies on its lower row.
    for (int x = 46; x < 575; ++x) {
        ASSERT_EQ(px(x, 194), grey) << x;
        ASSERT_EQ(px(x, 195), 0xFFFFFFFFu) << x;
    }
    for (int y = 36; y < 355; ++y) {
        // Row 195 is white where the trace crosses. The loop also leaves out rows 35 and 355,
        // where the trigger markers' tips touch the plot.
        if (y == 195) continue;
        ASSERT_EQ(px(309, y), grey) << y;
        ASSERT_EQ(px(310, y), grey) << y;
    }
    // The neighbours on both sides of the cross stay black, which rules out a line three pixels
    // wide. Column 100 lies between two ticks.
    EXPECT_EQ(px(100, 196), kBlack);
    EXPECT_EQ(px(100, 193), kBlack);
    EXPECT_EQ(px(312, 100), kBlack);
    // Filled markers.
    EXPECT_EQ(px(40, 195), 0xFFFFFFFFu);
    EXPECT_EQ(px(37, 190), 0xFFFFFFFFu);
    EXPECT_EQ(px(40, 115), 0xFFFF00FFu);
    // The recorded 0xFFFF00 shows up as 0x00FFFF here because COLORREF and QRgb hold red and blue
    // in opposite order.
    EXPECT_EQ(px(310, 30), 0xFF00FFFFu);
    EXPECT_EQ(px(310, 360), 0xFF00FFFFu);
    // The left marker's base is at x = 35, so this pixel lies just beyond it.
    EXPECT_EQ(px(30, 195), kBlack);
}

}  // namespace
