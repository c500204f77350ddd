// A top-level window: caption, border, optional menu bar, and a client
// surface on which the controls are placed. Geometry in twips: the inner size
// is the client area, the outer size adds the frame, the caption and the menu
// bar (the frame as the window system reports it, which may be 0).
#pragma once

#include <QWidget>
#include <functional>

#include "forms/controls.h"

class QEventLoop;
class QMenu;
class QMenuBar;
class QAction;

namespace forms {

enum class Border {
    fixed_single,  // not resizable, no minimise or maximise button
    fixed_dialog,  // not resizable, dialog frame, not in the task bar
    sizable,
};

class Form : public QWidget {
public:
    Form(const QString& caption, int inner_width_twips, int inner_height_twips, Border border, bool with_menu = false);
    ~Form() override;

    Surface* client() const { return client_; }
    QMenuBar* menu_bar() const { return menu_bar_; }
    // A menu on the bar, and an item in a menu; "&" marks the access key.
    QMenu* add_menu(const QString& caption);
    QAction* add_item(QMenu* menu, const QString& caption, std::function<void()> on_click);

    // Bars docked along the top and bottom edges of the client area, laid over
    // it at full width.
    void dock_top(QWidget* bar);
    void dock_bottom(QWidget* bar);

    // ---- Geometry in twips -----------------------------------------------------
    int left() const;
    int top() const;
    void set_left(int t);
    void set_top(int t);
    int outer_width() const;
    int outer_height() const;
    void set_outer_width(int t);
    void set_outer_height(int t);
    int inner_width() const;
    int inner_height() const;
    void set_inner_size(int width_twips, int height_twips);
    // The client area in pixels.
    float scale_width() const { return client_->scale_width(); }
    float scale_height() const { return client_->scale_height(); }

    // ---- Life -----------------------------------------------------------------
    // Runs on_load once per loading: at the first show, or at the first show
    // after an unload.
    void load();
    bool loaded() const { return loaded_; }
    // Shows the window without blocking and brings it to the front.
    void show_modeless();
    // Shows the window modally and returns when it is hidden or unloaded;
    // the other windows take no input meanwhile, timers and paints go on.
    void show_modal();
    bool in_modal() const { return loop_ != nullptr; }
    // Closes the window: on_unload runs first. A request for a window that is
    // being unloaded, or is not loaded, is ignored.
    void unload();
    bool unloading() const { return unloading_; }

    std::function<void()> on_load;
    std::function<void()> on_resize;
    std::function<void()> on_unload;

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QSize frame_extra() const;
    int menu_height() const;
    void lay_out();
    void fix_size(QSize client);

    Border border_;
    Surface* client_;
    QMenuBar* menu_bar_ = nullptr;
    std::vector<QWidget*> top_bars_;
    std::vector<QWidget*> bottom_bars_;
    QEventLoop* loop_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
};

}  // namespace forms
