// The controls the program's windows are built from, as thin classes over Qt
// Widgets. Places are given in twips within the container at construction
// (the windows' design tables) and can be changed in pixels at run time.
//
// Event behaviour: a list, check box, option button, slider or scroll bar
// raises its change handler for a change made by the program exactly as for
// one made by the user, at once, inside the write, also while the control is
// disabled. A write that leaves the value as it was raises nothing. A
// disabled control takes no user input.
#pragma once

#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include <gdi/gdi.h>

#include "forms/units.h"

class QTimer;

namespace forms {

// Mouse button state: 1 left, 2 right, 4 middle, added together.
int button_state(Qt::MouseButtons buttons);

// Places a control at a rectangle given in twips within its container.
void place(QWidget* w, int left, int top, int width, int height);

// ---- Drawing surface with an optional persistent image ----------------------
// The client area of a window, or a picture box. With the persistent image on,
// drawing goes into an off-screen image through a device context; refresh()
// shows it. Redraws into the image happen on every call; the on-screen repaint
// is coalesced to at most one per screen refresh. Child labels and lines are
// painted above the image.
class Surface : public QWidget {
public:
    explicit Surface(QWidget* parent = nullptr);
    ~Surface() override;

    void set_back_color(const QColor& c);
    QColor back_color() const { return back_; }
    void set_fore_color(const QColor& c);
    QColor fore_color() const { return fore_; }
    void set_auto_redraw(bool on);
    bool auto_redraw() const { return auto_redraw_; }

    // The persistent image, always the size of the surface. Handing it out
    // for writing counts as a change of the image (see generation).
    QImage* image();
    // The image as it stands, for reading only: no change.
    const QImage& pixels() const { return image_; }
    // A number, unique in the process, that changes whenever the image may
    // have changed: cleared, resized, drawn into through its context, handed
    // out for writing, its colours or its context replaced. Equal numbers mean
    // the image holds the same pixels.
    uint64_t generation();
    // Its device context; the context's current pen is a solid one-pixel pen
    // of the fore colour. The handle changes when the surface changes size.
    gdi::HDC hdc();
    // Clears the image to the back colour.
    void cls();
    // Shows the image on screen (coalesced).
    void refresh();
    // On-screen paints so far, and whether one is still waiting to happen.
    int paint_count() const { return paints_; }
    bool refresh_pending() const;

    // Inner size in pixels.
    float scale_width() const { return float(width()); }
    float scale_height() const { return float(height()); }

    // MouseDown carries the button pressed, MouseMove the buttons held;
    // positions are in pixels of the surface.
    std::function<void(int button, float x, float y)> on_mouse_down;
    std::function<void(int button, float x, float y)> on_mouse_move;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void ensure_image();
    void drop_dc();
    void show_changes();
    void touch();

