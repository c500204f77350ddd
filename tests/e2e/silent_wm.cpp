// silent_wm: on $DISPLAY, names a check window on the root as an EWMH window
// manager does (_NET_SUPPORTING_WM_CHECK), then answers nothing and manages
// no window: a manager that does not take part in frame requests. Runs until
// it is ended.
#include <xcb/xcb.h>

#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "silent_wm: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* check =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!check) return 1;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, 0, w, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0,
                      nullptr);
    for (const xcb_window_t on : {screen->root, w})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, check->atom, XCB_ATOM_WINDOW, 32, 1, &w);
    std::free(check);
    xcb_flush(c);
    for (;;) pause();
}
