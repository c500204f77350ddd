// Handle table, object creation, selection and release.
#include "table.h"

namespace gdi::detail {

namespace {
// A freed slot waits until this many others are free before it is used again.
constexpr std::size_t kReuseDelay = 1024;
// A slot number has to fit in the low 16 bits of a handle.
constexpr uint32_t kMaxSlots = 0x10000;
constexpr uint16_t kMaxGeneration = 0x7FFF;  // keeps handles positive
}  // namespace

// Created on the heap and not deleted here, so it is not torn down by static destruction at exit.
Table *const Table::instance_ = new Table;

// Makes the default pen, brush and font first, so they take slots 1 to 3. Each is filled in before
// the next make(), which may move the objects.
Table::Table() {
    objects_.reserve(4096);
    objects_.emplace_back();  // slot 0 is never handed out
    objects_[0].kind = Kind::Free;
    objects_[0].stock = true;

    Object *o = nullptr;
    stock_pen_ = make(Kind::Pen, &o);
    o->stock = true;
    o->pen = PenData{PS_SOLID, 1, 0x000000};
    stock_brush_ = make(Kind::Brush, &o);
    o->stock = true;
    o->brush = BrushData{BS_SOLID, 0xFFFFFF};
    stock_font_ = make(Kind::Font, &o);
    o->stock = true;
    o->font = std::make_unique<FontData>();
}

// Takes a slot, marks it with the kind and returns its handle, or 0 when the table is full. The
// caller fills in the data through `out`, and should do so before the next make(), because growth
// may move the slots.
int32_t Table::make(Kind kind, Object **out) {
    uint32_t slot;
    // Delays reuse so that a handle kept after deletion does not soon meet a new object in the
    // same slot. New slots are preferred until enough are waiting; once the table is full, the
    // oldest free slot is taken regardless.
    if (free_.size() - free_head_ > kReuseDelay) {
        slot = free_[free_head_++];
        // The free list is a queue read from free_head_, and its used front is dropped only when
        // it outweighs the rest. At head 5000 of 9000 entries, 5000 are erased and 4000 move down,
        // which keeps the cost per slot low.
        if (free_head_ > 4096 && free_head_ * 2 > free_.size()) {
            free_.erase(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(free_head_));
            free_head_ = 0;
        }
    } else if (objects_.size() < kMaxSlots) {
        slot = static_cast<uint32_t>(objects_.size());
        objects_.emplace_back();
    } else if (free_.size() > free_head_) {
        slot = free_[free_head_++];
    } else {
        *out = nullptr;
        return 0;
    }
    Object &o = objects_[slot];
    o.kind = kind;
    o.stock = false;
    o.selected = 0;
    *out = &o;
    // Generation 3 in slot 5 gives 0x00030005. As slot 0 is not handed out, a valid handle is
    // never 0.
    return static_cast<int32_t>((static_cast<uint32_t>(o.generation) << 16) | slot);
}

// Does not look at the stock flag or the selection count, so callers must check those first.
// Resetting the pointers frees the region, font or context at once.
void Table::release(int32_t handle) {
    Object *o = find_any(handle);
    if (!o) return;
    const uint32_t slot = static_cast<uint32_t>(handle) & 0xFFFF;
    o->kind = Kind::Free;
    o->region.reset();
    o->font.reset();
    o->dc.reset();
    // Raising the generation gives the slot's next object a different handle from the old one. It
    // wraps to 1 after the highest value.
    o->generation = o->generation >= kMaxGeneration ? 1 : static_cast<uint16_t>(o->generation + 1);
    free_.push_back(slot);
}

// Leaves out contexts, which live_dcs counts, and the default objects, so a program that has
// deleted what it made gets 0.
std::size_t Table::live_objects() const {
    std::size_t n = 0;
    for (const Object &o : objects_)
        if (!o.stock && o.kind != Kind::Free && o.kind != Kind::Dc) ++n;
    return n;
}

std::size_t Table::live_dcs() const {
    std::size_t n = 0;
    for (const Object &o : objects_)
        if (o.kind == Kind::Dc) ++n;
    return n;
}

// Gives a new context the default objects and counts them as selected, so that drop_selection can
// treat them like any others.
void init_context(Context &c) {
    Table &t = Table::get();
    c.pen = t.stock_pen();
    c.brush = t.stock_brush();
    c.font = t.stock_font();
    // The context holds its own copy of the pen's data, which SelectObject must renew whenever the
    // pen changes.
    c.pen_data = t.find(c.pen, Kind::Pen)->pen;
    for (int32_t h : {c.pen, c.brush, c.font}) t.find_any(h)->selected++;
}

// Needed before a context is released: its objects would otherwise keep their counts and
// DeleteObject would refuse them from then on.
void drop_selection(Context &c) {
    Table &t = Table::get();
    for (int32_t h : {c.pen, c.brush, c.font})
        if (Object *o = t.find_any(h)) o->selected--;
    c.pen = c.brush = c.font = 0;
}

}  // namespace gdi::detail

