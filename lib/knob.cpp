// Rotary knob: drawing with the pointer at a value 0..100 over a 270-degree
// scale, and the way back from a point on the picture to a value.
#include <cmath>

#include "brenlik.h"

#include "gdi/gdi.h"

namespace {

constexpr double kRadiansPerUnit = 0.06283184;
constexpr double kUnitsPerRadian = 15.915497620314795;

struct Box {
    int32_t left, top, right, bottom;
};

// The body box grown by d pixels on every side.
Box box(const knob_area *a, int32_t d) {
    const int32_t w = static_cast<uint16_t>(a->knob_width), h = static_cast<uint16_t>(a->knob_height);
    const int32_t ix = static_cast<uint16_t>(a->inset_x), iy = static_cast<uint16_t>(a->inset_y);
    return Box{ix - d, iy - d, w - ix + d, h - iy + d};
}

// A chord on a box, filled with a brush of its own colour.
void filled_chord(gdi::HDC dc, const Box &b, gdi::COLORREF colour, int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, brush);
    gdi::Chord(dc, b.left, b.top, b.right, b.bottom, xs, ys, xe, ye);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(brush);
}

}  // namespace

extern "C" {

int16_t graph_knob(int32_t hdc, const knob_area *area, int32_t value) {
    const int32_t w = static_cast<uint16_t>(area->knob_width);
    const int32_t h = static_cast<uint16_t>(area->knob_height);
    const int32_t cx = w / 2, cy = h / 2;

    // Scale arc over the top, then the two end marks, in the context's pen and brush.
    const Box scale = box(area, 3);
    gdi::Arc(hdc, scale.left, scale.top, scale.right, scale.bottom, w, h, 0, h);
    const Box marks = box(area, 10);
    gdi::Pie(hdc, marks.left, marks.top, marks.right, marks.bottom, 0, h, 1, h);
    gdi::Pie(hdc, marks.left, marks.top, marks.right, marks.bottom, w, h + 1, w, h);

    // Body halves cut along the diagonal, light upper left, dark lower right; the face over them.
    const Box body = box(area, 0);
    filled_chord(hdc, body, 0xD2D2D2, w, 0, 0, h);
    filled_chord(hdc, body, 0x787878, 0, h, w, 0);
    filled_chord(hdc, box(area, -6), 0xFF0000, 0, 0, 0, 0);

    // Pointer.
    const uint32_t v = std::min<uint32_t>(static_cast<uint16_t>(value), 100);
    const int32_t r = static_cast<int32_t>(w * 0.3125);
    const gdi::HPEN pointer = gdi::CreatePen(gdi::PS_SOLID, 2, 0xFFFFFF);
    gdi::HGDIOBJ old_pen = gdi::SelectObject(hdc, pointer);
    const double t = (-0.75 * v - 12.5) * kRadiansPerUnit;
    gdi::MoveToEx(hdc, cx, cy, nullptr);
    gdi::LineTo(hdc, cx + static_cast<int32_t>(r * std::sin(t)), cy + static_cast<int32_t>(r * std::cos(t)));
    gdi::SelectObject(hdc, old_pen);
    gdi::DeleteObject(pointer);

    // Hub over the inner part of the pointer.
    const gdi::HPEN hub_pen = gdi::CreatePen(gdi::PS_SOLID, 2, 0xFF0000);
    const gdi::HBRUSH hub_brush = gdi::CreateSolidBrush(0xFF0000);
    old_pen = gdi::SelectObject(hdc, hub_pen);
    const gdi::HGDIOBJ old_brush = gdi::SelectObject(hdc, hub_brush);
    const Box hub = box(area, -17);
    gdi::Chord(hdc, hub.left, hub.top, hub.right, hub.bottom, 0, 0, 0, 0);
    gdi::SelectObject(hdc, old_brush);
    gdi::SelectObject(hdc, old_pen);
    gdi::DeleteObject(hub_brush);
    gdi::DeleteObject(hub_pen);
    return 1;
}

int32_t graph_knob_get_angel(int32_t x, int32_t y, const knob_area *area) {
    const int32_t cx = static_cast<uint16_t>(area->knob_width) / 2;
    const int32_t cy = static_cast<uint16_t>(area->knob_height) / 2;
    const int32_t dx = static_cast<int32_t>(static_cast<uint16_t>(x)) - cx;
    const int32_t dy = static_cast<int32_t>(static_cast<uint16_t>(y)) - cy;
    // 0 straight up, growing clockwise; -0.0 below the centre's row gives +pi.
    const double phi = std::atan2(static_cast<double>(dx), -static_cast<double>(dy));
    double r = (phi * kUnitsPerRadian + 38) * 1.3333333333333333;
    if (r < 0) r = 0;
    if (r > 100) r = 100;
    return static_cast<int32_t>(r);
}

}  // extern "C"
