// Pixel-exact drawing straight into an RGB32 image: one-pixel lines (solid or
// styled), polygon fills by pixel centres, and rectangle fills. Everything is
// clipped to the image, so no coordinate can reach outside its bits.
#ifndef QUORVEX_GDI_RASTER_H
#define QUORVEX_GDI_RASTER_H

#include <QImage>

#include <cstdint>
#include <vector>

#include "gdi/gdi.h"

namespace gdi::detail::raster {

struct Surface {
    uint32_t *bits;
    int64_t stride;  // in pixels
    int64_t width;
    int64_t height;
};

// The image's pixels. An image whose rows are too short for 32-bit pixels
// (its owner changed its format) gives an empty surface, so nothing is written.
inline Surface surface(QImage &image) {
    const int64_t width = image.width(), bpl = image.bytesPerLine();
    if (bpl < width * 4) return Surface{nullptr, 0, 0, 0};
    return Surface{reinterpret_cast<uint32_t *>(image.bits()), bpl / 4, width, image.height()};
}

// On/off pattern of a pen style: bit i of mask says whether pixel i of each
// period is painted.
struct Pattern {
    uint32_t mask;
    uint32_t period;
};

inline Pattern pattern_for(int32_t style) {
    switch (style) {
    case PS_DOT: return {0b000111u, 6};                                     // 3 on, 3 off
    case PS_DASHDOT: return {0x1FFu | (0x7u << 15), 24};                    // 9 on, 6 off, 3 on, 6 off
    case PS_DASHDOTDOT: return {0x1FFu | (0x7u << 12) | (0x7u << 18), 24};  // 9,3,3,3,3,3
    default: return {1u, 1};
    }
}

// Bresenham line from (x0, y0) towards (x1, y1); the end point is not painted.
// `phase` is the pattern position of the first pixel and is advanced by the
// line's length.
void line(const Surface &s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, Pattern pattern,
          uint32_t &phase);

// A solid line `width` pixels wide with round ends: the pixels whose centres
// lie within width / 2 of the segment. Odd widths centre on pixel centres,
// even widths on pixel edges, so the line covers whole rows or columns.
void wide_line(const Surface &s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint32_t colour);

// An ellipse by its centre and radii, in continuous coordinates where pixel
// (x, y) has its centre at (x + 0.5, y + 0.5). Angles are the ellipse's own
// (parametric) angles in radians, counter-clockwise from the positive x axis.
struct Ellipse {
    double cx, cy, rx, ry;
};
enum class EllipsePart { Arc, Pie, Chord };

// Fills the pixels whose centres lie in the pie or chord from `start`
// counter-clockwise over `span` (2 pi or more: the whole ellipse).
void fill_ellipse_part(const Surface &s, const Ellipse &e, EllipsePart part, double start, double span,
                       uint32_t colour);
// Draws the outline: the arc, and for a pie its two radii, for a chord its
// closing line.
void stroke_ellipse_part(const Surface &s, const Ellipse &e, EllipsePart part, double start, double span,
                         int32_t width, uint32_t colour, Pattern pattern);

// Fills the pixels whose centres lie inside the polygon.
void fill_polygon(const Surface &s, const std::vector<POINT> &points, int32_t mode, uint32_t colour);

// Fills x in [left, right), y in [top, bottom).
void fill_rect(const Surface &s, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t colour);

}  // namespace gdi::detail::raster

#endif  // QUORVEX_GDI_RASTER_H
