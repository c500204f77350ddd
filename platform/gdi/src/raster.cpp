/*
 * Turns shapes into runs of pixels written straight into the surface's memory, working out the
 * clip range before the pixel loops so that they need few tests. Thin lines step in whole
 * integers, while wide lines, ellipses and polygons decide by pixel centres in floating point. An
 * ellipse outline is a chain of short segments passed to the line routines, and a polygon fill
 * hands each span to the rectangle fill. The dash position is the one state carried between calls:
 * the caller owns it, and passing it on keeps dashes even round corners.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace gdi::detail::raster {

namespace {

// Horizontal or vertical run of n pixels from `start`, `step` apart in memory.
inline void run(uint32_t *start, int64_t step, int64_t n, uint32_t colour, Pattern pattern, uint32_t p) {
    // The caller has already clipped the run, so nothing is checked here. p must be below the
    // period, as it is used as a shift count and wraps only on reaching the period exactly.
    if (pattern.period == 1) {
        if (step == 1) {
            std::fill_n(start, n, colour);
        } else if (step == -1) {
            // A leftward run covers the same pixels as a rightward one from its far end: 5 pixels
            // leftwards from x = 10 are x = 6 to 10. That lets it use the fast fill.
            std::fill_n(start - (n - 1), n, colour);
        } else {
            for (int64_t i = 0; i < n; ++i) start[i * step] = colour;
        }
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        if ((pattern.mask >> p) & 1u) start[i * step] = colour;
        if (++p == pattern.period) p = 0;
    }
}

}  // namespace

// The longer axis advances by one pixel at each step, and the error term decides when the shorter
// one follows. Leaving out the end point lets joined segments share a corner without painting it
// twice. Differences are held in 64 bits because two 32-bit ends can lie further apart than 32
// bits hold.
void line(const Surface &s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, Pattern pattern,
          uint32_t &phase) {
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const int64_t n = std::max(adx, ady);  // pixels painted: every step but the end point
    const uint32_t start_phase = phase;
    // Advanced by the full length before any clipping, so the pattern on a visible part does not
    // depend on how much of the line lay outside.
    if (pattern.period > 1) phase = static_cast<uint32_t>((phase + static_cast<uint64_t>(n)) % pattern.period);
    if (n == 0) return;

    const bool x_major = adx >= ady;
    const int64_t minor_delta = x_major ? ady : adx;
    const int64_t two_n = 2 * n;
    const int64_t inc = 2 * minor_delta;
    const bool solid = pattern.period == 1;

    // Testing the two ends is enough, as every pixel between them lies inside the box they span.
    // The loops below can then move a bare pointer.
    if (x0 >= 0 && x0 < s.width && x1 >= 0 && x1 < s.width && y0 >= 0 && y0 < s.height && y1 >= 0 &&
        y1 < s.height) {
        // The whole segment lies on the surface: no clipping.
        const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -s.stride : s.stride;
        if (minor_delta == 0) {
            run(s.bits + y0 * s.stride + x0, x_major ? sx : sy, n, colour, pattern, start_phase);
            return;
        }
        const int64_t major_step = x_major ? sx : sy, minor_step = x_major ? sy : sx;
        uint32_t *at = s.bits + y0 * s.stride + x0;
        // From (0, 0) to (5, 2), n is 5, inc 4 and two_n 10, so r starts at -5. It goes to -1,
        // then to 3, which steps y and drops r to -7, then -3, then 1, which steps again. The
        // pixels are (0,0), (1,0), (2,1), (3,1) and (4,2).
        int64_t r = n - two_n;  // kept below zero; a step on the minor axis when it reaches it
        if (solid) {
            for (int64_t i = 0; i < n; ++i) {
                *at = colour;
                r += inc;
                // As a mask, carry either keeps or clears both the correction to r and the step on
                // the minor axis.
                const int64_t carry = -static_cast<int64_t>(r >= 0);  // all ones or zero, no branch
                r -= two_n & carry;
                at += major_step + (minor_step & carry);
            }
        } else {
            uint32_t p = start_phase;
            for (int64_t i = 0; i < n; ++i) {
                if ((pattern.mask >> p) & 1u) *at = colour;
                if (++p == pattern.period) p = 0;
                r += inc;
                const int64_t carry = -static_cast<int64_t>(r >= 0);
                r -= two_n & carry;
                at += major_step + (minor_step & carry);
            }
        }
        return;
    }

    const int64_t major0 = x_major ? x0 : y0;
    const int64_t minor0 = x_major ? y0 : x0;
    const int64_t major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int64_t minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
    const int64_t major_limit = x_major ? s.width : s.height;
    const int64_t minor_limit = x_major ? s.height : s.width;
    const int64_t xs = x_major ? 1 : s.stride;  // address steps along the major and minor axes
    const int64_t ys = x_major ? s.stride : 1;

    // Steps whose major coordinate lies on the surface.
    int64_t first, last;
    // Solves 0 <= major0 + major_step * i < major_limit for i. Starting at -3 and moving right on
    // a surface 10 wide, steps 3 to 12 are visible, before the limit to the line's own 0 to n - 1.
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
    // Skipped steps still use up pattern positions, so the dash is moved on by them.
    uint32_t p = pattern.period == 1
                     ? 0
                     : static_cast<uint32_t>((start_phase + static_cast<uint64_t>(first)) % pattern.period);

    if (minor_delta == 0) {  // straight along an axis
        if (minor0 < 0 || minor0 >= minor_limit) return;
        const int64_t from = major0 + major_step * first;
        run(s.bits + from * xs + minor0 * ys, major_step * xs, last - first + 1, colour, pattern, p);
        return;
    }

    // Minor coordinate at step i: minor0 + minor_step * floor((2 i minor_delta + n) / 2n),
    // the nearest pixel to the ideal line; carried on incrementally.
    int64_t q = 0, r = n;
    // Jumps to the state the loop would have reached at step first. From (-3, 0) to (5, 4), n is 8
    // and first is 3, so num is 2 * 3 * 4 + 8 = 32, q is 2 and r is 0: painting begins at (0, 2).
    // With far-off ends the product can pass 64 bits, hence the wider type.
    if (first > 0) {
        const __int128 num = static_cast<__int128>(2) * first * minor_delta + n;
        q = static_cast<int64_t>(num / two_n);
        r = static_cast<int64_t>(num % two_n);
    }
    int64_t major = major0 + major_step * first;
    int64_t minor = minor0 + minor_step * q;
    for (int64_t i = first; i <= last; ++i) {
        // Only the major axis was clipped beforehand, so the minor coordinate is tested at each
        // pixel. The pattern advances even where nothing is painted.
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

// First bounds the work by a clipped box around the line and its round ends, then takes a fast
// path for axis-aligned lines and tests pixels one by one for slanted ones. A surface of width or
// height 0 gives an empty box and returns.
void wide_line(const Surface &s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint32_t colour) {
    const double off = width % 2 == 1 ? 0.5 : 0.0;
    const double ax = x0 + off, ay = y0 + off, bx = x1 + off, by = y1 + off;
    const double r = width / 2.0, r2 = r * r;
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(std::floor(std::min(ax, bx) - r)));
    const int64_t right = std::min<int64_t>(s.width - 1, static_cast<int64_t>(std::ceil(std::max(ax, bx) + r)));
    const int64_t top = std::max<int64_t>(0, static_cast<int64_t>(std::floor(std::min(ay, by) - r)));
    const int64_t bottom = std::min<int64_t>(s.height - 1, static_cast<int64_t>(std::ceil(std::max(ay, by) + r)));
    if (left > right || top > bottom) return;

    // A line of zero length also comes this way and becomes a round dot. The slanted case below
    // can therefore divide by the squared length, which is never zero there.
    if (y0 == y1 || x0 == x1) {
        // Along an axis: each row (or column) near the line is one run, the
        // round ends reaching sqrt(r^2 - d^2) beyond the end points.
        const bool horizontal = y0 == y1;
        const double lo = horizontal ? std::min(ax, bx) : std::min(ay, by);
        const double hi = horizontal ? std::max(ax, bx) : std::max(ay, by);
        const double centre = horizontal ? ay : ax;
        const int64_t across0 = horizontal ? top : left, across1 = horizontal ? bottom : right;
        const int64_t along0 = horizontal ? left : top, along1 = horizontal ? right : bottom;
        for (int64_t k = across0; k <= across1; ++k) {
            // With y0 = 10 and width 3 the centre is 10.5 and r is 1.5, so rows 9, 10 and 11 pass.
            // With width 2 the centre is 10 and r is 1, so rows 9 and 10 pass.
            const double d = k + 0.5 - centre;
            if (d * d > r2) continue;
            const double reach = std::sqrt(r2 - d * d);
            // Pixels whose centre lies in [lo - reach, hi + reach].
            const int64_t from = std::max(along0, static_cast<int64_t>(std::ceil(lo - reach - 0.5)));
            const int64_t to = std::min(along1, static_cast<int64_t>(std::floor(hi + reach - 0.5)));
            for (int64_t i = from; i <= to; ++i) s.bits[horizontal ? k * s.stride + i : i * s.stride + k] = colour;
        }
        return;
    }

    const double vx = bx - ax, vy = by - ay, inv = 1.0 / (vx * vx + vy * vy);
    for (int64_t y = top; y <= bottom; ++y) {
        const double py = y + 0.5 - ay;
        uint32_t *row = s.bits + y * s.stride;
        for (int64_t x = left; x <= right; ++x) {
            const double px = x + 0.5 - ax;
            // The position along the segment of the point nearest to the pixel centre, 0 at the
            // start and 1 at the end. The clamp makes pixels beyond an end measure to that end,
            // which rounds it.
            const double t = std::clamp((px * vx + py * vy) * inv, 0.0, 1.0);
            const double ex = px - t * vx, ey = py - t * vy;
            if (ex * ex + ey * ey <= r2) row[x] = colour;
        }
    }
}

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Narrows [lo, hi] to the u with a * u + b >= 0.
void keep(double &lo, double &hi, double a, double b) {
    // Dividing by a negative a turns the inequality round, so that case lowers hi instead. When a
    // is almost zero u has no say: the row is kept whole or, if b is negative, emptied by putting
    // hi below lo.
    if (a > 1e-12) {
        lo = std::max(lo, -b / a);
    } else if (a < -1e-12) {
        hi = std::min(hi, -b / a);
    } else if (b < 0) {
        hi = lo - 1;  // nothing
    }
}

}  // namespace

// Each row is solved on the unit circle: the row's half-width gives a range of u, which the
// straight edges of the pie or chord then narrow. An arc encloses nothing to fill and radii of
// zero or less have no area, so both return at once.
void fill_ellipse_part(const Surface &s, const Ellipse &e, EllipsePart part, double start, double span,
                       uint32_t colour) {
    if (part == EllipsePart::Arc || e.rx <= 0 || e.ry <= 0) return;
    const bool whole = span >= kTwoPi - 1e-12;
    const double sx = std::cos(start), sy = std::sin(start);
    const double ex = std::cos(start + span), ey = std::sin(start + span);
    const int64_t top = std::max<int64_t>(0, static_cast<int64_t>(std::floor(e.cy - e.ry - 1)));
    const int64_t bottom = std::min<int64_t>(s.height - 1, static_cast<int64_t>(std::ceil(e.cy + e.ry)));
    // Turns a range of u back into pixels whose centres it covers and clips them to the row. An
    // empty range, as keep() can leave, paints nothing.
    auto span_fill = [&](int64_t y, double lo, double hi) {
        if (lo > hi) return;
        const int64_t from = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(e.cx + e.rx * lo - 0.5)));
        const int64_t to =
            std::min<int64_t>(s.width - 1, static_cast<int64_t>(std::floor(e.cx + e.rx * hi - 0.5)));
        for (int64_t x = from; x <= to; ++x) s.bits[y * s.stride + x] = colour;
    };
    for (int64_t y = top; y <= bottom; ++y) {
        // In the unit circle's coordinates (u across, v up) the row is v.
        const double v = (e.cy - (y + 0.5)) / e.ry;
        if (v * v > 1) continue;
        const double reach = std::sqrt(1 - v * v);
        double lo = -reach, hi = reach;
        if (whole) {
            span_fill(y, lo, hi);
        } else if (part == EllipsePart::Chord) {
            // The arc's side of the line from its start to its end (the right side, y up).
            keep(lo, hi, ey - sy, -((ex - sx) * (v - sy) + (ey - sy) * sx));
            span_fill(y, lo, hi);
        } else if (span <= kTwoPi / 2) {
            // Pie up to a half: between the two radii.
            keep(lo, hi, -sy, sx * v);
            // For a quarter from angle 0, the start radius points to (1, 0) and the end radius to
            // (0, 1). The first test leaves v >= 0 and this one u >= 0, which is the upper right
            // quarter.
            keep(lo, hi, ey, -ex * v);
            span_fill(y, lo, hi);
        } else {
            // Larger pie: all but the wedge from the end radius round to the start one.
            double clo = lo, chi = hi;
            keep(clo, chi, -ey, ex * v);
            keep(clo, chi, sy, -sx * v);
            // The row misses the left-out wedge, so it is filled whole. Otherwise the wedge cuts
            // it into a left and a right piece.
            if (clo > chi) {
                span_fill(y, lo, hi);
            } else {
                // nextafter moves the bound by the smallest possible amount away from the wedge,
                // so a pixel centre exactly on the cut is not taken in.
                span_fill(y, lo, std::nextafter(clo, lo));
                span_fill(y, std::nextafter(chi, hi), hi);
            }
        }
    }
}

// Approximates the curve by straight segments, at least eight of them: a full circle of radius 30
// is about 188.5 pixels round and gets 126. The pattern applies to widths up to 1; wider outlines
// are solid.
void stroke_ellipse_part(const Surface &s, const Ellipse &e, EllipsePart part, double start, double span,
                         int32_t width, uint32_t colour, Pattern pattern) {
    if (e.rx <= 0 || e.ry <= 0) return;
    // More than a full turn would only retrace the outline.
    span = std::min(span, kTwoPi);
    // Points about a pixel and a half apart along the arc.
    const int64_t n = std::max<int64_t>(8, static_cast<int64_t>(std::ceil(span * std::max(e.rx, e.ry) / 1.5)));
    // Pixel coordinates for the line routines: pixel centres for thin and odd
    // widths, pixel edges for even widths.
    const double shift = (width > 1 && width % 2 == 0) ? 0.0 : 0.5;
    // Rounds to the grid the line routines expect: a centre of 10.5 becomes 10 for thin and odd
    // widths, and an edge at 10 stays 10 for even ones.
    auto coord = [&](double v) { return static_cast<int32_t>(std::lround(v - shift)); };
    auto point = [&](double a) { return POINT{coord(e.cx + e.rx * std::cos(a)), coord(e.cy - e.ry * std::sin(a))}; };
    // One phase runs through all the segments, so dashes do not restart at each short piece.
    uint32_t phase = 0;
    auto segment = [&](POINT a, POINT b) {
        if (width > 1) {
            wide_line(s, a.x, a.y, b.x, b.y, width, colour);
        } else {
            line(s, a.x, a.y, b.x, b.y, colour, pattern, phase);
        }
    };
    const POINT first = point(start);
    POINT previous = first;
    for (int64_t i = 1; i <= n; ++i) {
        const POINT p = point(start + span * static_cast<double>(i) / static_cast<double>(n));
        segment(previous, p);
        previous = p;
    }
    const POINT centre{coord(e.cx), coord(e.cy)};
    switch (part) {
    // A thin line leaves out its end point, and an arc has no following segment to paint it. Pie
    // and chord need no such step, as they close back to the first point.
    case EllipsePart::Arc: segment(previous, POINT{previous.x + 1, previous.y}); break;  // its last pixel
    case EllipsePart::Pie:
        segment(previous, centre);
        segment(centre, first);
        break;
    case EllipsePart::Chord: segment(previous, first); break;
    }
}

void fill_rect(const Surface &s, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t colour) {
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min(right, s.width);
    bottom = std::min(bottom, s.height);
    // Also needed because std::fill must not be given an end before its start. An empty vertical
    // range simply never enters the loop.
    if (left >= right) return;  // wholly beside the image
    for (int64_t y = top; y < bottom; ++y) std::fill(s.bits + y * s.stride + left, s.bits + y * s.stride + right, colour);
}

// For each row, finds where the edges cross the height of the pixel centres, sorts the crossings
// and fills between neighbours. The last point joins back to the first, and fewer than three
// points paint nothing.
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
    // Crossings of one row; small polygons keep them on the stack.
    Crossing local[16];
    std::vector<Crossing> heap;
    const std::size_t n = points.size();
    // An edge crosses a row at most once, so as many places as there are points are enough.
    if (n > 16) heap.resize(n);
    Crossing *xs = n > 16 ? heap.data() : local;
    for (int64_t y = ymin; y <= ymax; ++y) {
        const double yc = static_cast<double>(y) + 0.5;
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const POINT &a = points[i];
            const POINT &b = points[(i + 1) % n];
            // Corners have whole coordinates and yc ends in a half, so no corner lies on the row
            // and crossings come in pairs. Edges that pass the test differ in y, so the division
            // below is never by zero.
            const bool a_up = a.y <= yc, b_up = b.y <= yc;
            if (a_up == b_up) continue;
            const double x = a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
            xs[count++] = {x, b.y > a.y ? 1 : -1};
        }
        std::sort(xs, xs + count, [](const Crossing &l, const Crossing &r) { return l.x < r.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            winding += xs[i].dir;
            // The winding rule fills wherever the signed edge count is not zero, while the
            // alternate rule fills every other gap. Where a star overlaps itself, the first fills
            // and the second leaves a hole.
            const bool inside = mode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside) continue;
            // Pixels whose centre x + 0.5 lies in [xs[i], xs[i + 1]).
            const double l = std::ceil(xs[i].x - 0.5), r = std::ceil(xs[i + 1].x - 0.5);
            // A square from (2, 2) to (6, 5) fills x 2 to 5 and y 2 to 4, which is 12 pixels.
            // Leaving out the right edge keeps two shapes that share it from painting a pixel
            // twice.
            const int64_t left = static_cast<int64_t>(std::clamp(l, -1.0, static_cast<double>(s.width)));
            const int64_t right = static_cast<int64_t>(std::clamp(r, -1.0, static_cast<double>(s.width)));
            fill_rect(s, left, y, right, y + 1, colour);
        }
    }
}

}  // namespace gdi::detail::raster
