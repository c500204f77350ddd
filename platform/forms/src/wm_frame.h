// The frame a window manager draws around a top-level window, as the window
// manager itself reports it (_NET_FRAME_EXTENTS). Without an X display or
// without a window manager every frame is empty.
#pragma once

#include <QMargins>

class QWidget;

namespace forms::wm {

// Whether a window manager that reports frames runs on the display.
bool present();
// Asks the window manager for the frame it will give the window, before the
// window is first shown, and waits for the answer up to wait_ms. Empty when
// no window manager answers; no wait when the manager does not list the
// request among those it supports.
QMargins request_frame(QWidget* window, int wait_ms);
// The frame the window manager reports for the window now; false when it
// reports none.
bool frame(QWidget* window, QMargins* out);

}  // namespace forms::wm
