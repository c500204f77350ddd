// Device contexts over Qt: image contexts drawing into a QImage, printer
// contexts drawing onto a QPrinter (a PDF file or a CUPS queue), and
// recording-only contexts for tests. Pens, brushes, polygon regions and fonts
// live with the contexts in one table of 32-bit handles, shared by every
// library of the process.
//
// All calls are made from one thread. A handle that is not live (0, deleted,
// never made, or of the wrong kind) is refused: the call draws nothing and
// returns 0 (or its documented failure value).
#ifndef QUORVEX_GDI_H
#define QUORVEX_GDI_H

#include <cstdint>

class QImage;

namespace gdi {

using HGDIOBJ = int32_t;
using HDC = int32_t;
using HPEN = int32_t;
using HBRUSH = int32_t;
using HRGN = int32_t;
using HFONT = int32_t;
using BOOL = int32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

constexpr COLORREF rgb(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct POINT {
    int32_t x;
    int32_t y;
    bool operator==(const POINT &) const = default;
};

struct SIZE {
    int32_t cx;
    int32_t cy;
};

// Brush description for CreateBrushIndirect.
struct LOGBRUSH {
    uint32_t style;   // BS_SOLID or BS_NULL
    COLORREF colour;
    int32_t hatch;    // unused
};

// Document description for StartDocA.
struct DOCINFOA {
    int32_t size;              // sizeof(DOCINFOA)
    const char *doc_name;      // job title
    const char *output;        // nullptr: the context's own port
    const char *data_type;     // unused
    uint32_t flags;            // unused
};

// Pen styles. A styled pen wider than one pixel draws solid.
constexpr int32_t PS_SOLID = 0;
constexpr int32_t PS_DOT = 2;         // 3 on, 3 off
constexpr int32_t PS_DASHDOT = 3;     // 9 on, 6 off, 3 on, 6 off
constexpr int32_t PS_DASHDOTDOT = 4;  // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off

// Brush styles.
constexpr uint32_t BS_SOLID = 0;
constexpr uint32_t BS_NULL = 1;

// Polygon fill modes.
constexpr int32_t ALTERNATE = 1;
constexpr int32_t WINDING = 2;

// GetDeviceCaps indices.
constexpr int32_t HORZRES = 8;      // drawable width in device pixels
constexpr int32_t VERTRES = 10;     // drawable height in device pixels
constexpr int32_t LOGPIXELSX = 88;  // pixels per inch across
constexpr int32_t LOGPIXELSY = 90;  // pixels per inch down

// Font weights and the font attributes that CreateFontA takes (all but the
// weight, slant, underline and strike-out are accepted and not used).
constexpr int32_t FW_DONTCARE = 0;
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;
constexpr uint32_t ANSI_CHARSET = 0;
constexpr uint32_t OUT_DEFAULT_PRECIS = 0;
constexpr uint32_t CLIP_DEFAULT_PRECIS = 0;
constexpr uint32_t DEFAULT_QUALITY = 0;
constexpr uint32_t PROOF_QUALITY = 2;
constexpr uint32_t DEFAULT_PITCH = 0;

// ---- Contexts -----------------------------------------------------------------

// A context drawing into *image (converted to RGB32 if it is of another
// format). The image must outlive the context; DeleteDC ends it.
HDC create_image_dc(QImage *image);

// A context that draws nothing and only records (see record.h); it behaves as a
// printer context of the given size in device pixels.
HDC create_record_dc(int32_t width, int32_t height);

// A printer context. Driver "PDF": the page goes to the file named by port.
// Any other driver: the CUPS printer named by device. Returns 0 when there is
// no such printer or a name is missing.
HDC CreateDCA(const char *driver, const char *device, const char *port, const void *init_data);
BOOL DeleteDC(HDC dc);

int32_t GetDeviceCaps(HDC dc, int32_t index);

// How many drawing calls (lines, rectangles, region fills, arcs, pies, chords,
// text) have been made on the context, whether or not they changed a pixel;
// 0 for a handle that is not live. A caller that remembers it can tell that
// someone drew since.
uint64_t draw_count(HDC dc);

// Print jobs: StartDocA returns a positive job number, or 0 when the job
// cannot start (nothing is then left open).
int32_t StartDocA(HDC dc, const DOCINFOA *info);
int32_t StartPage(HDC dc);
int32_t EndPage(HDC dc);
int32_t EndDoc(HDC dc);

// ---- Objects ------------------------------------------------------------------

HPEN CreatePen(int32_t style, int32_t width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH *brush);
HRGN CreatePolygonRgn(const POINT *points, int32_t count, int32_t fill_mode);
// A positive height is the cell height, a negative one the character height,
// 0 the device's default size. The face is a full name such as
// "Arial Bold Italic": style words set weight and slant.
HFONT CreateFontA(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                  uint32_t italic, uint32_t underline, uint32_t strike_out, uint32_t char_set,
                  uint32_t out_precision, uint32_t clip_precision, uint32_t quality, uint32_t pitch_and_family,
                  const char *face);

// Selects a pen, brush or font and returns the one it displaced (0 on error).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Releases a pen, brush, region or font. An object still selected into a
// context, and the contexts' own default objects, are not released.
BOOL DeleteObject(HGDIOBJ object);

// ---- Drawing ------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT *previous);
// Draws from the current position to (x, y), leaving (x, y) itself unpainted.
BOOL LineTo(HDC dc, int32_t x, int32_t y);
// Outline with the pen, inside with the brush; right and bottom edges excluded.
BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
// Elliptic arc, pie and chord in a bounding box, counter-clockwise from the
// radial through (xs, ys) to the one through (xe, ye); equal radials give the
// whole ellipse.
BOOL Arc(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
         int32_t ye);
BOOL Pie(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
         int32_t ye);
BOOL Chord(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
           int32_t ye);

// Text in Latin-1, placed and measured by its top-left corner.
BOOL GetTextExtentPoint32A(HDC dc, const char *text, int32_t length, SIZE *size);
BOOL TextOutA(HDC dc, int32_t x, int32_t y, const char *text, int32_t length);

// ---- The default printer entry -------------------------------------------------

// Section "windows", key "device": "device,driver,port" from QUORVEX_PRINTER
// when set and not empty, else the default CUPS printer as "name,CUPS,name"
// ("name,CUPS,-" where that is longer than size - 1), else fallback. An entry
// longer than size - 1 characters is never cut, nor a printer name that the
// device field cannot hold whole: the answer is then fallback. Copies at most
// size - 1 characters and a terminating NUL; returns the number copied.
// A printer entry that cannot be used, here or in the calls above, is said
// on stderr with the reason, once for each entry and reason.
uint32_t GetProfileStringA(const char *section, const char *key, const char *fallback, char *buffer,
                           uint32_t size);

}  // namespace gdi

#endif  // QUORVEX_GDI_H
