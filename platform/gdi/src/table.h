// The handle table: every context and drawing object of the process, behind
// 32-bit handles. A handle is (generation << 16) | slot; a freed slot gets a
// new generation and is reused only after many other slots, so a stale
// handle is refused rather than taken for a newer object.
#ifndef QUORVEX_GDI_TABLE_H
#define QUORVEX_GDI_TABLE_H

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/record.h"

namespace gdi::detail {

enum class Kind : uint8_t { Free, Dc, Pen, Brush, Region, Font };

struct PenData {
    int32_t style = PS_SOLID;
    int32_t width = 1;
    COLORREF colour = 0;
};

struct BrushData {
    uint32_t style = BS_SOLID;
    COLORREF colour = 0xFFFFFF;
};

struct RegionData {
    std::vector<POINT> points;
    int32_t mode = ALTERNATE;
};

struct FontData {
    int32_t height = 0;
    int32_t width = 0;
    int32_t weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    std::string face;  // as asked for; empty for the device's default font
    // Resolved Qt fonts, by the cell height they were made for.
    std::optional<QFont> resolved;
    int32_t resolved_cell = 0;
};

enum class DcType : uint8_t { Image, Printer, Record };

struct Context {
    DcType type = DcType::Image;
    QImage *image = nullptr;
    // The image's pixels as last seen, with what identifies them.
    uint32_t *surface_bits = nullptr;
    const void *surface_data = nullptr;
    QImage::Format surface_format = QImage::Format_Invalid;
    int64_t surface_stride = 0, surface_width = 0, surface_height = 0;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;  // printer contexts while a document is open
    std::string pdf_path;               // printer contexts writing a PDF file
    std::string who;                    // the printer, as said on stderr
    // While a PDF document is open: the file it goes to, held open from the
    // start, and the file Qt renders it into, copied over at the end so that
    // a failed write is seen.
    std::unique_ptr<QFile> pdf_out;
    std::unique_ptr<QTemporaryFile> pdf_render;
    int32_t width = 0;                  // recording contexts
    int32_t height = 0;
    bool doc_open = false;
    bool page_open = false;
    int32_t pages = 0;

    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    PenData pen_data;  // a copy of the selected pen (pens do not change)
    POINT position{0, 0};
    uint32_t style_phase = 0;  // position in a styled pen's pattern, reset by MoveToEx
    uint64_t draws = 0;        // drawing calls made on it (draw_count)

    COLORREF text_colour = 0x000000;
    COLORREF back_colour = 0xFFFFFF;
    bool opaque = true;
};

struct Object {
    Kind kind = Kind::Free;
    bool stock = false;
    uint16_t generation = 1;
    int32_t selected = 0;  // how many contexts hold it
    PenData pen;
    BrushData brush;
    std::unique_ptr<RegionData> region;
    std::unique_ptr<FontData> font;
    std::unique_ptr<Context> dc;
};

class Table {
public:
    static Table &get() { return *instance_; }

    // The live object behind a handle of the given kind, or nullptr.
    Object *find(int32_t handle, Kind kind) {
        const uint32_t slot = static_cast<uint32_t>(handle) & 0xFFFF;
        if (handle <= 0 || slot >= objects_.size()) return nullptr;
        Object &o = objects_[slot];
        if (o.kind != kind || o.generation != (static_cast<uint32_t>(handle) >> 16)) return nullptr;
        return &o;
    }
    Object *find_any(int32_t handle) {
        const uint32_t slot = static_cast<uint32_t>(handle) & 0xFFFF;
        if (handle <= 0 || slot >= objects_.size()) return nullptr;
        Object &o = objects_[slot];
        if (o.kind == Kind::Free || o.generation != (static_cast<uint32_t>(handle) >> 16)) return nullptr;
        return &o;
    }
    Context *dc(HDC handle) {
        Object *o = find(handle, Kind::Dc);
        return o ? o->dc.get() : nullptr;
    }

    // A new slot of the given kind; 0 when the table is full.
    int32_t make(Kind kind, Object **out);
    void release(int32_t handle);

    HPEN stock_pen() const { return stock_pen_; }
    HBRUSH stock_brush() const { return stock_brush_; }
    HFONT stock_font() const { return stock_font_; }

    std::size_t live_objects() const;
    std::size_t live_dcs() const;

private:
    Table();
    // Never destroyed: contexts a program leaves open at exit are not torn
    // down after the application object is gone.
    static Table *const instance_;
    std::vector<Object> objects_;
    std::vector<uint32_t> free_;  // FIFO of freed slots
    std::size_t free_head_ = 0;
    HPEN stock_pen_ = 0;
    HBRUSH stock_brush_ = 0;
    HFONT stock_font_ = 0;
};

// Selects the context's default objects into a new context.
void init_context(Context &c);
// Releases a context's hold on its selected objects.
void drop_selection(Context &c);

// Recording hooks (record.cpp). `recording` is non-null while a Recorder lives.
struct Journal;
extern Journal *recording;
Call &record(HDC dc, const char *routine, std::initializer_list<int64_t> args, int64_t result);
void fill_state(Call &call, HDC dc);

// Colour conversions.
inline QRgb to_qrgb(COLORREF c) {
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline QColor to_qcolor(COLORREF c) { return QColor::fromRgb(to_qrgb(c)); }

}  // namespace gdi::detail

#endif  // QUORVEX_GDI_TABLE_H
