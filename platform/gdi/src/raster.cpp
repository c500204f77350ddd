#include "raster.h"

#include <algorithm>
#include <cmath>

namespace gdi::detail::raster {

Pattern pattern_for(int32_t style) {
    switch (style) {
    case PS_DOT: return {0b000111u, 6};                              // 3 on, 3 off
    case PS_DASHDOT: return {0x1FFu | (0x7u << 15), 24};             // 9 on, 6 off, 3 on, 6 off
    case PS_DASHDOTDOT: return {0x1FFu | (0x7u << 12) | (0x7u << 18), 24};  // 9,3,3,3,3,3
    default: return {1u, 1};
    }
}

void line(const Surface &s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, Pattern pattern,
          uint32_t &phase) {
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const int64_t n = std::max(adx, ady);  // pixels painted: every step but the end point
    const uint32_t start_phase = phase;
    phase = static_cast<uint32_t>((phase + static_cast<uint64_t>(n)) % pattern.period);
    if (n == 0) return;

    const bool x_major = adx >= ady;
    const int64_t major0 = x_major ? x0 : y0;
    const int64_t minor0 = x_major ? y0 : x0;
    const int64_t major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int64_t minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
    const int64_t minor_delta = x_major ? ady : adx;
    const int64_t major_limit = x_major ? s.width : s.height;
    const int64_t minor_limit = x_major ? s.height : s.width;

    // Steps whose major coordinate lies on the surface.
    int64_t first, last;
    if (major_step > 0) {
        first = -major0;
        last = major_limit - 1 - major0;
    } else {
        first = major0 - (major_limit - 1);
        last = major0;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, n - 1);
    if (first > last) return;

    // Minor coordinate at step i: minor0 + minor_step * floor((2 i minor_delta + n) / 2n),
    // the nearest pixel to the ideal line; carried on incrementally.
    const int64_t two_n = 2 * n;
    const __int128 num = static_cast<__int128>(2) * first * minor_delta + n;
    int64_t q = static_cast<int64_t>(num / two_n);
    int64_t r = static_cast<int64_t>(num % two_n);
    const int64_t inc = 2 * minor_delta;

    int64_t major = major0 + major_step * first;
    int64_t minor = minor0 + minor_step * q;
    const bool solid = pattern.period == 1;
    uint32_t p = static_cast<uint32_t>((start_phase + static_cast<uint64_t>(first)) % pattern.period);
    const int64_t xs = x_major ? 1 : s.stride;  // address step along major and minor
    const int64_t ys = x_major ? s.stride : 1;

    for (int64_t i = first; i <= last; ++i) {
        if (minor >= 0 && minor < minor_limit && (solid || ((pattern.mask >> p) & 1u)))
            s.bits[major * xs + minor * ys] = colour;
        if (!solid && ++p == pattern.period) p = 0;
        major += major_step;
        r += inc;
        if (r >= two_n) {
            r -= two_n;
            minor += minor_step;
        }
    }
}

void fill_rect(const Surface &s, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t colour) {
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min(right, s.width);
    bottom = std::min(bottom, s.height);
    for (int64_t y = top; y < bottom; ++y) std::fill(s.bits + y * s.stride + left, s.bits + y * s.stride + right, colour);
}

void fill_polygon(const Surface &s, const std::vector<POINT> &points, int32_t mode, uint32_t colour) {
    if (points.size() < 3) return;
    int64_t ymin = points[0].y, ymax = points[0].y;
    for (const POINT &p : points) {
        ymin = std::min<int64_t>(ymin, p.y);
        ymax = std::max<int64_t>(ymax, p.y);
    }
    ymin = std::max<int64_t>(ymin, 0);
    ymax = std::min<int64_t>(ymax, s.height - 1);

    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    xs.reserve(points.size());
    const std::size_t n = points.size();
    for (int64_t y = ymin; y <= ymax; ++y) {
        const double yc = static_cast<double>(y) + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const POINT &a = points[i];
            const POINT &b = points[(i + 1) % n];
            const bool a_up = a.y <= yc, b_up = b.y <= yc;
            if (a_up == b_up) continue;
            const double x = a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
            xs.push_back({x, b.y > a.y ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing &l, const Crossing &r) { return l.x < r.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            winding += xs[i].dir;
            const bool inside = mode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside) continue;
            // Pixels whose centre x + 0.5 lies in [xs[i], xs[i + 1]).
            const double l = std::ceil(xs[i].x - 0.5), r = std::ceil(xs[i + 1].x - 0.5);
            const int64_t left = static_cast<int64_t>(std::clamp(l, -1.0, static_cast<double>(s.width)));
            const int64_t right = static_cast<int64_t>(std::clamp(r, -1.0, static_cast<double>(s.width)));
            fill_rect(s, left, y, right, y + 1, colour);
        }
    }
}

}  // namespace gdi::detail::raster
