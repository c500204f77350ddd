// Grid, centre cross with markers, traces and X-Y plots, drawn into a device
// context from the graph area record. Every field is read as an unsigned
// 16-bit number; sizes are signed 32-bit differences and may be negative.
#include "brenlik.h"

#include "gdi/gdi.h"

namespace {

constexpr gdi::COLORREF kGridColour = 0x646464;

// The area record widened to 32 bits, with the plot size and the size of one division, ten across
// and eight down.
struct Geometry {
    int32_t width, height;
    int32_t left, right, top, bottom;  // margins
    uint32_t point_sampling;
    int32_t pw, ph;  // plot size
    double dx, dy;   // division size
};

uint32_t u16(int32_t v) { return static_cast<uint16_t>(v); }

Geometry geometry(const graph_area *a) {
    Geometry g{};
    g.width = static_cast<uint16_t>(a->area_width);
    g.height = static_cast<uint16_t>(a->area_height);
    g.left = static_cast<uint16_t>(a->margin_left);
    g.right = static_cast<uint16_t>(a->margin_right);
    g.top = static_cast<uint16_t>(a->margin_top);
    g.bottom = static_cast<uint16_t>(a->margin_bottom);
    g.point_sampling = static_cast<uint16_t>(a->point_sampling);
    // For a width of 600 with side margins 45 and 25, pw is 530 and dx 53; for a height of 400
    // with margins 35 and 45, ph is 320 and dy 40. The examples below use these numbers.
    g.pw = g.width - g.left - g.right;
    g.ph = g.height - g.top - g.bottom;
    g.dx = g.pw * 0.1;
    g.dy = g.ph * 0.125;
    return g;
}

// Truncation toward zero.
int32_t tr(double v) { return static_cast<int32_t>(v); }

void segment(gdi::HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    gdi::MoveToEx(dc, x0, y0, nullptr);
    gdi::LineTo(dc, x1, y1);
}

// A sample as the traces see it: 256..1000 on the top edge, beyond on value 0.
uint32_t clamp_sample(uint32_t v) {
    if (v <= 255) return v;
    // Callers pass the sample as unsigned 16-bit, so -1 arrives as 65535 and becomes 0, the
    // bottom, and not the top.
    return v <= 1000 ? 255 : 0;
}

// Drawing step from the point-sampling divisor.
uint32_t step(const Geometry &g) {
    const uint32_t l = g.point_sampling / 10;
    // A divisor below 10 would give 0, and the callers divide 1000 by this step. 25 gives 2.
    return l == 0 ? 1 : l;
}

// One point of a trace: a move or line in line mode, a one-pixel dot one
// column to the right in dot mode.
void plot(gdi::HDC dc, bool dots, bool first, int32_t x, int32_t y) {
    if (dots) {
        // LineTo leaves out its end point, so this one-unit line sets a single pixel.
        segment(dc, x + 1, y, x + 1, y + 1);
    } else if (first) {
        gdi::MoveToEx(dc, x, y, nullptr);
    } else {
        // Continues from the context's current position, so nothing else may move it between two
        // points of a trace.
        gdi::LineTo(dc, x, y);
    }
}

void fill_triangle(gdi::HDC dc, const gdi::POINT (&points)[3], gdi::COLORREF colour) {
    // Region and brush belong to this call. FillRgn takes the brush as an argument, so neither is
    // selected into the context and both can be deleted straight after.
    const gdi::HRGN region = gdi::CreatePolygonRgn(points, 3, gdi::ALTERNATE);
    const gdi::LOGBRUSH lb{gdi::BS_SOLID, colour, 0};
    const gdi::HBRUSH brush = gdi::CreateBrushIndirect(&lb);
    gdi::FillRgn(dc, region, brush);
    gdi::DeleteObject(brush);
    gdi::DeleteObject(region);
}

// What differs between the two overlay variants. A marker's size is the division width over
// divisor, so a larger divisor gives smaller triangles.
struct OverlayStyle {
    int32_t divisor;
    gdi::COLORREF ch1, ch2, trigger;
};

int16_t overlay(gdi::HDC dc, const graph_area *area, int32_t ch1_position, int32_t ch2_position,
                int32_t channel_mask, int32_t pre, const OverlayStyle &style) {
    const Geometry g = geometry(area);
    const gdi::HPEN pen = gdi::CreatePen(gdi::PS_DOT, 2, kGridColour);
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
    const int32_t yc = tr(g.top + 4 * g.dy);
    segment(dc, g.left, yc, g.width - g.right, yc);
    const int32_t xc = tr(g.left + 5 * g.dx);
    segment(dc, xc, g.top, xc, g.height - g.bottom);
    // The old pen goes back first, because a pen must not be deleted while it is selected.
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(pen);

    const int32_t s = tr(g.dx) / style.divisor;
    const int16_t mask = static_cast<int16_t>(channel_mask);
    auto level = [&](int32_t position, gdi::COLORREF colour) {
        // 32 position units make one division and 0 is the top edge, so positions grow downwards,
        // opposite to sample values. Position 128 lies four divisions down: 35 + 160 = 195.
        const int32_t y = g.top + tr(u16(position) * g.dy * 0.03125);
        const gdi::POINT tri[3] = {{g.left, y}, {g.left - s, y - s}, {g.left - s, y + s}};
        fill_triangle(dc, tri, colour);
    };
    // Mask 1 leaves only the CH1 marker and 2 only the CH2 marker; other values, 0 included, draw
    // both.
    if (mask != 2) level(ch1_position, style.ch1);
    if (mask != 1) level(ch2_position, style.ch2);

    // Each unit of pre moves the marker a quarter of the plot width: 1 gives 45 + 132 = 177, and 4
    // reaches the right edge. The two triangles touch the top and bottom edges with their tips.
    const int32_t xt = g.left + tr(u16(pre) * g.dx * 2.5);
    const gdi::POINT top[3] = {{xt, g.top}, {xt + s, g.top - s}, {xt - s, g.top - s}};
    fill_triangle(dc, top, style.trigger);
    const int32_t yb = tr(g.top + 8 * g.dy);
    const gdi::POINT bottom[3] = {{xt, yb}, {xt + s, yb + s}, {xt - s, yb + s}};
    fill_triangle(dc, bottom, style.trigger);
    return 1;
}

}  // namespace

