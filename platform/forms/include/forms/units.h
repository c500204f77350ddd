// Twips, colours and fonts as the program's windows are designed in.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

namespace forms {

// 1/1440 inch; at 96 dots per inch a pixel is 15 twips.
constexpr int TWIPS_PER_PIXEL = 15;

// Twips to pixels, to the nearest pixel (halves up), and back.
int px(int twips);
int twips(int pixels);
QRect twips_rect(int left, int top, int width, int height);

// The primary screen's size in twips.
int screen_width_twips();
int screen_height_twips();

// A colour given as 0x00BBGGRR.
QColor bgr(uint32_t value);
uint32_t to_bgr(const QColor& colour);

// A font by the face name the windows are designed with, at its point size,
// as an installed stand-in sized so that the design's texts fit their
// controls: "MS Sans Serif" becomes Liberation Sans (or DejaVu Sans) at
// 10/11 of the design's em, "Arial" and "Times New Roman" their
// metric-compatible Liberation families at the design's em. The size is
// given in pixels (8.25 pt is 10 px, 9.75 pt 12 px, Arial 9 pt 12 px).
QFont make_font(const QString& face, double points, bool bold = false);
// The family and the pixel size make_font uses for a face.
QString font_family_for(const QString& face);
int font_pixels_for(const QString& face, double points);
// MS Sans Serif 8.25 pt regular: what every control uses unless told otherwise.
QFont default_font();

}  // namespace forms
