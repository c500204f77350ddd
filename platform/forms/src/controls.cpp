/*
 * Builds the drawing surface, the standard controls, a toolbar and a status bar on Qt widgets, and
 * passes Qt's signals and mouse events on to plain function members that may be left empty. A
 * drawing made through image() or hdc() lands in an off-screen image; refresh() then arms a
 * one-shot timer, show_changes() compares the image with a copy of what was last painted, and
 * paintEvent() copies the differing area to the screen and updates that copy. The image, its
 * drawing context and the generation number belong together, so replacing the image or the pen
 * drops the context first. In the status bar the clock and text changes both end in relayout(),
 * which places the panels.
 */
#include "forms/controls.h"

#include "forms/services.h"

#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace forms {

// Adds one bit per button, so left and middle together give 1 + 4 = 5. Presses pass the one button
// that went down; moves pass all the buttons held, which gives 0 when none is.
int button_state(Qt::MouseButtons b) {
    int s = 0;
    if (b & Qt::LeftButton) s += 1;
    if (b & Qt::RightButton) s += 2;
    if (b & Qt::MiddleButton) s += 4;
    return s;
}

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips_rect(left, top, width, height));
}

// Works on a copy of the widget's palette and sets it back, so the other colour roles keep their
// values.
static void set_role_colour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// ---- Surface -------------------------------------------------------------------

Surface::Surface(QWidget* parent) : QWidget(parent) {
    // Both colours are read from the palette once; a later palette change does not reach back_ or
    // fore_.
    back_ = palette().color(QPalette::Button);
    fore_ = palette().color(QPalette::WindowText);
    setMouseTracking(true);
    // Qt no longer erases the background before a paint, so paintEvent() has to cover the whole
    // exposed area itself, in both of its branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
    refresh_timer_ = new QTimer(this);
    refresh_timer_->setSingleShot(true);
    connect(refresh_timer_, &QTimer::timeout, this, [this] { show_changes(); });
    touch();
}

// The context points at image_, so it is released here, while that member still exists.
Surface::~Surface() { drop_dc(); }

void Surface::set_back_color(const QColor& c) {
    back_ = c;
    touch();  // what a clear paints
    update();
}

// Pixels already drawn keep their colour. If a context exists it is deleted, so a handle taken
// from hdc() earlier must be fetched again.
void Surface::set_fore_color(const QColor& c) {
    fore_ = c;
    drop_dc();  // the next context gets a pen of the new colour
}

// Turning this off keeps the image, and at an unchanged size turning it on again shows the kept
// drawing.
void Surface::set_auto_redraw(bool on) {
    auto_redraw_ = on;
    if (on) ensure_image();
    update();
}

