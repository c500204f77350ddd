#include "forms/form.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

#include "wm_frame.h"

namespace forms {

namespace {

// The window the program last brought to the front.
QPointer<QWidget> front;

// A frame change not yet acted on: the window did not stand where the program
// put it when the change came (some managers report the window a pixel off
// for a moment while they frame it), or a window it is docked with did not.
// It is looked at again whenever a window moves or changes size.
bool frames_owed = false;

// A window given back the front and the focus after a modal window closed.
// A manager that answers the closing by activating a window of its own
// choice, stamped later than the program's request, has it refused: it is
// asked once more when it names another window within REFOCUS_MS.
constexpr int REFOCUS_MS = 1000;
QPointer<QWidget> refocus;
QElapsedTimer refocus_at;

void bring_to_front(QWidget* w) {
    w->raise();
    w->activateWindow();
}

void active_changed() {
    if (!refocus || refocus_at.hasExpired(REFOCUS_MS)) {
        refocus = nullptr;
        return;
    }
    const unsigned long a = wm::active_window();
    if (a == 0 || a == refocus->winId()) return;
    QWidget* w = refocus;
    refocus = nullptr;
    if (w->isVisible() && !w->isMinimized()) bring_to_front(w);
}

}  // namespace

// Frame reports are handled from the event loop, not inside its dispatch of
// the X event; a window deleted meanwhile drops its report.
void Form::watch_frames() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    wm::watch_frames([](QWidget* w) {
        if (auto* f = dynamic_cast<Form*>(w))
            QMetaObject::invokeMethod(f, [f] { f->frame_reported(); }, Qt::QueuedConnection);
    });
    wm::watch_active([] { QMetaObject::invokeMethod(qApp, active_changed, Qt::QueuedConnection); });
}

Form::Form(const QString& caption, int inner_w, int inner_h, Border border, bool with_menu)
    : QWidget(nullptr), border_(border), client_(new Surface(this)) {
    setWindowTitle(caption);
    setFont(default_font());
    Qt::WindowFlags f = Qt::Window;
    switch (border) {
        case Border::fixed_single:
            f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            break;
        case Border::fixed_dialog:
            f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            break;
        case Border::sizable: f |= Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint; break;
    }
    setWindowFlags(f);
    if (with_menu) {
        menu_bar_ = new QMenuBar(this);
        menu_bar_->setNativeMenuBar(false);
    }
    set_inner_size(inner_w, inner_h);
}

Form::~Form() {
    if (loop_) loop_->quit();
}

QMenu* Form::add_menu(const QString& caption) {
    if (!menu_bar_) return nullptr;
    const QSize inner = client_->size();
    QMenu* m = menu_bar_->addMenu(caption);
    fix_size(inner);  // the bar may have grown; the client area keeps its size
    lay_out();
    return m;
}

QAction* Form::add_item(QMenu* menu, const QString& caption, std::function<void()> on_click) {
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, [f = std::move(on_click)] {
        if (f) f();
    });
    return a;
}

void Form::dock_top(QWidget* bar) {
    bar->setParent(client_);
    top_bars_.push_back(bar);
    lay_out();
}

void Form::dock_bottom(QWidget* bar) {
    bar->setParent(client_);
    bottom_bars_.push_back(bar);
    lay_out();
}

int Form::menu_height() const {
    if (!menu_bar_) return 0;
    return menu_bar_->heightForWidth(std::max(1, width())) > 0 ? menu_bar_->heightForWidth(std::max(1, width()))
                                                                 : menu_bar_->sizeHint().height();
}

