// The printed report: opening the default printer with a started document
// and page, the fixed page (frames, title, legends, note block), the printed
// cursors, and closing the job. Positions are thousandths of the page.
#include <cstring>
#include <initializer_list>

#include "brenlik.h"

#include "gdi/gdi.h"

namespace {

// Splits at commas as the classic tokenizer does: a run of commas is one
// separator and leading commas are skipped. The state lives in the caller.
const char *next_token(char *&cursor) {
    while (*cursor == ',') ++cursor;
    // Only commas or nothing left: the null lets the caller tell a missing field from a found one.
    if (*cursor == '\0') return nullptr;
    const char *token = cursor;
    while (*cursor != '\0' && *cursor != ',') ++cursor;
    // Ends the token inside the caller's buffer and steps past the comma, so the next call resumes
    // at the following field. The text is cut up in place and cannot be parsed twice.
    if (*cursor == ',') *cursor++ = '\0';
    return token;
}

// The default printer's context from the profile entry "device,driver,port".
gdi::HDC default_printer_dc() {
    // The three tokens point into this array, so it has to outlive the CreateDCA call.
    char entry[80];
    // The fallback holds nothing but commas, which yields no token, so a missing entry ends in the
    // 0 return below.
    gdi::GetProfileStringA("windows", "device", ",,,", entry, sizeof entry);
    char *cursor = entry;
    const char *device = next_token(cursor);
    const char *driver = device ? next_token(cursor) : nullptr;
    const char *port = driver ? next_token(cursor) : nullptr;
    if (!device || !driver || !port) return 0;
    // The driver goes first here, although the entry lists the device first.
    return gdi::CreateDCA(driver, device, port, nullptr);
}

// The caller owns the font and deletes it once it is no longer selected.
gdi::HFONT page_font(int32_t height, const char *face) {
    return gdi::CreateFontA(height, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET, gdi::OUT_DEFAULT_PRECIS,
                            gdi::CLIP_DEFAULT_PRECIS, gdi::PROOF_QUALITY, gdi::DEFAULT_PITCH, face);
}

void text(gdi::HDC dc, int32_t x, int32_t y, const char *s) {
    gdi::TextOutA(dc, x, y, s, static_cast<int32_t>(std::strlen(s)));
}

// Coordinates are thousandths of w and h, cut to whole pixels: with w = 4958, x(15) is 74.37 and
// becomes 74.
void report_page_draw(gdi::HDC dc, int32_t w, int32_t h) {
    const double kx = w * 0.001, ky = h * 0.001;
    auto x = [kx](int a) { return static_cast<int32_t>(kx * a); };
    auto y = [ky](int b) { return static_cast<int32_t>(ky * b); };

    // Rectangle also fills its inside with the context's brush, so the frames run from the
    // outermost inwards and come before all text. The extra 20 applies to the top edge only.
    for (int d : {10, 15, 16, 17}) gdi::Rectangle(dc, x(d), y(d + 20), w - x(d), h - y(d));

    gdi::HFONT font = page_font(y(50), "Arial Bold Italic");
    gdi::HGDIOBJ own = gdi::SelectObject(dc, font);
    gdi::SIZE extent{0, 0};
    // Measured while the title font is selected, since the width depends on it; half of it is then
    // taken off the page's middle to centre the title.
    gdi::GetTextExtentPoint32A(dc, "TEST REPORT", 11, &extent);
    text(dc, x(500) - static_cast<int32_t>(extent.cx * 0.5), y(50), "TEST REPORT");
    // The earlier font goes back first, because a font must not be deleted while a context still
    // has it selected.
    gdi::SelectObject(dc, own);
    gdi::DeleteObject(font);

    font = page_font(y(25), "Arial Bold Italic");
    own = gdi::SelectObject(dc, font);
    text(dc, x(700), y(100), "Quorvex 220");
    text(dc, x(100), y(710), "CH1 :");
    text(dc, x(480), y(710), "CH2 :");
    gdi::SelectObject(dc, own);
    gdi::DeleteObject(font);

    // Legend bars in the printed trace colours: CH1 black, CH2 magenta.
    auto bar = [&](int from, int to, gdi::COLORREF colour) {
        // The corners run round the outline in order; filling a region draws no border and leaves
        // the context's own brush selected.
        const gdi::POINT corners[4] = {{x(from), y(713)}, {x(from), y(730)}, {x(to), y(730)}, {x(to), y(713)}};
        const gdi::HRGN region = gdi::CreatePolygonRgn(corners, 4, gdi::ALTERNATE);
        const gdi::LOGBRUSH lb{gdi::BS_SOLID, colour, 0};
        const gdi::HBRUSH brush = gdi::CreateBrushIndirect(&lb);
        gdi::FillRgn(dc, region, brush);
        gdi::DeleteObject(brush);
        gdi::DeleteObject(region);
    };
    bar(190, 300, 0x000000);
    bar(570, 680, 0xFF00FF);

    font = page_font(y(25), "Times New Roman Bold Italic");
    own = gdi::SelectObject(dc, font);
    text(dc, x(50), y(830), "Note  :");
    gdi::SelectObject(dc, own);
    gdi::DeleteObject(font);

    // The first rule starts at 160 to leave room for the note label at 50; the others span the
    // full width.
    gdi::MoveToEx(dc, x(160), y(850), nullptr);
    gdi::LineTo(dc, x(950), y(850));
    for (int b : {890, 930, 970}) {
        gdi::MoveToEx(dc, x(50), y(b), nullptr);
        gdi::LineTo(dc, x(950), y(b));
    }
}

}  // namespace