// Makes the image match the widget's size, at least 1 x 1 because an empty QImage cannot be
// painted on. The old drawing stays at the top left: going from 100 x 50 to 120 x 40 keeps 100 x
// 40 pixels and fills the 20 new columns with back_.
void Surface::ensure_image() {
    const QSize want(std::max(1, width()), std::max(1, height()));
    if (image_.size() == want) return;
    // The context was made for the old pixels, so it has to go before they are replaced.
    drop_dc();
    QImage fresh(want, QImage::Format_RGB32);
    fresh.fill(back_);
    if (!image_.isNull()) {
        QPainter p(&fresh);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(fresh);
    touch();
}

// The caller may write through the pointer, so the image counts as changed from the moment it is
// handed out. Fetch it anew for each round of drawing: later writes through a kept pointer do not
// raise the number.
QImage* Surface::image() {
    ensure_image();
    touch();
    return &image_;
}

// One counter for every surface of the process, so that a number never comes
// back, also not from a surface made where another one was.
void Surface::touch() {
    // The counter is raised before use, so the first number is 1 and 0 is never handed out in
    // practice.
    static uint64_t last = 0;
    generation_ = ++last;
}

// Tells a caller whether the picture may have changed since it last asked. Drawing through the
// context bypasses touch(), so the context's draw count is compared with the last one seen: going
// from 0 to 3 draws gives a new number, and asking again at 3 returns that same number.
uint64_t Surface::generation() {
    ensure_image();
    if (dc_ != 0) {
        const uint64_t draws = gdi::draw_count(dc_);
        if (draws != dc_draws_) {
            dc_draws_ = draws;
            touch();
        }
    }
    return generation_;
}

// Creates the context on first use and keeps it until drop_dc(). The pen it came with is
// remembered, because it must be selected again before the context is deleted.
gdi::HDC Surface::hdc() {
    ensure_image();
    if (dc_ == 0) {
        dc_ = gdi::create_image_dc(&image_);
        pen_ = gdi::CreatePen(gdi::PS_SOLID, 1, to_bgr(fore_));
        old_pen_ = gdi::SelectObject(dc_, pen_);
    }
    return dc_;
}

void Surface::drop_dc() {
    if (dc_ == 0) return;
    touch();  // the next context draws with a new pen and counts afresh
    dc_draws_ = 0;
    // A pen should not be deleted while a context has it selected, so the original pen goes back
    // in first, then the pen and the context are deleted.
    if (old_pen_) gdi::SelectObject(dc_, old_pen_);
    gdi::DeleteObject(pen_);
    gdi::DeleteDC(dc_);
    dc_ = 0;
    pen_ = 0;
    old_pen_ = 0;
}

// Clears the pixels but keeps the context and its pen, and asks for no repaint; the screen follows
// at the next refresh() or paint.
void Surface::cls() {
    ensure_image();
    image_.fill(back_);
    touch();
}

bool Surface::refresh_pending() const { return refresh_timer_->isActive(); }

// Gathers many calls into one look at the image, at least a frame after the last paint. At 60 Hz a
// frame is rounded up to 17 ms: 5 ms after a paint the timer waits 12 ms, and 40 ms after it waits
// 0 ms, which still goes through the event loop. Calls made while the timer runs add nothing.
void Surface::refresh() {
    if (refresh_timer_->isActive()) return;
    double rate = 60.0;
    // A rate of 1 or less is taken as not known, and 60 stays in force.
    if (QScreen* s = screen(); s && s->refreshRate() > 1.0) rate = s->refreshRate();
    const qint64 frame = qint64(std::ceil(1000.0 / rate));
    // Before the first paint a whole frame counts as elapsed, so the first refresh does not wait.
    const qint64 since = last_paint_.isValid() ? last_paint_.elapsed() : frame;
    refresh_timer_->start(int(std::max<qint64>(0, frame - since)));
}

// Repaints only the part of the image that differs from what the screen
// shows: a redraw that changes a few rows costs a few rows, and the controls
// lying over the unchanged parts are not painted again.
void Surface::show_changes() {
    // Without a kept image, or with a copy of another size or format, there is nothing to compare,
    // so the whole surface is repainted.
    if (!auto_redraw_ || shown_.size() != image_.size() || shown_.format() != image_.format()) {
        update();
        return;
    }
    const int w = image_.width();
    const int h = image_.height();
    // Collects one rectangle around all differences. Changes at x = 2 in row 3 and x = 6 in row 5
    // give columns 2 to 6 and rows 3 to 5, both ends included.
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(image_.constScanLine(y));
        const auto* b = reinterpret_cast<const uint32_t*>(shown_.constScanLine(y));
        if (std::memcmp(a, b, size_t(w) * sizeof(uint32_t)) == 0) continue;
        // The comparison above found a difference in this row, so the scans from the left and from
        // the right both stop inside it. Without that check they would run past the row on equal
        // pixels.
        int l = 0;
        while (a[l] == b[l]) ++l;
        int r = w - 1;
        while (a[r] == b[r]) --r;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (top >= 0)
        update(QRect(QPoint(left, top), QPoint(right, bottom)));
    else
        last_paint_.restart();  // up to date: the next look comes a frame later
}

void Surface::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (auto_redraw_) {
        ensure_image();
        p.drawImage(e->rect(), image_, e->rect());
        // Remember what the screen now shows.
        if (shown_.size() != image_.size() || shown_.format() != image_.format()) {
            // A deep copy: sharing the pixels would force image_ to detach into a new buffer at
            // the next write.
            shown_ = image_.copy();
        } else {
            QPainter keep(&shown_);
            keep.setCompositionMode(QPainter::CompositionMode_Source);
            // Takes the region and not its bounding rectangle, because pixels between the exposed
            // parts were not painted and must still count as different.
            for (const QRect& r : e->region()) keep.drawImage(r, image_, r);
        }
    } else {
        p.fillRect(e->rect(), back_);
    }
    ++paints_;
    // Starts the frame interval that refresh() measures.
    last_paint_.restart();
}

