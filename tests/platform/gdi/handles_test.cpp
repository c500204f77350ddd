// The handle table: dead and wrong handles are refused, selection holds
// objects, and the recorder sees every call.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "gdi/gdi.h"
#include "gdi/record.h"

namespace {

// Alpha is 0xFF because pixel() gives RGB32 pixels as opaque, so the exact comparison below works.
// The colour is neither the default pen's black nor the default brush's white, so a stray call
// drawing with either would show.
constexpr QRgb kBack = 0xFF102030;

// Holds only if the caller filled the image with kBack before making the calls under test.
bool untouched(const QImage &image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBack) return false;
    return true;
}

// Every call that takes a context, made with `dc`; all must refuse.
void expect_context_refused(gdi::HDC dc) {
    // The sevens are sentinels: a refused call must leave its output alone, which p.x and s.cx
    // confirm below.
    gdi::POINT p{7, 7};
    gdi::SIZE s{7, 7};
    const gdi::POINT tri[3] = {{0, 0}, {5, 0}, {0, 5}};
    // The region, brush and pen are live and valid, so a refusal can only come from dc.
    const gdi::HRGN rgn = gdi::CreatePolygonRgn(tri, 3, gdi::ALTERNATE);
    const gdi::HBRUSH br = gdi::CreateSolidBrush(0);
    const gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, 0);
    const gdi::DOCINFOA info{sizeof(gdi::DOCINFOA), "x", nullptr, nullptr, 0};
    EXPECT_EQ(gdi::MoveToEx(dc, 1, 1, &p), 0);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(gdi::LineTo(dc, 5, 5), 0);
    EXPECT_EQ(gdi::Rectangle(dc, 0, 0, 5, 5), 0);
    EXPECT_EQ(gdi::FillRgn(dc, rgn, br), 0);
    EXPECT_EQ(gdi::Arc(dc, 0, 0, 9, 9, 0, 0, 0, 0), 0);
    EXPECT_EQ(gdi::Pie(dc, 0, 0, 9, 9, 0, 0, 0, 0), 0);
    EXPECT_EQ(gdi::Chord(dc, 0, 0, 9, 9, 0, 0, 0, 0), 0);
    EXPECT_EQ(gdi::TextOutA(dc, 0, 0, "ab", 2), 0);
    EXPECT_EQ(gdi::GetTextExtentPoint32A(dc, "ab", 2, &s), 0);
    EXPECT_EQ(s.cx, 7);
    EXPECT_EQ(gdi::GetDeviceCaps(dc, gdi::HORZRES), 0);
    EXPECT_EQ(gdi::SelectObject(dc, pen), 0);
    EXPECT_EQ(gdi::StartDocA(dc, &info), 0);
    EXPECT_EQ(gdi::StartPage(dc), 0);
    EXPECT_EQ(gdi::EndPage(dc), 0);
    EXPECT_EQ(gdi::EndDoc(dc), 0);
    EXPECT_EQ(gdi::DeleteDC(dc), 0);
    // A result of 1 shows that the refused calls neither released these objects nor left them
    // selected, since a selected object refuses deletion.
    EXPECT_EQ(gdi::DeleteObject(rgn), 1);
    EXPECT_EQ(gdi::DeleteObject(br), 1);
    EXPECT_EQ(gdi::DeleteObject(pen), 1);
}

TEST(Handles, ContextsThatAreNotLiveAreRefused) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(kBack);
    // The image outlives its context, so drawing through the stale handle would show up in it.
    const gdi::HDC deleted = gdi::create_image_dc(&image);
    ASSERT_NE(deleted, 0);
    ASSERT_EQ(gdi::DeleteDC(deleted), 1);
    const gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, 0);
    // In order: zero, a negative number, an arbitrary number, a context that was live once, and a
    // live handle of the wrong kind.
    for (gdi::HDC dc : {gdi::HDC{0}, gdi::HDC{-5}, gdi::HDC{0x12345678}, deleted, pen}) {
        SCOPED_TRACE(dc);
        expect_context_refused(dc);
    }
    EXPECT_TRUE(untouched(image));
    gdi::DeleteObject(pen);
    EXPECT_EQ(gdi::create_image_dc(nullptr), 0);
}

