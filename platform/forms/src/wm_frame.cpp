#include "wm_frame.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace forms::wm {

namespace {

xcb_connection_t* connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root_of(xcb_connection_t* c) {
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return s ? s->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Atoms are looked up once: the program has one connection for its life.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    static std::map<std::string, xcb_atom_t> known;
    const auto it = known.find(name);
    if (it != known.end()) return it->second;
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (a != XCB_ATOM_NONE) known.emplace(name, a);
    return a;
}

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

Reply property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type, uint32_t words) {
    return Reply(xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, words), nullptr), &std::free);
}

// The window named by a WINDOW property, or none.
xcb_window_t window_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name) {
    Reply r = property(c, w, name, XCB_ATOM_WINDOW, 1);
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

// A window manager is present when the root names a check window that names
// itself again (a stale property left by one that has gone does not count).
bool wm_running(xcb_connection_t* c) {
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t w = window_property(c, root_of(c), check);
    return w != XCB_WINDOW_NONE && window_property(c, w, check) == w;
}

// Whether the manager lists the atom among those it supports (_NET_SUPPORTED
// on the root): one that does not list a request will not answer it.
bool supports(xcb_connection_t* c, const char* name) {
    Reply r = property(c, root_of(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!r || r->type != XCB_ATOM_ATOM || r->format != 32) return false;
    const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const xcb_atom_t* end = v + xcb_get_property_value_length(r.get()) / 4;
    return std::find(v, end, atom(c, name)) != end;
}

bool read_extents(xcb_connection_t* c, xcb_window_t w, QMargins* out) {
    Reply r = property(c, w, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32 || xcb_get_property_value_length(r.get()) < 16)
        return false;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    // left, right, top, bottom
    *out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    return true;
}

// Whether the manager holds the window now (WM_STATE normal or iconic). A
// window the program has hidden is let go, and what its frame property says
// meanwhile is not the frame it will get when shown again.
bool managed(xcb_connection_t* c, xcb_window_t w) {
    const xcb_atom_t wm_state = atom(c, "WM_STATE");
    Reply r = property(c, w, wm_state, wm_state, 1);
    if (!r || r->type != wm_state || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return false;
    const uint32_t state = *static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return state == 1 || state == 3;
}

// PropertyNotify of _NET_FRAME_EXTENTS on one of the program's windows (Qt
// selects property changes on every top-level window it creates), and of
// _NET_ACTIVE_WINDOW on the root. A frame is read only from a window the
// manager has taken over (WM_STATE), which some managers mark after they set
// the frame: a change of WM_STATE counts as a frame report too.
class Watch : public QAbstractNativeEventFilter {
public:
    std::function<void(QWidget*)> on_frame;
    std::function<void()> on_active;
    xcb_atom_t extents = XCB_ATOM_NONE, wm_state = XCB_ATOM_NONE, active = XCB_ATOM_NONE;
    xcb_window_t root = XCB_WINDOW_NONE;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if ((p->atom == extents || p->atom == wm_state) && on_frame) {
            if (QWidget* w = QWidget::find(WId(p->window))) on_frame(w);
        } else if (p->atom == active && p->window == root && on_active) {
            on_active();
        }
        return false;  // Qt sees the event too
    }
};

Watch* watch() {
    static Watch w;
    xcb_connection_t* c = connection();
    if (!c) return nullptr;
    if (w.root == XCB_WINDOW_NONE) {
        w.extents = atom(c, "_NET_FRAME_EXTENTS");
        w.wm_state = atom(c, "WM_STATE");
        w.active = atom(c, "_NET_ACTIVE_WINDOW");
        w.root = root_of(c);
        // Property changes on the root too, added to what Qt selects there.
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w.root), nullptr), &std::free);
        const uint32_t mask = (a ? a->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, w.root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        qGuiApp->installNativeEventFilter(&w);
    }
    return &w;
}

}  // namespace

void watch_frames(std::function<void(QWidget*)> on_change) {
    if (Watch* w = watch()) w->on_frame = std::move(on_change);
}

void watch_active(std::function<void()> on_change) {
    if (Watch* w = watch()) w->on_active = std::move(on_change);
}

unsigned long active_window() {
    xcb_connection_t* c = connection();
    return c ? window_property(c, root_of(c), atom(c, "_NET_ACTIVE_WINDOW")) : 0;
}

bool present() {
    xcb_connection_t* c = connection();
    return c && wm_running(c);
}

QMargins request_frame(QWidget* window, int wait_ms) {
    xcb_connection_t* c = connection();
    if (!c || !wm_running(c)) return {};
    const auto w = xcb_window_t(window->winId());
    QMargins m;
    if (read_extents(c, w, &m)) return m;
    if (!supports(c, "_NET_REQUEST_FRAME_EXTENTS")) return {};
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root_of(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    // The answer is a property on the window; it usually comes within a
    // millisecond or two.
    QElapsedTimer t;
    t.start();
    while (!read_extents(c, w, &m)) {
        if (t.elapsed() >= wait_ms) return {};
        QThread::msleep(2);
    }
    return m;
}

bool frame(QWidget* window, QMargins* out) {
    xcb_connection_t* c = connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created)) return false;
    const auto w = xcb_window_t(window->winId());
    return managed(c, w) && read_extents(c, w, out);
}

}  // namespace forms::wm