// Without auto redraw the image is left at its old size until image(), hdc(), cls() or
// generation() next needs it.
void Surface::resizeEvent(QResizeEvent*) {
    if (auto_redraw_) ensure_image();
}

void Surface::mousePressEvent(QMouseEvent* e) {
    // An accepted event is not passed on to the parent widget, so a press here does not also act
    // as one on the window beneath.
    e->accept();
    if (on_mouse_down) on_mouse_down(button_state(e->button()), float(e->position().x()), float(e->position().y()));
}

void Surface::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    // Mouse tracking is on, so moves arrive with no button held as well, and the state is then 0.
    if (on_mouse_move) on_mouse_move(button_state(e->buttons()), float(e->position().x()), float(e->position().y()));
}

void Surface::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

PictureBox::PictureBox(QWidget* parent, int left, int top, int width, int height) : Surface(parent) {
    place(this, left, top, width, height);
}

// ---- Frame, label, line ------------------------------------------------------------

Frame::Frame(QWidget* parent, int left, int top, int width, int height) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The Window colour set next is painted because of this fill.
    setAutoFillBackground(true);
    set_role_colour(this, QPalette::Window, palette().color(QPalette::Button));
    place(this, left, top, width, height);
}

Label::Label(QWidget* parent, int left, int top, int width, int height, const QString& caption)
    : QLabel(caption, parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFont(default_font());
    place(this, left, top, width, height);
}

// With auto size the label grows or shrinks from its fixed top left corner; otherwise its size
// stays and a longer text may be cut.
void Label::set_caption(const QString& t) {
    setText(t);
    if (auto_size_) adjustSize();
}

void Label::set_auto_size(bool on) {
    auto_size_ = on;
    if (on) adjustSize();
}

void Label::set_border(bool single) {
    setFrameStyle(single ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    setLineWidth(1);
}

void Label::set_transparent(bool on) {
    setAutoFillBackground(!on);
    setAttribute(Qt::WA_TranslucentBackground, on);
}

void Label::set_fore_color(const QColor& c) { set_role_colour(this, QPalette::WindowText, c); }

void Label::set_back_color(const QColor& c) {
    set_role_colour(this, QPalette::Window, c);
    setAutoFillBackground(true);
}

// Presses, moves and releases end at the label and do not reach its parent.
void Label::mousePressEvent(QMouseEvent* e) { e->accept(); }
void Label::mouseMoveEvent(QMouseEvent* e) { e->accept(); }
void Label::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

Line::Line(QWidget* parent, float x1, float y1, float x2, float y2, const QColor& colour, bool dotted)
    : QWidget(parent), x1_(x1), y1_(y1), x2_(x2), y2_(y2), colour_(colour), dotted_(dotted) {
    // The widget covers the whole box around a slanted line, so mouse events must pass through to
    // whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    update_geometry();
}

void Line::set_points(float x1, float y1, float x2, float y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    update_geometry();
    // New ends can leave the box unchanged, as when (0,0)-(9,9) becomes (0,9)-(9,0); setGeometry()
    // then causes no repaint, so it is asked for here.
    update();
}

// The box holds both end pixels, hence the + 1, which also keeps a level line one pixel high. Ends
// (10.7, 5.2) and (3.1, 5.9) give left 3, top 5, width 8 and height 1.
void Line::update_geometry() {
    const int l = int(std::floor(std::min(x1_, x2_)));
    const int t = int(std::floor(std::min(y1_, y2_)));
    const int r = int(std::floor(std::max(x1_, x2_)));
    const int b = int(std::floor(std::max(y1_, y2_)));
    setGeometry(l, t, r - l + 1, b - t + 1);
}

void Line::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(colour_);
    pen.setWidth(0);
    pen.setStyle(dotted_ ? Qt::DotLine : Qt::SolidLine);
    p.setPen(pen);
    // The ends are in the parent's pixels and are rounded down as in update_geometry(), so less
    // the widget's corner they fall inside it.
    const QPointF o = geometry().topLeft();
    p.drawLine(QPointF(std::floor(x1_), std::floor(y1_)) - o, QPointF(std::floor(x2_), std::floor(y2_)) - o);
}

