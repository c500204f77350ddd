#include "forms/form.h"

#include <QEvent>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>

namespace forms {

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

QSize Form::frame_extra() const { return frameGeometry().size() - size(); }

void Form::fix_size(QSize client) {
    const QSize whole(client.width(), client.height() + menu_height());
    if (border_ == Border::sizable) {
        resize(whole);
    } else {
        setFixedSize(whole);
    }
}

void Form::set_inner_size(int w, int h) { fix_size(QSize(px(w), px(h))); lay_out(); }

int Form::left() const { return twips(frameGeometry().x()); }
int Form::top() const { return twips(frameGeometry().y()); }
void Form::set_left(int t) { move(px(t), frameGeometry().y()); }
void Form::set_top(int t) { move(frameGeometry().x(), px(t)); }

// A minimised window takes no room on the screen: its outer size reads 0
// until it is restored.
int Form::outer_width() const { return isMinimized() ? 0 : twips(frameGeometry().width()); }
int Form::outer_height() const { return isMinimized() ? 0 : twips(frameGeometry().height()); }

void Form::set_outer_width(int t) {
    const int w = std::max(1, px(t) - frame_extra().width());
    // The window's own size: the client area follows it only at the next
    // layout, which a hidden window has not had yet.
    fix_size(QSize(w, height() - menu_height()));
}

void Form::set_outer_height(int t) {
    const int h = std::max(1, px(t) - frame_extra().height() - menu_height());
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

void Form::resizeEvent(QResizeEvent*) {
    lay_out();
    if (on_resize) on_resize();
}

// Minimising and restoring change the outer size as the program sees it, so
// they raise the resize handling too.
void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto old_state = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (bool(old_state & Qt::WindowMinimized) != isMinimized() && on_resize) on_resize();
}

void Form::load() {
    if (loaded_) return;
    loaded_ = true;
    if (on_load) on_load();
}

void Form::show_modeless() {
    load();
    show();
    raise();
    activateWindow();
}

void Form::show_modal() {
    load();
    if (loop_) return;  // already modal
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