extern "C" {

int16_t graph_gride(int32_t hdc, const graph_area *area) {
    const Geometry g = geometry(area);
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_DOT, 1, kGridColour);
    gdi::HGDIOBJ old = gdi::SelectObject(hdc, pen);
    for (int i = 0; i <= 8; ++i) {
        // Computed afresh from the top for each line, so truncation errors do not add up across
        // the grid.
        const int32_t y = tr(g.top + i * g.dy);
        segment(hdc, g.left, y, g.width - g.right, y);
    }
    for (int i = 0; i <= 10; ++i) {
        const int32_t x = tr(g.left + i * g.dx);
        segment(hdc, x, g.top, x, g.height - g.bottom);
    }
    gdi::SelectObject(hdc, old);
    gdi::DeleteObject(pen);

    pen = gdi::CreatePen(gdi::PS_SOLID, 1, kGridColour);
    old = gdi::SelectObject(hdc, pen);
    const int32_t cx = (g.left + g.width - g.right) / 2;
    const int32_t cy = (g.top + g.height - g.bottom) / 2;
    const int32_t tx = tr(g.dx * 0.1);
    // Five ticks to a division over eight divisions make 40. The one for i = 40 would fall on the
    // bottom line and is left out.
    for (int i = 0; i <= 39; ++i) {
        const int32_t y = tr(g.top + i * g.dy * 0.2);
        segment(hdc, cx - tx, y, cx + tx, y);
    }
    const int32_t ty = tr(g.dy * 0.1);
    for (int i = 0; i <= 49; ++i) {
        const int32_t x = tr(g.left + i * g.dx * 0.2);
        segment(hdc, x, cy - ty, x, cy + ty);
    }
    gdi::SelectObject(hdc, old);
    gdi::DeleteObject(pen);
    return 1;
}

int16_t graph_gride_1(int32_t hdc, const graph_area *area, int32_t ch1_position, int32_t ch2_position,
                      int32_t channel_mask, int32_t pre) {
    // Larger markers than graph_gride_2, and CH1 in white where that one uses black.
    return overlay(hdc, area, ch1_position, ch2_position, channel_mask, pre, {5, 0xFFFFFF, 0xFF00FF, 0xFFFF00});
}

