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

inline Surface surface(QImage &image) {
    return Surface{reinterpret_cast<uint32_t *>(image.bits()), image.bytesPerLine() / 4, image.width(),
                   image.height()};
}

// On/off pattern of a pen style: bit i of mask says whether pixel i of each
// period is painted.
struct Pattern {
    uint32_t mask;
    uint32_t period;
};
Pattern pattern_for(int32_t style);

// Bresenham line from (x0, y0) towards (x1, y1); the end point is not painted.
// `phase` is the pattern position of the first pixel and is advanced by the
// line's length.
void line(const Surface &s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, Pattern pattern,
          uint32_t &phase);

// Fills the pixels whose centres lie inside the polygon.
void fill_polygon(const Surface &s, const std::vector<POINT> &points, int32_t mode, uint32_t colour);

// Fills x in [left, right), y in [top, bottom).
void fill_rect(const Surface &s, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t colour);

}  // namespace gdi::detail::raster

#endif  // QUORVEX_GDI_RASTER_H