TEST(Handles, ObjectsThatAreNotLiveAreRefused) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(kBack);
    const gdi::HDC dc = gdi::create_image_dc(&image);
    const gdi::HPEN dead_pen = gdi::CreatePen(gdi::PS_SOLID, 3, 0);
    gdi::DeleteObject(dead_pen);
    const gdi::POINT tri[3] = {{0, 0}, {9, 0}, {0, 9}};
    const gdi::HRGN region = gdi::CreatePolygonRgn(tri, 3, gdi::ALTERNATE);
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(0);

    // The last entry is the live context itself passed as an object. DeleteObject must refuse it
    // and leave it working, which the line drawn after the loop relies on.
    for (gdi::HGDIOBJ bad : {gdi::HGDIOBJ{0}, gdi::HGDIOBJ{0x7FFF0001}, dead_pen, dc}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(gdi::SelectObject(dc, bad), 0);
        EXPECT_EQ(gdi::DeleteObject(bad), 0);
        // One bad argument at a time: first the region with a good brush, then the brush with a
        // good region.
        EXPECT_EQ(gdi::FillRgn(dc, bad, brush), 0);
        EXPECT_EQ(gdi::FillRgn(dc, region, bad), 0);
    }
    EXPECT_EQ(gdi::SelectObject(dc, region), 0);  // regions are not selected
    EXPECT_TRUE(untouched(image));
    // The context still draws with its own black pen.
    gdi::MoveToEx(dc, 0, 5, nullptr);
    // The end point is left out, so this paints x = 0 and 1 on row 5, and pixel 1 is the last one
    // painted.
    gdi::LineTo(dc, 2, 5);
    EXPECT_EQ(image.pixel(1, 5), 0xFF000000u);

    // Unknown styles make no object.
    EXPECT_EQ(gdi::CreatePen(99, 1, 0), 0);
    const gdi::LOGBRUSH hatched{7, 0, 0};
    EXPECT_EQ(gdi::CreateBrushIndirect(&hatched), 0);
    EXPECT_EQ(gdi::CreateBrushIndirect(nullptr), 0);
    // The triangle is valid and only the fill mode is not: 0 is refused as no known rule.
    EXPECT_EQ(gdi::CreatePolygonRgn(tri, 3, 0), 0);
    gdi::DeleteObject(region);
    gdi::DeleteObject(brush);
    gdi::DeleteDC(dc);
}

TEST(Handles, SelectionHoldsObjectsUntilPutBackOrTheContextEnds) {
    // Taken before anything is created, so the comparison at the end catches an object left behind
    // by any step.
    const std::size_t before = gdi::live_object_count();
    QImage image(4, 4, QImage::Format_RGB32);
    const gdi::HDC dc = gdi::create_image_dc(&image);
    const gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, 0x00FF00);
    // SelectObject returns the handle it displaces, here the context's default pen, which is
    // needed to put it back later.
    const gdi::HGDIOBJ own = gdi::SelectObject(dc, pen);
    EXPECT_NE(own, 0);
    EXPECT_EQ(gdi::DeleteObject(pen), 0);  // still selected
    // Putting the default pen back hands out the test pen and ends the hold on it, so the same
    // DeleteObject that gave 0 now gives 1.
    EXPECT_EQ(gdi::SelectObject(dc, own), pen);
    EXPECT_EQ(gdi::DeleteObject(pen), 1);
    EXPECT_EQ(gdi::DeleteObject(pen), 0);  // already gone

    const gdi::HBRUSH brush = gdi::CreateSolidBrush(0x123456);
    gdi::SelectObject(dc, brush);
    // The brush is deliberately left selected: ending the context must release it without a
    // put-back.
    gdi::DeleteDC(dc);
    EXPECT_EQ(gdi::DeleteObject(brush), 1);  // the ended context no longer holds it

    // The default objects outlive any attempt to release them.
    EXPECT_EQ(gdi::DeleteObject(own), 1);
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(kBack);
    // A new context draws black after the delete above answered 1, so that answer did not destroy
    // the default pen.
    const gdi::HDC dc2 = gdi::create_image_dc(&other);
    gdi::MoveToEx(dc2, 0, 0, nullptr);
    gdi::LineTo(dc2, 3, 0);
    EXPECT_EQ(other.pixel(0, 0), 0xFF000000u);
    gdi::DeleteDC(dc2);
    EXPECT_EQ(gdi::live_object_count(), before);
}

