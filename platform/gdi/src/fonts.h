// Fonts asked for by full face name, resolved to installed families.
#ifndef QUORVEX_GDI_FONTS_H
#define QUORVEX_GDI_FONTS_H

#include <QFont>

#include "table.h"

namespace gdi::detail {

// The Qt font for a font object, `default_cell` being the cell height in
// pixels of the device's default font. Needs a QGuiApplication.
QFont resolve_font(FontData &font, int32_t default_cell);

}  // namespace gdi::detail

#endif  // QUORVEX_GDI_FONTS_H