// ---- Buttons ---------------------------------------------------------------------

CommandButton::CommandButton(QWidget* parent, int left, int top, int width, int height, const QString& caption)
    : QPushButton(caption, parent) {
    setFont(default_font());
    place(this, left, top, width, height);
    // The handler is looked up at the time of the click, so it can be set or replaced after
    // construction.
    connect(this, &QPushButton::clicked, this, [this] {
        if (on_click) on_click();
    });
}

void CommandButton::set_back_color(const QColor& c) {
    set_role_colour(this, QPalette::Button, c);
    setAutoFillBackground(true);
}

void CommandButton::set_picture(const QIcon& picture) {
    setIcon(picture);
    setIconSize(QSize(20, 20));
}

// Side by side the picture and a long caption may be wider than the button,
// which would cut both off at the edges; then the picture goes above the caption.
void CommandButton::paintEvent(QPaintEvent* e) {
    const QSize pic = iconSize();
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    // With a 20 px picture, a 60 px caption and a margin of 4 this is 20 + 4 + 60 + 8 = 92, so a
    // button 80 px wide stacks the two.
    const int side_by_side = pic.width() + 4 + fontMetrics().horizontalAdvance(text()) + 2 * margin;
    if (icon().isNull() || side_by_side <= width()) {
        QPushButton::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // With text and icon removed the style draws just the button itself in its current state;
    // picture and caption follow by hand.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
    const int gap = 2;
    const int text_h = fontMetrics().height();
    // Centres picture, gap and caption as one block. At height 50 with a 20 px picture and 14 px
    // text the top is (50 - 20 - 2 - 14) / 2 = 7, and the caption starts at 29.
    const int top = (height() - pic.height() - gap - text_h) / 2;
    icon().paint(&p, QRect((width() - pic.width()) / 2, top, pic.width(), pic.height()), Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.drawItemText(QRect(0, top + pic.height() + gap, width(), text_h), Qt::AlignHCenter | Qt::AlignTop, palette(),
                   isEnabled(), text(), QPalette::ButtonText);
}

CheckBox::CheckBox(QWidget* parent, int left, int top, int width, int height, const QString& caption)
    : QCheckBox(caption, parent) {
    setFont(default_font());
    place(this, left, top, width, height);
    // This signal follows the state and not the mouse, so set_value() runs on_click too when it
    // changes the state.
    connect(this, &QCheckBox::stateChanged, this, [this](int) {
        if (on_click) on_click();
    });
}

int CheckBox::value() const {
    switch (checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
    }
}

// A value outside 0 to 2 is refused with false and leaves the state alone.
bool CheckBox::set_value(int v) {
    switch (v) {
        case 0: setCheckState(Qt::Unchecked); return true;
        case 1: setCheckState(Qt::Checked); return true;
        // The third state stays enabled afterwards, so the user's later clicks step through it as
        // well.
        case 2: setTristate(true); setCheckState(Qt::PartiallyChecked); return true;
        default: return false;
    }
}

OptionButton::OptionButton(QWidget* parent, int left, int top, int width, int height, const QString& caption)
    : QRadioButton(caption, parent) {
    setFont(default_font());
    place(this, left, top, width, height);
    // Choosing one button makes another of its group toggle off; the test on `on` keeps that one's
    // handler from running. A choice made by set_value(true) does run the handler.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on && on_click) on_click();
    });
}

void OptionButton::set_value(bool v) {
    if (v) {
        setChecked(true);
    } else if (isChecked()) {
        // Qt refuses to unchoose the chosen button of a group; the program may.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    }
}

// ---- Selection list -----------------------------------------------------------------

ComboBox::ComboBox(QWidget* parent, int left, int top, int width, int height) : QComboBox(parent) {
    setEditable(false);
    setFont(default_font());
    setMaxVisibleItems(10);
    place(this, left, top, width, height);
    // A selection changed by set_list_index() runs on_click just as the user's own choice does.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (on_click) on_click();
    });
}