// Without X (offscreen tests) the frame is whatever Qt reports, which is none.
QMargins Form::frame() const {
    if (frame_asked_ && QGuiApplication::platformName() == QLatin1String("xcb")) return frame_;
    const QRect f = frameGeometry(), g = geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// The window manager answers for a window that is not yet mapped; the wait
// is bounded so that a manager that ignores the request costs a moment only.
void Form::ask_frame() {
    if (frame_asked_) return;
    frame_asked_ = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    watch_frames();
    wm_ = wm::present();
    if (wm_) frame_ = wm::request_frame(this, 500);
    fitted_frame_ = frame_;
}

// The manager may change the frame once the window is mapped, maximised or
// restored (a maximised window may lose its borders).
// While the manager does not hold the window (hidden by the program, or
// shown but not yet taken over) the frame last reported holds.
bool Form::refresh_frame() {
    if (!frame_asked_ || !isVisible() || !wm::present()) return false;
    QMargins m;
    if (!wm::frame(this, &m) || m == frame_) return false;
    // Taken over again, a window may read no frame for a moment before the
    // manager puts its frame report back.
    if (m.isNull() && !frame_.isNull()) return false;
    frame_ = m;
    return true;
}

QRect Form::client_px() const {
    // Inside a move or resize from the window system the widget's own
    // geometry still holds the old place; the window's is already new.
    if (isVisible() && windowHandle()) return windowHandle()->geometry();
    return geometry();
}

void Form::place_client(QPoint p) {
    const QRect c = client_px();
    if (c.topLeft() == p && geometry().topLeft() == p) return;
    setGeometry(QRect(p, c.size()));
    note_request();
}

void Form::fix_size(QSize client) {
    const QSize whole(client.width(), client.height() + menu_height());
    if (border_ == Border::sizable) {
        resize(whole);
    } else {
        setFixedSize(whole);
    }
    note_request();
}

void Form::set_inner_size(int w, int h) { fix_size(QSize(px(w), px(h))); lay_out(); }

int Form::left() const { return twips(client_px().x() - frame().left()); }
int Form::top() const { return twips(client_px().y() - frame().top()); }
void Form::set_left(int t) { place_client(QPoint(px(t) + frame().left(), client_px().y())); }
void Form::set_top(int t) { place_client(QPoint(client_px().x(), px(t) + frame().top())); }

// A minimised window takes no room on the screen: its outer size reads 0
// until it is restored.
int Form::outer_width() const {
    const QMargins f = frame();
    return isMinimized() ? 0 : twips(client_px().width() + f.left() + f.right());
}
int Form::outer_height() const {
    const QMargins f = frame();
    return isMinimized() ? 0 : twips(client_px().height() + f.top() + f.bottom());
}

void Form::set_outer_width(int t) {
    const QMargins f = frame();
    const int w = std::max(1, px(t) - f.left() - f.right());
    // The window's own size: the client area follows it only at the next
    // layout, which a hidden window has not had yet.
    fix_size(QSize(w, height() - menu_height()));
}

void Form::set_outer_height(int t) {
    const QMargins f = frame();
    const int h = std::max(1, px(t) - f.top() - f.bottom() - menu_height());
    fix_size(QSize(width(), h));
}

int Form::inner_width() const { return twips(client_->width()); }
int Form::inner_height() const { return twips(client_->height()); }

void Form::lay_out() {
    const int mh = menu_height();
    if (menu_bar_) menu_bar_->setGeometry(0, 0, width(), mh);
    client_->setGeometry(0, mh, width(), std::max(0, height() - mh));
    for (QWidget* b : top_bars_) {
        b->setGeometry(0, 0, client_->width(), b->height());
        b->raise();
    }
    for (QWidget* b : bottom_bars_) {
        b->setGeometry(0, client_->height() - b->height(), client_->width(), b->height());
        b->raise();
    }
}

// Under a window manager the window system reports back, late, every place
// and size the program asked for, one after another. Reports older than the
// program's last request are not acted on: the resize handling would dock the
// other windows to a place the window is just leaving. Once the window stands
// where it was last asked to, the handling owed runs.
bool Form::settled() {
    if (!asked_) return true;
    if (client_px() == *asked_ || asked_at_.hasExpired(ASK_MS)) {
        asked_.reset();
        return true;
    }
    return false;
}

void Form::note_request() {
    placed_rect_ = geometry();
    if (!wm_ || !isVisible()) return;
    asked_ = geometry();
    asked_at_.start();
}

bool Form::placed() const { return asked_ || client_px() == placed_rect_; }

// The program's outer places and sizes hold again once it sets them anew with
// the frame now known; a window the user has moved or sized is left alone.
void Form::frame_reported() {
    refresh_frame();
    act_on_frame();
}

void Form::act_on_frame() {
    if (frame_ == fitted_frame_ || !isVisible() || isMinimized()) return;
    if (placed() && (!on_frame || on_frame()))
        fitted_frame_ = frame_;
    else
        frames_owed = true;
}

void Form::recheck_frames() {
    if (!frames_owed) return;
    frames_owed = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<Form*>(w)) f->act_on_frame();
}

