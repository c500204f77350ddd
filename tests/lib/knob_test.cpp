// Knob drawing (recorded calls and the picture) and the hit test.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "brenlik.h"
#include "gdi/gdi.h"
#include "gdi/record.h"

namespace {

constexpr knob_area k81{81, 81, 8, 0, 8, 0};
constexpr knob_area k65{65, 65, 6, 0, 6, 0};

struct Knob : testing::Test {
    QImage image{81, 81, QImage::Format_RGB32};
    gdi::HDC dc = 0;
    void SetUp() override {
        image.fill(0xFFC0C0C0);
        dc = gdi::create_image_dc(&image);
    }
    void TearDown() override { gdi::DeleteDC(dc); }

    // The pointer's drawn end for a value.
    std::string pointer_end(const knob_area &area, int32_t value) {
        gdi::Recorder rec;
        graph_knob(dc, &area, value);
        for (const gdi::Call &c : rec.calls())
            if (c.routine == "LineTo") return gdi::describe(c);
        return "none";
    }
};

TEST_F(Knob, DrawsScaleMarksBodyFacePointerAndHubInOrder) {
    const std::size_t objects = gdi::live_object_count();
    gdi::Recorder rec;
    ASSERT_EQ(graph_knob(dc, &k81, 50), 1);

    std::vector<std::string> shapes;
    std::vector<gdi::Call> shape_calls;
    for (const gdi::Call &c : rec.calls())
        if (c.routine == "Arc" || c.routine == "Pie" || c.routine == "Chord" || c.routine == "MoveToEx" ||
            c.routine == "LineTo") {
            shapes.push_back(gdi::describe(c));
            shape_calls.push_back(c);
        }
    EXPECT_EQ(shapes, (std::vector<std::string>{
                          "Arc(5,5,76,76,81,81,0,81)",
                          "Pie(-2,-2,83,83,0,81,1,81)",
                          "Pie(-2,-2,83,83,81,82,81,81)",
                          "Chord(8,8,73,73,81,0,0,81)",
                          "Chord(8,8,73,73,0,81,81,0)",
                          "Chord(14,14,67,67,0,0,0,0)",
                          "MoveToEx(40,40)",
                          "LineTo(40,16)",
                          "Chord(25,25,56,56,0,0,0,0)",
                      }));
    // Objects in force for each: the context's own pen and brush for the scale
    // and marks, then each created brush, the white pointer pen, the blue hub.
    const gdi::HPEN own_pen = shape_calls[0].pen.handle;
    const gdi::HBRUSH own_brush = shape_calls[0].brush.handle;
    EXPECT_EQ(shape_calls[0].pen.colour, 0u);
    EXPECT_EQ(shape_calls[0].brush.colour, 0xFFFFFFu);
    for (int i : {1, 2}) {
        EXPECT_EQ(shape_calls[i].pen.handle, own_pen);
        EXPECT_EQ(shape_calls[i].brush.handle, own_brush);
    }
    const gdi::COLORREF fills[] = {0xD2D2D2, 0x787878, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shape_calls[3 + i].brush.colour, fills[i]);
        EXPECT_EQ(shape_calls[3 + i].brush.style, gdi::BS_SOLID);
        EXPECT_EQ(shape_calls[3 + i].pen.handle, own_pen);
    }
    EXPECT_EQ(shape_calls[7].pen.colour, 0xFFFFFFu);
    EXPECT_EQ(shape_calls[7].pen.width, 2);
    EXPECT_EQ(shape_calls[8].pen.colour, 0xFF0000u);
    EXPECT_EQ(shape_calls[8].pen.width, 2);
    EXPECT_EQ(shape_calls[8].brush.colour, 0xFF0000u);
    EXPECT_EQ(gdi::live_object_count(), objects);

    // The context ends with its own pen and brush.
    rec.clear();
    gdi::MoveToEx(dc, 0, 0, nullptr);
    EXPECT_EQ(rec.calls()[0].pen.handle, own_pen);
    EXPECT_EQ(rec.calls()[0].brush.handle, own_brush);
}

TEST_F(Knob, PointerEndsForValues) {
    struct Case {
        const knob_area *area;
        int32_t value;
        const char *end;
    } cases[] = {
        {&k81, 0, "LineTo(23,57)"},   {&k81, 1, "LineTo(22,56)"},   {&k81, 25, "LineTo(17,31)"},
        {&k81, 50, "LineTo(40,16)"},  {&k81, 75, "LineTo(63,31)"},  {&k81, 100, "LineTo(57,57)"},
        {&k81, 150, "LineTo(57,57)"}, {&k81, -1, "LineTo(57,57)"},  {&k65, 0, "LineTo(18,46)"},
        {&k65, 50, "LineTo(32,13)"},  {&k65, 100, "LineTo(46,46)"}, {&k81, 0x10000, "LineTo(23,57)"},
    };
    for (const Case &c : cases) EXPECT_EQ(pointer_end(*c.area, c.value), c.end) << c.value;
}

TEST(KnobHit, PointsTurnIntoValues) {
    struct Case {
        int32_t x, y, value;
    } cases[] = {
        {40, 10, 50}, {40, 16, 50}, {23, 57, 0},  {57, 57, 100}, {22, 56, 1},   {17, 31, 25},
        {63, 31, 76}, {10, 40, 17}, {70, 40, 84}, {0, 0, 33},    {80, 0, 67},   {40, 40, 100},
        {40, 70, 100}, {39, 70, 0}, {41, 70, 100}, {39, 41, 0},  {41, 41, 100}, {0x10000 + 40, 10, 50},
    };
    for (const Case &c : cases)
        EXPECT_EQ(graph_knob_get_angel(c.x, c.y, &k81), c.value) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(Knob, PictureShowsBevelHalvesBlueFaceWhitePointerAndHub) {
    graph_knob(dc, &k81, 50);
    auto px = [&](int x, int y) { return image.pixel(x, y) | 0xFF000000u; };
    const QRgb light = 0xFFD2D2D2, dark = 0xFF787878, blue = 0xFF0000FF, white = 0xFFFFFFFF;
    // The bevel ring between the body and the face: light upper left, dark lower right.
    EXPECT_EQ(px(20, 20), light);
    EXPECT_EQ(px(11, 40), light);
    EXPECT_EQ(px(40, 11), light);
    EXPECT_EQ(px(61, 61), dark);
    EXPECT_EQ(px(70, 40), dark);
    EXPECT_EQ(px(40, 70), dark);
    // The face, the pointer straight up from the hub, the hub over its inner part.
    EXPECT_EQ(px(30, 55), blue);
    EXPECT_EQ(px(55, 30), blue);
    EXPECT_EQ(px(40, 19), white);
    EXPECT_EQ(px(39, 19), white);
    EXPECT_EQ(px(44, 18), blue);  // beside the pointer's end
    EXPECT_EQ(px(40, 40), blue);
    EXPECT_EQ(px(40, 30), blue);  // inside the hub
    // Outside the body: only the outer parts of the scale arc and marks.
    EXPECT_EQ(px(2, 2), 0xFFC0C0C0u);
    EXPECT_EQ(px(40, 5), 0xFF000000u);  // the scale arc over the top, in the context's black pen
    EXPECT_EQ(px(40, 75), 0xFFC0C0C0u);  // the arc leaves the bottom open
}

}  // namespace