namespace gdi {

using namespace detail;

// The context keeps the caller's pointer and not a copy, so the image must outlive it.
HDC create_image_dc(QImage *image) {
    HDC h = 0;
    if (image && !image->isNull()) {
        // Converted in place, because the drawing code writes 32-bit pixels; the caller's own
        // image changes format.
        if (image->format() != QImage::Format_RGB32) *image = image->convertToFormat(QImage::Format_RGB32);
        Object *o = nullptr;
        h = Table::get().make(Kind::Dc, &o);
        if (h) {
            o->dc = std::make_unique<Context>();
            o->dc->type = DcType::Image;
            o->dc->image = image;
            init_context(*o->dc);
        }
    }
    if (recording) {
        Call &c = record(h, "create_image_dc", {}, h);
        if (image) c.args = {image->width(), image->height()};
    }
    return h;
}

// Has no surface behind it, only the size that GetDeviceCaps reports.
HDC create_record_dc(int32_t width, int32_t height) {
    Object *o = nullptr;
    HDC h = Table::get().make(Kind::Dc, &o);
    if (h) {
        o->dc = std::make_unique<Context>();
        o->dc->type = DcType::Record;
        o->dc->width = width;
        o->dc->height = height;
        init_context(*o->dc);
    }
    if (recording) record(h, "create_record_dc", {width, height}, h);
    return h;
}

// Ends an open print job without output (printer.cpp).
namespace detail {
void abort_job(Context &c);
}

BOOL DeleteDC(HDC dc) {
    BOOL ok = 0;
    if (Context *c = Table::get().dc(dc)) {
        if (recording) record(dc, "DeleteDC", {}, 1);
        // The order matters: the job ends and the selections are dropped while the context exists,
        // as release() destroys it. A document still open is thrown away, including its PDF file.
        abort_job(*c);
        drop_selection(*c);
        Table::get().release(dc);
        return 1;
    }
    if (recording) record(dc, "DeleteDC", {}, ok);
    return ok;
}

// An unknown style gives 0. A width below 1 becomes 1, and just the low 24 bits of the colour are
// kept, while the journal holds the values as passed.
HPEN CreatePen(int32_t style, int32_t width, COLORREF colour) {
    HPEN h = 0;
    if (style == PS_SOLID || style == PS_DOT || style == PS_DASHDOT || style == PS_DASHDOTDOT) {
        Object *o = nullptr;
        h = Table::get().make(Kind::Pen, &o);
        if (h) o->pen = PenData{style, width < 1 ? 1 : width, colour & 0xFFFFFF};
    }
    if (recording) record(0, "CreatePen", {style, width, colour}, h);
    return h;
}

// Hatched and other styles are refused with 0.
static HBRUSH make_brush(uint32_t style, COLORREF colour) {
    if (style != BS_SOLID && style != BS_NULL) return 0;
    Object *o = nullptr;
    HBRUSH h = Table::get().make(Kind::Brush, &o);
    if (h) o->brush = BrushData{style, colour & 0xFFFFFF};
    return h;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    HBRUSH h = make_brush(BS_SOLID, colour);
    if (recording) record(0, "CreateSolidBrush", {colour}, h);
    return h;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *brush) {
    HBRUSH h = brush ? make_brush(brush->style, brush->colour) : 0;
    if (recording) {
        Call &c = record(0, "CreateBrushIndirect", {}, h);
        if (brush) c.args = {brush->style, brush->colour, brush->hatch};
    }
    return h;
}

// The points are copied, so the caller's array may go afterwards. A count of 0 makes an empty
// region, while a null array, a negative or huge count or an unknown mode gives 0.
HRGN CreatePolygonRgn(const POINT *points, int32_t count, int32_t fill_mode) {
    HRGN h = 0;
    if (points && count >= 0 && count <= 1000000 && (fill_mode == ALTERNATE || fill_mode == WINDING)) {
        Object *o = nullptr;
        h = Table::get().make(Kind::Region, &o);
        if (h) {
            o->region = std::make_unique<RegionData>();
            o->region->points.assign(points, points + count);
            o->region->mode = fill_mode;
        }
    }
    if (recording) {
        Call &c = record(0, "CreatePolygonRgn", {count, fill_mode}, h);
        if (points && count > 0 && count <= 1000000) c.points.assign(points, points + count);
    }
    return h;
}

// Escapement, orientation, character set, precisions, quality and pitch are journalled but not
// kept in the font.
HFONT CreateFontA(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                  uint32_t italic, uint32_t underline, uint32_t strike_out, uint32_t char_set,
                  uint32_t out_precision, uint32_t clip_precision, uint32_t quality, uint32_t pitch_and_family,
                  const char *face) {
    Object *o = nullptr;
    HFONT h = Table::get().make(Kind::Font, &o);
    if (h) {
        o->font = std::make_unique<FontData>();
        FontData &f = *o->font;
        f.height = height;
        f.width = width;
        f.weight = weight == FW_DONTCARE ? FW_NORMAL : weight;
        f.italic = italic != 0;
        f.underline = underline != 0;
        f.strike_out = strike_out != 0;
        // At most 63 bytes of the name are kept; a null name becomes an empty one.
        f.face = face ? std::string(face).substr(0, 63) : std::string();
    }
    if (recording) {
        Call &c = record(0, "CreateFontA",
                         {height, width, escapement, orientation, weight, italic, underline, strike_out, char_set,
                          out_precision, clip_precision, quality, pitch_and_family},
                         h);
        c.texts.push_back(face ? face : "");
    }
    return h;
}

// The object's kind decides which selection it replaces, and the handle replaced is returned so
// that the caller can put it back. Regions, contexts and unknown handles change nothing and return
// 0.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Table &t = Table::get();
    HGDIOBJ previous = 0;
    Context *c = t.dc(dc);
    Object *o = t.find_any(object);
    if (c && o) {
        HGDIOBJ *slot = nullptr;
        switch (o->kind) {
        case Kind::Pen: slot = &c->pen; break;
        case Kind::Brush: slot = &c->brush; break;
        case Kind::Font: slot = &c->font; break;
        default: break;
        }
        if (slot) {
            previous = *slot;
            // Selecting the current object again leaves the counts alone and returns that same
            // handle.
            if (previous != object) {
                if (Object *old = t.find_any(previous)) old->selected--;
                // A count and not a flag, as one object may be selected into several contexts at
                // once.
                o->selected++;
                *slot = object;
                if (o->kind == Kind::Pen) c->pen_data = o->pen;
            }
        }
    }
    if (recording) {
        Call &call = record(dc, "SelectObject", {object}, previous);
        fill_state(call, dc);
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    Table &t = Table::get();
    BOOL ok = 0;
    Object *o = t.find_any(object);
    if (o && o->kind != Kind::Dc) {
        // Default objects report success but remain. An object still selected somewhere is refused
        // with 0, so a context does not lose what it draws with; select another one first.
        if (o->stock) {
            ok = 1;  // the default objects stay
        } else if (o->selected == 0) {
            t.release(object);
            ok = 1;
        }
    }
    if (recording) record(0, "DeleteObject", {object}, ok);
    return ok;
}

std::size_t live_object_count() { return Table::get().live_objects(); }
std::size_t live_dc_count() { return Table::get().live_dcs(); }

}  // namespace gdi
