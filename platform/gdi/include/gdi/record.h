// Recording of device-context calls, for tests: while a Recorder lives, every
// call of gdi.h is appended to its list with its arguments, its result and the
// objects that the context held at the time.
#ifndef QUORVEX_GDI_RECORD_H
#define QUORVEX_GDI_RECORD_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi/gdi.h"

namespace gdi {

namespace detail {
struct Journal;
}

struct PenState {
    HPEN handle = 0;
    int32_t style = 0;
    int32_t width = 0;
    COLORREF colour = 0;
};

struct BrushState {
    HBRUSH handle = 0;
    uint32_t style = 0;
    COLORREF colour = 0;
};

struct FontState {
    HFONT handle = 0;
    int32_t height = 0;
    int32_t weight = 0;
    bool italic = false;
    std::string face;
};

struct Call {
    HDC dc = 0;                      // 0 for calls that take no context
    std::string routine;             // "LineTo"
    std::vector<int64_t> args;       // integer arguments in order; results written through
                                     // pointers follow (GetTextExtentPoint32A: cx, cy)
    std::vector<std::string> texts;  // string arguments in order
    std::vector<POINT> points;       // CreatePolygonRgn: its points; FillRgn: the region's points
    int64_t result = 0;
    // The context's selected objects at the call (after it, for SelectObject).
    // FillRgn reports the brush it was given in `brush`.
    PenState pen;
    BrushState brush;
    FontState font;
};

// "LineTo(575,35)", "TextOutA(500,5680,\"CH1 :\")", "CreatePolygonRgn((45,195),(35,185),(35,205);3,1)".
std::string describe(const Call &call);

class Recorder {
public:
    Recorder();  // while a Recorder lives, an enclosing one receives nothing
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    const std::vector<Call> &calls() const;
    std::vector<Call> calls_on(HDC dc) const;           // calls made on one context
    std::vector<std::string> describe_all() const;      // describe() of every call
    void clear();

private:
    detail::Journal *journal_;
    detail::Journal *outer_;
};

// Pens, brushes, regions and fonts made and not yet released (the contexts'
// own default objects not counted), and contexts not yet deleted.
std::size_t live_object_count();
std::size_t live_dc_count();

}  // namespace gdi

#endif  // QUORVEX_GDI_RECORD_H
