// A top-level window: caption, border, optional menu bar, and a client
// surface on which the controls are placed. Geometry in twips: the inner size
// is the client area, the outer size adds the frame, the caption and the menu
// bar. Left and top are those of the outer edge. Under an X window manager the
// frame is asked for before the window is first shown, so outer sizes and
// places hold from the start; without one the frame is 0.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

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
    // The window that was in front before (the one the program last brought
    // to the front, or else the active one) is in front again afterwards and
    // has the focus: a window manager left to itself picks another.
    void show_modal();
    bool in_modal() const { return loop_ != nullptr; }
    // Closes the window: on_unload runs first. A request for a window that is
    // being unloaded, or is not loaded, is ignored.
    void unload();
    bool unloading() const { return unloading_; }

    // Whether the window stands where the program last put it: the window
    // system reports the place and size the program last asked for, or that
    // request is still on its way. A move or resize by the user or by the
    // window manager (maximising) ends it until the program places it again.
    bool placed() const;

    std::function<void()> on_load;
    std::function<void()> on_resize;
    std::function<void()> on_unload;
    // Runs when the window manager reports, for the shown window, a frame
    // other than the one its place and size were last set with (some report
    // frames only after the showing), while the window stands where the
    // program put it: outer places and sizes were computed with the old frame.
    // It answers whether it placed the window anew; false leaves the new
    // frame owed, and it runs again when a window moves or changes size.
    std::function<bool()> on_frame;

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void hideEvent(QHideEvent*) override;
    void showEvent(QShowEvent*) override;
    void moveEvent(QMoveEvent*) override;

private:
    // The window manager's frame in pixels (left, top, right, bottom).
    QMargins frame() const;
    // Asks the window manager for the frame once, before the first showing.
    void ask_frame();
    // Reads the frame again; true when it changed.
    bool refresh_frame();
    // The client window's place and size on the screen, in pixels: the
    // window system's latest word, also inside its own move and resize events.
    QRect client_px() const;
    void place_client(QPoint top_left);
    // Frame reports from the window manager, for every form, and one report
    // for this window.
    static void watch_frames();
    void frame_reported();
    void act_on_frame();
    static void recheck_frames();
    // Requests to the window manager and its late reports of them.
    void note_request();
    bool settled();
    void reported();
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
    bool frame_asked_ = false;
    bool wm_ = false;  // a window manager frames the window
    QMargins frame_;
    // The client place and size the program last asked for.
    QRect placed_rect_;
    // The frame the window was last fitted to: the one the manager gave
    // before the first showing, then each one it reported later.
    QMargins fitted_frame_;
    // The client place and size last asked of the window manager and not yet
    // reported back; a request it does not grant is given up after ASK_MS.
    static constexpr int ASK_MS = 2000;
    std::optional<QRect> asked_;
    QElapsedTimer asked_at_;
    bool resize_owed_ = false;
    // When the window manager last resized the window; a move it reports
    // within FOLLOW_MS completes that resize.
    static constexpr int FOLLOW_MS = 1000;
    QElapsedTimer resized_at_;
};

}  // namespace forms
