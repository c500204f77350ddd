// The frame a window manager draws around a top-level window, as the window
// manager itself reports it (_NET_FRAME_EXTENTS). Without an X display or
// without a window manager every frame is empty.
#pragma once

#include <QMargins>

#include <functional>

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
// Calls on_change (from the event loop's dispatch, so it should only queue
// work) whenever the window manager sets or changes the frame property of a
// top-level window of the program, or takes the window over or lets it go:
// some managers report frames only after a window is shown, or change them
// later. Once per program; later calls only replace the handler.
void watch_frames(std::function<void(QWidget*)> on_change);
// Calls on_change in the same way whenever the window manager names another
// active window (_NET_ACTIVE_WINDOW on the root).
void watch_active(std::function<void()> on_change);
// The window the window manager names active; 0 when none or no manager.
unsigned long active_window();

}  // namespace forms::wm