void ComboBox::add_item(const QString& t) {
    // Appending to an empty list moves Qt's selection to row 0 and back; blocked signals keep
    // on_click from running during a fill.
    const QSignalBlocker quiet(this);
    const int before = currentIndex();
    addItem(t);
    if (before < 0) setCurrentIndex(-1);  // Qt selects the first row appended; a fill selects none
}

void ComboBox::set_item_data(int row, int32_t value) {
    if (row >= 0 && row < count()) setItemData(row, value);
}

// A row out of range, or one without data, gives 0.
int32_t ComboBox::item_data(int row) const {
    if (row < 0 || row >= count()) return 0;
    return itemData(row).toInt();
}

// An index out of range clears the selection: with 5 rows, 7 becomes -1.
void ComboBox::set_list_index(int row) {
    if (row < 0 || row >= count()) row = -1;
    setCurrentIndex(row);
}

// ---- Slider and scroll bar -------------------------------------------------------------

Slider::Slider(QWidget* parent, int left, int top, int width, int height, int min, int max, int value,
               int small_step, int large_step)
    : QSlider(Qt::Vertical, parent) {
    // The range comes before the value, because setValue() clamps to the range in force, which for
    // a new slider is 0 to 99.
    setRange(min, max);
    setValue(value);
    setSingleStep(small_step);
    setPageStep(large_step);
    setInvertedAppearance(true);  // minimum at the top
    setInvertedControls(true);    // the Up key moves the thumb up
    setTracking(true);
    // Presses and drags on the slider, enabled or not, are its own: none
    // reaches the window under it.
    setAttribute(Qt::WA_NoMousePropagation);
    place(this, left, top, width, height);
    // Runs for changes by the program as well as by the user, whereas on_scroll below runs when
    // the user drags the thumb.
    connect(this, &QSlider::valueChanged, this, [this](int) {
        if (on_change) on_change();
    });
    connect(this, &QSlider::sliderMoved, this, [this](int) {
        if (on_scroll) on_scroll();
    });
}

HScrollBar::HScrollBar(QWidget* parent, int left, int top, int width, int height, int min, int max, int value,
                       int small_step, int large_step)
    : QScrollBar(Qt::Horizontal, parent) {
    setRange(min, max);
    setValue(value);
    setSingleStep(small_step);
    setPageStep(large_step);
    setAttribute(Qt::WA_NoMousePropagation);
    place(this, left, top, width, height);
    connect(this, &QScrollBar::valueChanged, this, [this](int) {
        if (on_change) on_change();
    });
}

// ---- Toolbar ----------------------------------------------------------------------------

Toolbar::Toolbar(QWidget* parent, int height_px, QSize button_px) : QWidget(parent), button_px_(button_px) {
    // Mouse events on the bar and its buttons (disabled ones included) stop here.
    setAttribute(Qt::WA_NoMousePropagation);
    setAutoFillBackground(true);
    set_role_colour(this, QPalette::Window, palette().color(QPalette::Button));
    resize(parent ? parent->width() : 100, height_px);
}

// Takes no width and leaves next_x_ alone, but it counts as a position, so the items after it are
// numbered one higher.
void Toolbar::add_placeholder() { items_.push_back({Kind::placeholder, QString(), nullptr, QRect(next_x_, 2, 0, 0)}); }

void Toolbar::add_separator() {
    items_.push_back({Kind::separator, QString(), nullptr, QRect(next_x_, 2, 8, button_px_.height())});
    next_x_ += 8;
}

QToolButton* Toolbar::add_button(const QString& key, const QPixmap& picture, bool enabled) {
    auto* b = new QToolButton(this);
    b->setIcon(QIcon(picture));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    // A click on the bar leaves the keyboard focus in the control that had it.
    b->setFocusPolicy(Qt::NoFocus);
    const QRect r(next_x_, 2, button_px_.width(), button_px_.height());
    b->setGeometry(r);
    b->setEnabled(enabled);
    // Items are laid out once, from left to right: a button 24 px wide placed at x = 10 puts the
    // next item at 34.
    next_x_ += button_px_.width();
    items_.push_back({Kind::button, key, b, r});
    connect(b, &QToolButton::clicked, this, [this, key] {
        if (on_button_click) on_button_click(key);
    });
    return b;
}

