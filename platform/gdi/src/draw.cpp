// Lines, rectangles, regions, arcs and text on image, printer and recording
// contexts. Image contexts paint lines, regions and one-pixel rectangles
// themselves, pixel for pixel; the rest goes through QPainter.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>

#include <cmath>
#include <optional>

#include "fonts.h"
#include "raster.h"
#include "table.h"

namespace gdi::detail {

namespace {

// Records a call on a context with the objects it holds.
void note(HDC dc, const char *routine, std::initializer_list<int64_t> args, int64_t result) {
    // Called once the drawing is done, so the result is final. A call on a handle that is not live
    // is noted as well, with result 0.
    if (!recording) return;
    Call &c = record(dc, routine, args, result);
    fill_state(c, dc);
}

// The image's pixels. While the image keeps the same unshared data and
// format the geometry found before stands; otherwise the pixels are looked up
// again, which also detaches an image that is shared or read-only.
raster::Surface pixels(Context &c) {
    QImage &image = *c.image;
    // A new data pointer means the image was reassigned or detached, a shared one means that
    // writing would also change someone's copy, and a changed format means the stride and pixel
    // layout found before no longer hold.
    if (image.data_ptr() != c.surface_data || !image.isDetached() || image.format() != c.surface_format) {
        image.bits();  // detach
        const raster::Surface s = raster::surface(image);
        c.surface_bits = s.bits;
        c.surface_data = image.data_ptr();
        c.surface_format = image.format();
        c.surface_stride = s.stride;
        c.surface_width = s.width;
        c.surface_height = s.height;
        return s;
    }
    return raster::Surface{c.surface_bits, c.surface_stride, c.surface_width, c.surface_height};
}

const PenData &pen_of(const Context &c) { return c.pen_data; }
// Dereferences the lookup without a test, so the context must hold a live brush throughout;
// DeleteObject leaves a brush alone while it is selected.
const BrushData &brush_of(const Context &c) { return Table::get().find(c.brush, Kind::Brush)->brush; }

// A painter for the call: a fresh one on an image, the job's on a printer;
// none on a recording context or a printer without an open document.
struct Paint {
    // On an image p points into own, so a Paint must not be copied or moved. Its end also ends the
    // image's painter, while a printer's painter belongs to the context and lasts from call to
    // call.
    QPainter *p = nullptr;
    std::optional<QPainter> own;
    explicit Paint(Context &c) {
        if (c.type == DcType::Image) {
            own.emplace(c.image);
            p = &*own;
        } else if (c.type == DcType::Printer && c.painter) {
            p = c.painter.get();
        }
        if (p) p->setRenderHint(QPainter::Antialiasing, false);
    }
};

QPen qpen(const PenData &pd) {
    QPen q(to_qcolor(pd.colour));
    // One-pixel pens are cosmetic: one device pixel whatever the scale, and
    // far quicker for Qt to draw than a one-unit geometric stroke.
    q.setWidth(pd.width <= 1 ? 0 : pd.width);
    if (pd.width <= 1) {
        // Flat caps keep each dash at its stated length; square caps would add half a pixel at
        // both ends and narrow a 3-pixel gap to 2.
        q.setCapStyle(Qt::FlatCap);
        switch (pd.style) {
        case PS_DOT: q.setDashPattern({3, 3}); break;
        case PS_DASHDOT: q.setDashPattern({9, 6, 3, 6}); break;
        case PS_DASHDOTDOT: q.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
    } else {
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

QBrush qbrush(const BrushData &bd) {
    return bd.style == BS_NULL ? QBrush(Qt::NoBrush) : QBrush(to_qcolor(bd.colour));
}

// Offset that puts an odd-width stroke on pixel centres and an even-width
// one on pixel edges, so wide lines cover whole pixels.
double stroke_offset(const PenData &pd) { return pd.width % 2 == 1 ? 0.5 : 0.0; }

// Cell height for a font of height 0. A printer gets 12 points in its own pixels: at 600 per inch,
// 12 * 600 / 72 = 100, the same figure a recording context uses.
int32_t default_cell(const Context &c) {
    switch (c.type) {
    case DcType::Image: return 16;
    case DcType::Printer: return static_cast<int32_t>(std::lround(12.0 * c.printer->resolution() / 72.0));
    case DcType::Record: return 100;
    }
    return 16;
}

std::optional<QFont> font_of(Context &c) {
    if (!QGuiApplication::instance()) return std::nullopt;  // fonts need the application
    Object *f = Table::get().find(c.font, Kind::Font);
    return resolve_font(*f->font, default_cell(c));
}

enum class Shape { Arc, Pie, Chord };

// Common body of Arc, Pie and Chord: images are rasterised, printers get a QPainterPath, and a
// recording context succeeds without any geometry. A box one pixel wide or high paints nothing,
// yet still counts as a draw.
BOOL shape(HDC dc, Shape kind, const char *name, int32_t left, int32_t top, int32_t right, int32_t bottom,
           int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
    Context *c = Table::get().dc(dc);
    BOOL ok = c ? 1 : 0;
    if (c) ++c->draws;
    if (c && c->type != DcType::Record) {
        const double l = std::min(left, right), r = std::max(left, right);
        const double t = std::min(top, bottom), b = std::max(top, bottom);
        // Radii run between the centres of the outermost pixels, since right and bottom are
        // excluded: left 0 and right 11 give rx = 5 about cx = 5.5, so from 0.5 to 10.5. The
        // subtraction is in double and cannot overflow.
        const double rx = (r - l - 1) / 2, ry = (b - t - 1) / 2;
        const double cx = (l + r) / 2, cy = (t + b) / 2;
        // Where each radial meets the ellipse, as the ellipse's own angle.
        auto angle = [&](int32_t x, int32_t y) {
            // Dividing by the radii undoes the ellipse's flattening, and cy - y turns the downward
            // axis over so that angles grow counter-clockwise on screen.
            const double ux = (x - cx) / rx, uy = (cy - y) / ry;
            return (ux == 0 && uy == 0) ? 0.0 : std::atan2(uy, ux);
        };
        const double start = rx > 0 && ry > 0 ? angle(xs, ys) : 0;
        // atan2 can put the end before the start: from 90 to 0 degrees the difference is -90, and
        // adding a full turn makes it 270.
        double span = rx > 0 && ry > 0 ? angle(xe, ye) - start : 0;
        while (span <= 0) span += 2 * M_PI;  // counter-clockwise; equal radials: the whole ellipse
        const PenData &pd = pen_of(*c);
        const BrushData &bd = brush_of(*c);
        if (c->type == DcType::Image) {
            if (rx > 0 && ry > 0) {
                const raster::Surface s = pixels(*c);
                const raster::Ellipse e{cx, cy, rx, ry};
                const auto part = kind == Shape::Arc   ? raster::EllipsePart::Arc
                                  : kind == Shape::Pie ? raster::EllipsePart::Pie
                                                       : raster::EllipsePart::Chord;
                if (bd.style != BS_NULL) raster::fill_ellipse_part(s, e, part, start, span, to_qrgb(bd.colour));
                raster::stroke_ellipse_part(s, e, part, start, span, pd.width, to_qrgb(pd.colour),
                                            raster::pattern_for(pd.style));
            }
        } else if (c->painter) {
            if (rx > 0 && ry > 0) {
                const double deg = 180.0 / M_PI;
                const QRectF box(l + 0.5, t + 0.5, 2 * rx, 2 * ry);
                QPainterPath path;
                if (kind == Shape::Pie) {
                    // From the centre, arcTo first draws a line to the arc's start, which is one
                    // radius; closing the path adds the other.
                    path.moveTo(box.center());
                    path.arcTo(box, start * deg, span * deg);
                    path.closeSubpath();
                } else {
                    // Without this move arcTo would join the path's origin to the arc with a stray
                    // line.
                    path.arcMoveTo(box, start * deg);
                    path.arcTo(box, start * deg, span * deg);
                    if (kind == Shape::Chord) path.closeSubpath();
                }
                QPainter &p = *c->painter;
                p.setPen(qpen(pd));
                p.setBrush(kind == Shape::Arc ? QBrush(Qt::NoBrush) : qbrush(bd));
                p.drawPath(path);
            }
        } else {
            ok = 0;  // a printer without an open document
        }
    }
    note(dc, name, {left, top, right, bottom, xs, ys, xe, ye}, ok);
    return ok;
}

}  // namespace

}  // namespace gdi::detail

namespace gdi {

using namespace detail;

uint64_t draw_count(HDC dc) {
    const Context *c = Table::get().dc(dc);
    return c ? c->draws : 0;
}

BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT *previous) {
    Context *c = Table::get().dc(dc);
    if (c) {
        if (previous) *previous = c->position;
        c->position = POINT{x, y};
        // The next line starts its dash pattern afresh, where LineTo after LineTo takes up the
        // phase kept here.
        c->style_phase = 0;
    }
    note(dc, "MoveToEx", {x, y}, c ? 1 : 0);
    return c ? 1 : 0;
}

BOOL LineTo(HDC dc, int32_t x, int32_t y) {
    Context *c = Table::get().dc(dc);
    BOOL ok = c ? 1 : 0;
    if (c) {
        ++c->draws;
        const PenData &pd = pen_of(*c);
        const POINT from = c->position;
        if (c->type == DcType::Image && pd.width <= 1) {
            if (x != from.x || y != from.y)
                raster::line(pixels(*c), from.x, from.y, x, y, to_qrgb(pd.colour),
                             raster::pattern_for(pd.style), c->style_phase);
        } else if (c->type == DcType::Image) {
            raster::wide_line(pixels(*c), from.x, from.y, x, y, pd.width, to_qrgb(pd.colour));
        } else if (c->type != DcType::Record) {
            Paint paint(*c);
            if (paint.p) {
                QPen q = qpen(pd);
                const raster::Pattern pat = raster::pattern_for(pd.style);
                // Takes the pattern up where the previous line left it: with a period of 6, a
                // 10-pixel line from phase 0 leaves phase 4, one pixel into the gap of a 3 on, 3
                // off pen.
                if (pd.width <= 1 && pat.period > 1) q.setDashOffset(c->style_phase);
                // A pen 3 wide at x = 10 is centred on 10.5 and covers 9 to 12, which is pixels 9,
                // 10 and 11; one 2 wide stays on 10 and covers pixels 9 and 10.
                const double off = stroke_offset(pd);
                paint.p->setPen(q);
                paint.p->drawLine(QPointF(from.x + off, from.y + off), QPointF(x + off, y + off));
                const double len = std::hypot(static_cast<double>(x) - from.x, static_cast<double>(y) - from.y);
                c->style_phase = static_cast<uint32_t>((c->style_phase + static_cast<uint64_t>(len)) % pat.period);
            } else {
                ok = 0;
            }
        }
        // The position moves even when nothing could be drawn, on recording contexts as well, so a
        // following LineTo starts from the point asked for here.
        c->position = POINT{x, y};
    }
    note(dc, "LineTo", {x, y}, ok);
    return ok;
}

BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Context *c = Table::get().dc(dc);
    BOOL ok = c ? 1 : 0;
    if (c) ++c->draws;
    if (c && c->type != DcType::Record) {
        // Corners may come in either order. The 64-bit type leaves room for the steps of one pixel
        // below at the ends of the 32-bit range.
        int64_t l = std::min(left, right), r = std::max(left, right);
        int64_t t = std::min(top, bottom), b = std::max(top, bottom);
        const PenData &pd = pen_of(*c);
        const BrushData &bd = brush_of(*c);
        if (c->type == DcType::Image && pd.width <= 1) {
            const raster::Surface s = pixels(*c);
            const uint32_t pen = to_qrgb(pd.colour);
            // With two columns or two rows each pixel belongs to an edge, so the pen colour fills
            // the box and neither brush nor dash pattern is used.
            if (r - l <= 2 || b - t <= 2) {
                raster::fill_rect(s, l, t, r, b, pen);  // all outline
            } else {
                if (bd.style != BS_NULL) raster::fill_rect(s, l + 1, t + 1, r - 1, b - 1, to_qrgb(bd.colour));
                const raster::Pattern pat = raster::pattern_for(pd.style);
                uint32_t phase = 0;
                // Clamp far-away corners so the clipped outline keeps its place.
                auto cl = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); };
                const int32_t x0 = cl(l), y0 = cl(t), x1 = cl(r - 1), y1 = cl(b - 1);
                // Each edge leaves its end point to the next one, so the four corners are visited
                // once: for 0, 0, 10, 5 the path runs through (9,0), (9,4), (0,4) and back to
                // (0,0).
                raster::line(s, x0, y0, x1, y0, pen, pat, phase);
                raster::line(s, x1, y0, x1, y1, pen, pat, phase);
                raster::line(s, x1, y1, x0, y1, pen, pat, phase);
                raster::line(s, x0, y1, x0, y0, pen, pat, phase);
            }
        } else {
            Paint paint(*c);
            if (paint.p) {
                const double off = stroke_offset(pd);
                paint.p->setPen(qpen(pd));
                paint.p->setBrush(qbrush(bd));
                // One less than the box, as right and bottom are excluded: 0 to 10 with a
                // one-pixel pen strokes from 0.5 to 9.5, columns 0 to 9.
                paint.p->drawRect(QRectF(l + off, t + off, static_cast<double>(r - l - 1), static_cast<double>(b - t - 1)));
            } else {
                ok = 0;
            }
        }
    }
    note(dc, "Rectangle", {left, top, right, bottom}, ok);
    return ok;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    Table &t = Table::get();
    Context *c = t.dc(dc);
    Object *rg = t.find(region, Kind::Region);
    Object *br = t.find(brush, Kind::Brush);
    BOOL ok = (c && rg && br) ? 1 : 0;
    if (c) ++c->draws;
    // A BS_NULL brush is a success that paints nothing, even on a printer without an open
    // document.
    if (ok && br->brush.style != BS_NULL) {
        const std::vector<POINT> &pts = rg->region->points;
        if (c->type == DcType::Image) {
            raster::fill_polygon(pixels(*c), pts, rg->region->mode, to_qrgb(br->brush.colour));
        } else if (c->type == DcType::Printer) {
            Paint paint(*c);
            if (paint.p) {
                QPolygonF poly;
                for (const POINT &p : pts) poly << QPointF(p.x, p.y);
                paint.p->setPen(Qt::NoPen);
                paint.p->setBrush(to_qcolor(br->brush.colour));
                paint.p->drawPolygon(poly, rg->region->mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            } else {
                ok = 0;
            }
        }
    }
    // Recorded here and not through note(), to add the region's points. The brush must be set
    // after fill_state, which puts in the context's own; FillRgn uses the one it was given.
    if (recording) {
        Call &call = record(dc, "FillRgn", {region, brush}, ok);
        fill_state(call, dc);
        if (rg) call.points = rg->region->points;
        call.brush = br ? BrushState{brush, br->brush.style, br->brush.colour} : BrushState{};
    }
    return ok;
}

BOOL Arc(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
    return shape(dc, Shape::Arc, "Arc", l, t, r, b, xs, ys, xe, ye);
}

BOOL Pie(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
    return shape(dc, Shape::Pie, "Pie", l, t, r, b, xs, ys, xe, ye);
}

BOOL Chord(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
    return shape(dc, Shape::Chord, "Chord", l, t, r, b, xs, ys, xe, ye);
}

BOOL GetTextExtentPoint32A(HDC dc, const char *text, int32_t length, SIZE *size) {
    Context *c = Table::get().dc(dc);
    BOOL ok = 0;
    SIZE out{0, 0};
    // Text is taken by length and needs no terminating NUL; a length of 0 is valid. On failure
    // *size stays as it was and 0, 0 is recorded.
    if (c && text && size && length >= 0) {
        if (std::optional<QFont> f = font_of(*c)) {
            const QFontMetrics fm(*f);
            out = SIZE{fm.horizontalAdvance(QString::fromLatin1(text, length)), fm.height()};
            *size = out;
            ok = 1;
        }
    }
    if (recording) {
        Call &call = record(dc, "GetTextExtentPoint32A", {length, out.cx, out.cy}, ok);
        fill_state(call, dc);
        if (text && length >= 0) call.texts.emplace_back(text, static_cast<std::size_t>(length));
    }
    return ok;
}

BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char *text, int32_t length) {
    Context *c = Table::get().dc(dc);
    BOOL ok = 0;
    if (c) ++c->draws;
    if (c && text && length >= 0) {
        std::optional<QFont> f = font_of(*c);
        if (f && c->type == DcType::Record) {
            ok = 1;
        } else if (f) {
            Paint paint(*c);
            if (paint.p) {
                const QString s = QString::fromLatin1(text, length);
                const QFontMetrics fm(*f);
                // The background box has the very size GetTextExtentPoint32A reports and is
                // painted before the glyphs, which it would otherwise cover.
                if (c->opaque)
                    paint.p->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), to_qcolor(c->back_colour));
                paint.p->setFont(*f);
                paint.p->setPen(to_qcolor(c->text_colour));
                // Qt places text by its baseline, the caller by the top: y = 100 with an ascent of
                // 15 puts the baseline at 115.
                paint.p->drawText(QPointF(x, y + fm.ascent()), s);
                ok = 1;
            }
        }
    }
    if (recording) {
        Call &call = record(dc, "TextOutA", {x, y, length}, ok);
        fill_state(call, dc);
        if (text && length >= 0) call.texts.emplace_back(text, static_cast<std::size_t>(length));
    }
    return ok;
}

}  // namespace gdi