TEST(Handles, StaleHandleIsRefusedAfterItsSlotIsReused) {
    const gdi::HPEN first = gdi::CreatePen(gdi::PS_SOLID, 1, 0);
    gdi::DeleteObject(first);
    std::vector<gdi::HPEN> later;
    // Each pen is deleted before the next is made, so freed slots come round again. A handle value
    // must still not return to first within 3000 rounds, or the stale handle would reach a newer
    // pen.
    for (int i = 0; i < 3000; ++i) {
        const gdi::HPEN p = gdi::CreatePen(gdi::PS_SOLID, 1, 0);
        ASSERT_NE(p, 0);
        ASSERT_NE(p, first);
        gdi::DeleteObject(p);
        later.push_back(p);
    }
    EXPECT_EQ(gdi::DeleteObject(first), 0);
    for (gdi::HPEN p : later) ASSERT_EQ(gdi::DeleteObject(p), 0);
}

TEST(Recorder, RecordsCallsWithArgumentsResultsAndSelectedObjects) {
    QImage image(8, 8, QImage::Format_RGB32);
    const gdi::HDC dc = gdi::create_image_dc(&image);
    // Recording covers the seven calls that follow: 0 CreatePen, 1 SelectObject, 2 MoveToEx, 3
    // LineTo, 4 SelectObject, 5 DeleteObject, 6 LineTo. Adding a call among them shifts the
    // indexes below.
    gdi::Recorder rec;
    const gdi::HPEN pen = gdi::CreatePen(gdi::PS_DOT, 1, 0x646464);
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
    gdi::MoveToEx(dc, 1, 2, nullptr);
    gdi::LineTo(dc, 6, 2);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(pen);
    gdi::LineTo(dc, 3, 3);

    const std::vector<gdi::Call> &calls = rec.calls();
    ASSERT_EQ(calls.size(), 7u);
    // Arguments are written in decimal: PS_DOT is 2 and 0x646464 is 6579300.
    EXPECT_EQ(gdi::describe(calls[0]), "CreatePen(2,1,6579300)");
    EXPECT_EQ(calls[0].result, pen);
    EXPECT_EQ(calls[1].routine, "SelectObject");
    EXPECT_EQ(calls[1].result, old);
    EXPECT_EQ(gdi::describe(calls[3]), "LineTo(6,2)");
    EXPECT_EQ(calls[3].dc, dc);
    // The pen was deleted before this check, so the record must hold the style and colour as they
    // were at the time of the call.
    EXPECT_EQ(calls[3].pen.handle, pen);
    EXPECT_EQ(calls[3].pen.style, gdi::PS_DOT);
    EXPECT_EQ(calls[3].pen.colour, 0x646464u);
    EXPECT_EQ(calls[3].brush.colour, 0xFFFFFFu);
    EXPECT_EQ(calls[5].result, 1);
    EXPECT_EQ(calls[6].pen.handle, old);
    EXPECT_EQ(calls[6].pen.width, 1);
    EXPECT_EQ(calls[6].pen.colour, 0u);
    // Seven calls less CreatePen and DeleteObject, which take no context.
    EXPECT_EQ(rec.calls_on(dc).size(), 5u);
    gdi::DeleteDC(dc);
}

}  // namespace