    QColor back_;
    QColor fore_;
    bool auto_redraw_ = false;
    QImage image_;
    QImage shown_;  // what the screen shows of the image
    gdi::HDC dc_ = 0;
    gdi::HPEN pen_ = 0;
    gdi::HGDIOBJ old_pen_ = 0;
    uint64_t generation_ = 0;
    uint64_t dc_draws_ = 0;  // the context's draw_count when generation_ was last taken
    QTimer* refresh_timer_ = nullptr;
    QElapsedTimer last_paint_;
    int paints_ = 0;
};

// A picture box: a surface placed as a control, no border, pixel scale.
class PictureBox : public Surface {
public:
    PictureBox(QWidget* parent, int left, int top, int width, int height);
};

// ---- Frame, label, line -------------------------------------------------------
class Frame : public QFrame {
public:
    Frame(QWidget* parent, int left, int top, int width, int height);
};

class Label : public QLabel {
public:
    Label(QWidget* parent, int left, int top, int width, int height, const QString& caption);
    void set_caption(const QString& text);
    QString caption() const { return text(); }
    // The label takes the size of its text at every change of caption.
    void set_auto_size(bool on);
    void set_border(bool single);
    void set_transparent(bool on);
    void set_fore_color(const QColor& c);
    void set_back_color(const QColor& c);

protected:
    // A label has mouse events of its own: they do not reach the window below.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool auto_size_ = false;
};

// A line shape: drawn above the container's image; the mouse passes through it.
// Coordinates are in the container's pixels.
class Line : public QWidget {
public:
    Line(QWidget* parent, float x1, float y1, float x2, float y2, const QColor& colour, bool dotted);
    void set_points(float x1, float y1, float x2, float y2);
    float x1() const { return x1_; }
    float y1() const { return y1_; }
    float x2() const { return x2_; }
    float y2() const { return y2_; }
    bool dotted() const { return dotted_; }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void update_geometry();
    float x1_, y1_, x2_, y2_;
    QColor colour_;
    bool dotted_;
};

// ---- Buttons ---------------------------------------------------------------------
class CommandButton : public QPushButton {
public:
    CommandButton(QWidget* parent, int left, int top, int width, int height, const QString& caption);
    void set_back_color(const QColor& c);
    // A "three-dimensional" button showing a picture beside its caption, or
    // above it when the two do not fit side by side.
    void set_picture(const QIcon& picture);
    std::function<void()> on_click;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class CheckBox : public QCheckBox {
public:
    CheckBox(QWidget* parent, int left, int top, int width, int height, const QString& caption);
    // 0 unchecked, 1 checked, 2 grey. Any other value is refused (nothing changes).
    int value() const;
    bool set_value(int v);
    std::function<void()> on_click;
};

// Option buttons in one container form one group.
class OptionButton : public QRadioButton {
public:
    OptionButton(QWidget* parent, int left, int top, int width, int height, const QString& caption);
    bool value() const { return isChecked(); }
    // true makes it the chosen one of its group; false leaves it unchosen.
    void set_value(bool v);
    // Raised when the button becomes the chosen one.
    std::function<void()> on_click;
};

// ---- Selection list ---------------------------------------------------------------
// A drop-down list that takes no typed text, rows kept in append order, each
// row carrying a number (its item data).
class ComboBox : public QComboBox {
public:
    ComboBox(QWidget* parent, int left, int top, int width, int height);
    // Appends a row; filling selects no row and raises nothing.
    void add_item(const QString& text);
    // Index of the row appended last.
    int new_index() const { return count() - 1; }
    void set_item_data(int row, int32_t value);
    // The item data of a row; 0 for a row that does not exist.
    int32_t item_data(int row) const;
    int list_count() const { return count(); }
    int list_index() const { return currentIndex(); }
    // Selects a row. Any row outside the list, -1 included, clears the selection.
    void set_list_index(int row);
    // The text of the selected row ("" with none).
    QString text() const { return currentText(); }
    // Raised whenever the selected row changes.
    std::function<void()> on_click;
};

// ---- Slider and scroll bar --------------------------------------------------------------
// A vertical slider with its minimum at the top.
class Slider : public QSlider {
public:
    Slider(QWidget* parent, int left, int top, int width, int height, int min, int max, int value, int small_step,
           int large_step);
    // Every change of value (user drag, keys, clicks on the track, or the program).
    std::function<void()> on_change;
    // Every move of the thumb while the user drags it.
    std::function<void()> on_scroll;
};

class HScrollBar : public QScrollBar {
public:
    HScrollBar(QWidget* parent, int left, int top, int width, int height, int min, int max, int value,
               int small_step, int large_step);
    std::function<void()> on_change;
};

// ---- Toolbar ------------------------------------------------------------------------
// Buttons with keys and pictures; a placeholder has width 0 and a separator
// is a gap. Positions are numbered from 1 in the order added.
class Toolbar : public QWidget {
public:
    Toolbar(QWidget* parent, int height_px, QSize button_px);
    void add_placeholder();
    void add_separator();
    QToolButton* add_button(const QString& key, const QPixmap& picture, bool enabled);
    int count() const { return int(items_.size()); }
    // The button at a position; nullptr for a placeholder or separator.
    QToolButton* button(int position) const;
    QString key(int position) const;
    // Its rectangle within the toolbar.
    QRect item_rect(int position) const;
    // ButtonClick with the clicked button's key.
    std::function<void(const QString& key)> on_button_click;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    enum class Kind { placeholder, separator, button };
    struct Item {
        Kind kind;
        QString key;
        QToolButton* button;
        QRect rect;
    };
    std::vector<Item> items_;
    int next_x_ = 2;
    QSize button_px_;
};

// ---- Status bar ----------------------------------------------------------------------
enum class PanelKind { text, date, time };
enum class Bevel { none, inset, raised };
enum class PanelSizing { none, spring, contents };

struct PanelStyle {
    PanelKind kind = PanelKind::text;
    Qt::Alignment alignment = Qt::AlignLeft;
    Bevel bevel = Bevel::inset;
    PanelSizing sizing = PanelSizing::none;
    int width_px = 96;
    int min_width_px = 1;
    QString text;
};

// The formats of the date and time panels in a locale: a numeric short date
// with a two-digit year; the time without a zone, with seconds where the
// widest time fits `width_px` in `metrics`, else the locale's short time.
QString status_date_format(const QLocale& locale);
QString status_time_format(const QLocale& locale, const QFontMetrics& metrics, int width_px);

// Panels addressed by number from 1. Date and time panels keep themselves,
// in the formats above for the bar's locale (the widget's locale()).
class StatusBar : public QWidget {
public:
    StatusBar(QWidget* parent, int height_px);
    void add_panel(const PanelStyle& style);
    int count() const { return int(panels_.size()); }
    // Text of panel n (1-based); an n out of range reads "" and writes nothing.
    QString text(int n) const;
    void set_text(int n, const QString& text);
    QLabel* panel(int n) const;
    QRect panel_rect(int n) const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void relayout();
    void tick();
    struct Panel {
        PanelStyle style;
        QLabel* label;
    };
    std::vector<Panel> panels_;
    QTimer* clock_ = nullptr;
};

}  // namespace forms