int16_t graph_gride_2(int32_t hdc, const graph_area *area, int32_t ch1_position, int32_t ch2_position,
                      int32_t channel_mask, int32_t pre) {
    return overlay(hdc, area, ch1_position, ch2_position, channel_mask, pre, {10, 0x000000, 0xFF00FF, 0xFF0000});
}

int16_t graph_sin(int32_t hdc, const graph_area *area, const card_setting *setting, const int16_t *buffer,
                  int32_t colour) {
    // Trace colours by index; any other index draws with the context's own pen.
    static constexpr gdi::COLORREF kColours[4] = {0xFFFFFF, 0xFF00FF, 0xFF0000, 0x000000};
    const int16_t index = static_cast<int16_t>(colour);
    const bool own_pen = index >= 0 && index <= 3;
    // Without a pen of its own the function must also skip the restore and delete at the end, so
    // both places test own_pen.
    const gdi::HPEN pen = own_pen ? gdi::CreatePen(gdi::PS_SOLID, 1, kColours[index]) : 0;
    const gdi::HGDIOBJ old = own_pen ? gdi::SelectObject(hdc, pen) : 0;

    const Geometry g = geometry(area);
    const uint32_t l = step(g);
    // The last index read is at most 1000, so the buffer needs 1001 samples: step 1 reads 0 to
    // 1000, step 3 takes 334 points and ends at 999.
    const uint32_t n = 1000 / l + 1;
    const double kx = g.pw * 0.001;
    const double ky = g.ph * 0.00390625;
    const bool dots = setting->dot_mode != 0;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t v = clamp_sample(static_cast<uint16_t>(buffer[k * l]));
        // The height is split into 256 levels with 255 at the top. Sample 128 lies 127 * 1.25 =
        // 158.75, cut to 158, below the top margin.
        const int32_t y = g.top + tr((255 - static_cast<int32_t>(v)) * ky);
        const int32_t x = g.left + tr(k * kx * l);
        plot(hdc, dots, k == 0, x, y);
    }

    if (own_pen) {
        gdi::SelectObject(hdc, old);
        gdi::DeleteObject(pen);
    }
    return 1;
}

int16_t graph_sin_x_y(int32_t hdc, const graph_area *area, const card_setting *setting, const int16_t *x_buffer,
                      const int16_t *y_buffer) {
    const Geometry g = geometry(area);
    const uint32_t l = step(g);
    const uint32_t n = 1000 / l + 1;
    // The width counts as 320 units, ten divisions of 32. The 256 sample values fill eight of
    // them, and the offset of 32 below leaves one division free on the left.
    const double kx = g.pw * 0.003125;
    const double ky = g.ph * 0.00390625;
    const bool dots = setting->dot_mode != 0;
    bool first = true;
    for (uint32_t k = 0; k < n; ++k) {
        const int32_t xv = static_cast<uint16_t>(x_buffer[k * l]);
        const int32_t yv = static_cast<uint16_t>(y_buffer[k * l]);
        // Out-of-range pairs, negative samples included, are dropped where graph_sin would clamp
        // them. In line mode the neighbours are then joined directly, and first stays true until a
        // pair is usable, so the path still begins with a move.
        if (xv > 255 || yv > 255) continue;
        const int32_t y = g.top + tr((255 - yv) * ky);
        const int32_t x = g.left + tr((xv + 32) * kx);
        plot(hdc, dots, first, x, y);
        first = false;
    }
    return 1;
}

// Draws 1000 samples as one line over the full width and height, without margins and with the pen
// already selected. Nothing is clamped: a sample of 300 gives a negative y, above the top.
int16_t graph_cls(int32_t hdc, int32_t width, int32_t height, const int16_t *buffer) {
    const double kx = u16(width) * 0.001;
    const double ky = u16(height) * 0.00390625;
    for (int i = 1; i <= 1000; ++i) {
        const int32_t x = tr(i * kx);
        const int32_t y = tr((255 - static_cast<int32_t>(static_cast<uint16_t>(buffer[i - 1]))) * ky);
        if (i == 1) {
            gdi::MoveToEx(hdc, x, y, nullptr);
        } else {
            gdi::LineTo(hdc, x, y);
        }
    }
    return 1;
}

}  // extern "C"