// Positions start at 1, so position 1 is items_[0]. Placeholders and separators give nullptr, as
// does a position out of range; the bar owns the button returned.
QToolButton* Toolbar::button(int position) const {
    if (position < 1 || position > count()) return nullptr;
    return items_[size_t(position - 1)].button;
}

QString Toolbar::key(int position) const {
    if (position < 1 || position > count()) return QString();
    return items_[size_t(position - 1)].key;
}

QRect Toolbar::item_rect(int position) const {
    if (position < 1 || position > count()) return QRect();
    return items_[size_t(position - 1)].rect;
}

void Toolbar::mousePressEvent(QMouseEvent* e) { e->accept(); }

// ---- Status bar ---------------------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent, int height_px) : QWidget(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    setAutoFillBackground(true);
    set_role_colour(this, QPalette::Window, palette().color(QPalette::Button));
    resize(parent ? parent->width() : 100, height_px);
}

void StatusBar::add_panel(const PanelStyle& style) {
    auto* l = new QLabel(this);
    l->setAlignment(style.alignment | Qt::AlignVCenter);
    l->setFont(font());
    switch (style.bevel) {
        case Bevel::none: l->setFrameStyle(QFrame::NoFrame); break;
        case Bevel::inset: l->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
        case Bevel::raised: l->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
    l->setText(style.text);
    panels_.push_back({style, l});
    // One timer serves all date and time panels, and it is started by the first of them.
    if ((style.kind == PanelKind::date || style.kind == PanelKind::time) && !clock_) {
        clock_ = new QTimer(this);
        clock_->setInterval(1000);
        connect(clock_, &QTimer::timeout, this, [this] { tick(); });
        clock_->start();
    }
    // Fills a new clock panel at once, not a second later.
    tick();
    relayout();
}

namespace {

// Rewrites the letters of a date or time format outside its quoted texts:
// each run of one letter goes through `run`, which returns what replaces it.
QString rewrite_format(const QString& format, const std::function<QString(QChar letter, qsizetype count)>& run) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        // Quotes are copied along with their text. A doubled quote switches the state twice and so
        // leaves it as it was.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted || !c.isLetter()) {
            out += c;
            ++i;
            continue;
        }
        // The whole run is handed over in one call, since its length carries the meaning: "MMMM"
        // is one call with 4, not four calls with 1.
        qsizetype n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        out += run(c, n);
        i += n;
    }
    return out;
}

// Blanks left at either end or doubled where a piece was taken out.
QString tidy_blanks(QString f) {
    while (f.contains(QLatin1String("  "))) f.replace(QLatin1String("  "), QLatin1String(" "));
    return f.trimmed();
}

// Bevel and margin of a panel, both sides together: the designed panel for
// "SAMPLE RATE" in Arial 9 pt is 87 px, its text 83 px.
constexpr int PANEL_PAD = 4;

}  // namespace

QString status_date_format(const QLocale& locale) {
    // The C locale's own short date is the C library's: month/day/year.
    if (locale.language() == QLocale::C) return QStringLiteral("MM/dd/yy");
    // Numbers for month names, two digits for the year.
    return tidy_blanks(rewrite_format(locale.dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype n) {
        // Runs of one or two letters are kept, so "dd.MM.yyyy" becomes "dd.MM.yy" and "d MMM yyyy"
        // becomes "d MM yy".
        if (c == QLatin1Char('M') && n >= 3) return QStringLiteral("MM");
        if (c == QLatin1Char('y') && n >= 3) return QStringLiteral("yy");
        if (c == QLatin1Char('d') && n >= 3) return QString();  // weekday names
        return QString(n, c);
    }));
}