// A move alone owes no resize handling, reported late or not: the window
// manager moving a window about while it redraws the frames would have the
// others docked to it again when it comes back to the place asked for.
void Form::reported() {
    if (!settled()) return;
    if (resize_owed_) {
        resize_owed_ = false;
        if (on_resize) on_resize();
    }
}

void Form::resizeEvent(QResizeEvent* e) {
    refresh_frame();
    if (frames_owed) QMetaObject::invokeMethod(this, &Form::recheck_frames, Qt::QueuedConnection);
    lay_out();
    if (e->spontaneous() && !settled()) {
        resize_owed_ = true;
        return;
    }
    resize_owed_ = false;
    if (e->spontaneous() && wm_) resized_at_.start();
    if (on_resize) on_resize();
}

// A frame that turns out other than the manager said before the showing is
// laid out again.
void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (refresh_frame() && on_resize) on_resize();
}

// A window manager that maximises or restores a window may report the new
// size first and the new place a moment later: a move reported right after a
// resize belongs to it, and the resize handling runs again with the place.
// A new frame that comes with a move alone (another theme) is on_frame's.
void Form::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    refresh_frame();
    if (frames_owed) QMetaObject::invokeMethod(this, &Form::recheck_frames, Qt::QueuedConnection);
    if (e->spontaneous() && resized_at_.isValid() && !resized_at_.hasExpired(FOLLOW_MS)) resize_owed_ = true;
    if (e->spontaneous()) reported();
    else if (resize_owed_ && settled()) reported();
}

// Minimising and restoring change the outer size as the program sees it, so
// they raise the resize handling too. A change of state is the window
// manager's own doing: what the program asked before no longer stands.
void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    asked_.reset();
    const auto old_state = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (bool(old_state & Qt::WindowMinimized) != isMinimized() && on_resize) on_resize();
}

void Form::load() {
    if (loaded_) return;
    loaded_ = true;
    ask_frame();
    if (on_load) on_load();
}

// While a modal window is open it stays in front of the windows it blocks,
// and keeps the focus.
void Form::show_modeless() {
    load();
    show();
    raise();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        modal->raise();
        return;
    }
    activateWindow();
    front = this;
}

void Form::show_modal() {
    load();
    if (loop_) return;  // already modal
    QPointer<QWidget> before = front;
    if (!before || before == this || !before->isVisible()) before = QApplication::activeWindow();
    const bool was_visible = isVisible();
    if (was_visible) hide();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    loop_ = &loop;
    show();
    raise();
    activateWindow();
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    setWindowModality(Qt::NonModal);
    // The window manager gives the front and the focus to a window of its
    // own choosing when the modal one goes.
    if (before && before != this && before->isVisible() && !before->isMinimized()) {
        bring_to_front(before);
        refocus = before;
        refocus_at.start();
    }
}

void Form::unload() {
    if (unloading_ || (!loaded_ && !isVisible())) return;
    unloading_ = true;
    if (on_unload) on_unload();
    close();
    loaded_ = false;
    unloading_ = false;
}

void Form::closeEvent(QCloseEvent* e) {
    if (!unloading_) {
        // The close box: the same as an unload request.
        unloading_ = true;
        if (on_unload) on_unload();
        loaded_ = false;
        unloading_ = false;
    }
    e->accept();
}

// Minimising hides the window too, but a minimised modal window is still
// open: its caller goes on waiting.
void Form::hideEvent(QHideEvent* e) {
    if (loop_ && !e->spontaneous()) loop_->quit();
}

}  // namespace forms