extern "C" {

// Returns a context with document and page already started, to be handed to print_close in the
// end, or 0 when there is nothing to close.
int32_t print_open(void) {
    const gdi::HDC dc = default_printer_dc();
    if (dc == 0) return 0;
    const gdi::DOCINFOA info{static_cast<int32_t>(sizeof(gdi::DOCINFOA)), " Quorvex 220 ", nullptr, nullptr, 0};
    if (gdi::StartDocA(dc, &info) > 0) {
        gdi::StartPage(dc);
        return dc;
    }
    // No document was started, so only the context is released.
    gdi::DeleteDC(dc);
    return 0;
}

int16_t printmypage(int32_t hdc) {
    const int32_t w = gdi::GetDeviceCaps(hdc, gdi::HORZRES);
    const int32_t h = gdi::GetDeviceCaps(hdc, gdi::VERTRES);
    report_page_draw(hdc, w, h);
    return 1;
}

int32_t get_print_width(int32_t hdc) { return gdi::GetDeviceCaps(hdc, gdi::HORZRES); }

int32_t get_print_height(int32_t hdc) { return gdi::GetDeviceCaps(hdc, gdi::VERTRES); }

// Cursor positions are fractions of the plot inside the margins: x counts 10000 units across, y
// 8000 units down from the top. In a plot 2000 pixels wide, x = 2500 lands 500 pixels right of the
// left margin.
int16_t pr_cursor_draw(int32_t hdc, const graph_area *area, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t w = static_cast<uint16_t>(area->area_width), h = static_cast<uint16_t>(area->area_height);
    const int32_t left = static_cast<uint16_t>(area->margin_left), right = static_cast<uint16_t>(area->margin_right);
    const int32_t top = static_cast<uint16_t>(area->margin_top), bottom = static_cast<uint16_t>(area->margin_bottom);
    const double sy = (h - top - bottom) * 0.000125;
    const double sx = (w - left - right) * 0.0001;
    // Taken from the vertical scale but used on both axes, so all line ends stick out equally: a
    // plot 1600 pixels high gives 20.
    const int32_t o = static_cast<int32_t>(100 * sy);  // overshoot, a tenth of a division

    auto pair = [&](int32_t style, int32_t cx, int32_t cy) {
        // GDI draws the dashed styles as such only with a pen one pixel wide.
        const gdi::HPEN pen = gdi::CreatePen(style, 1, 0x000000);
        const gdi::HGDIOBJ old = gdi::SelectObject(hdc, pen);
        const int32_t yy = static_cast<int32_t>(top + static_cast<uint16_t>(cy) * sy);
        gdi::MoveToEx(hdc, left - o, yy, nullptr);
        gdi::LineTo(hdc, w - right + o, yy);
        const int32_t xx = static_cast<int32_t>(left + static_cast<uint16_t>(cx) * sx);
        gdi::MoveToEx(hdc, xx, top - o, nullptr);
        gdi::LineTo(hdc, xx, h - bottom + o);
        gdi::SelectObject(hdc, old);
        gdi::DeleteObject(pen);
    };
    // Both cursors are black, so the dash pattern is what tells them apart on paper.
    pair(gdi::PS_DASHDOTDOT, x1, y1);
    pair(gdi::PS_DASHDOT, x2, y2);
    return 1;
}

// The page has to end before the document, and the document before its context goes; the handle is
// invalid afterwards.
int16_t print_close(int32_t hdc) {
    gdi::EndPage(hdc);
    gdi::EndDoc(hdc);
    gdi::DeleteDC(hdc);
    return 1;
}

}  // extern "C"