QString status_time_format(const QLocale& locale, const QFontMetrics& metrics, int width_px) {
    // With seconds where they fit the panel, else the locale's short form.
    const QString long_form = time_format_without_zone(locale.timeFormat(QLocale::LongFormat));
    // A sample with two digits in each field, on a 12-hour clock too (10:58:58 PM), so the choice
    // of form does not flip as the time goes on.
    const QTime widest(22, 58, 58);
    // A sample 62 px wide needs 66 with the padding: it fits a panel of 70 px, while one of 65 px
    // gets the short form.
    if (metrics.horizontalAdvance(locale.toString(widest, long_form)) + PANEL_PAD <= width_px) return long_form;
    return time_format_without_zone(locale.timeFormat(QLocale::ShortFormat));
}

// Formats are worked out anew each time, so a changed locale or font takes effect here. The time
// is fitted to the panel's designed width, not to the width relayout() gave it.
void StatusBar::tick() {
    const QLocale loc = locale();
    for (auto& p : panels_) {
        if (p.style.kind == PanelKind::date)
            p.label->setText(loc.toString(QDate::currentDate(), status_date_format(loc)));
        if (p.style.kind == PanelKind::time)
            p.label->setText(
                loc.toString(QTime::currentTime(), status_time_format(loc, p.label->fontMetrics(), p.style.width_px)));
    }
    relayout();
}

void StatusBar::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LocaleChange || e->type() == QEvent::FontChange) {
        // add_panel() gave the labels a font of their own, so the bar's new font is handed to them
        // before tick() measures the time text with it.
        for (auto& p : panels_) p.label->setFont(font());
        tick();
    }
}

QString StatusBar::text(int n) const {
    if (n < 1 || n > count()) return QString();
    return panels_[size_t(n - 1)].label->text();
}

// Date and time panels ignore the call, as the clock would overwrite the text within a second.
void StatusBar::set_text(int n, const QString& t) {
    if (n < 1 || n > count()) return;
    auto& p = panels_[size_t(n - 1)];
    if (p.style.kind != PanelKind::text) return;
    p.label->setText(t);
    relayout();
}

QLabel* StatusBar::panel(int n) const {
    if (n < 1 || n > count()) return nullptr;
    return panels_[size_t(n - 1)].label;
}

QRect StatusBar::panel_rect(int n) const {
    QLabel* l = panel(n);
    return l ? l->geometry() : QRect();
}

void StatusBar::resizeEvent(QResizeEvent*) { relayout(); }

void StatusBar::mousePressEvent(QMouseEvent* e) { e->accept(); }

// Panels sized to their contents take their text's width (at least their
// minimum); a spring panel takes what is left; the others keep their width.
void StatusBar::relayout() {
    constexpr int GAP = 2;
    constexpr int PAD = PANEL_PAD;
    // The first pass sets the fixed widths and counts the springs, the second places the labels.
    // In a 300 px bar with a panel of 80, a spring and a contents panel of 56 + 4 = 60, the spring
    // gets 300 - 140 - 4 = 156, and the panels start at 0, 82 and 240.
    std::vector<int> w(panels_.size());
    int fixed = 0;
    int springs = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        const auto& p = panels_[i];
        switch (p.style.sizing) {
            case PanelSizing::none: w[i] = std::max(p.style.width_px, p.style.min_width_px); break;
            case PanelSizing::contents:
                w[i] = std::max(p.style.min_width_px, p.label->fontMetrics().horizontalAdvance(p.label->text()) + PAD);
                break;
            case PanelSizing::spring: w[i] = p.style.min_width_px; ++springs; break;
        }
        if (p.style.sizing != PanelSizing::spring) fixed += w[i];
    }
    const int gaps = panels_.empty() ? 0 : GAP * int(panels_.size() - 1);
    const int left = width() - fixed - gaps;
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        auto& p = panels_[i];
        // Springs share the rest equally, and a remainder of the division stays empty at the
        // right. If the rest is below a spring's minimum the minimum holds, and the last panels
        // run past the bar's edge.
        if (p.style.sizing == PanelSizing::spring) w[i] = std::max(p.style.min_width_px, springs ? left / springs : 0);
        p.label->setGeometry(x, 2, w[i], std::max(1, height() - 2));
        x += w[i] + GAP;
    }
}

}  // namespace forms
