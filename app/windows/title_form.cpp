/*
 * Paints the title picture once into a picture box's image and shows it in a modal window. Mouse
 * and key events on the box end in on_close, which the form wires to title_close. The handlers
 * reach the window through the global title_form, so it must be set before the window is shown.
 */
#include "windows/title_form.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "windows/pictures.h"
#include "windows/screen.h"

namespace vantelo {

TitleForm* title_form = nullptr;

TitlePicture::TitlePicture(QWidget* parent, int left, int top, int width, int height)
    : forms::PictureBox(parent, left, top, width, height) {
    setFocusPolicy(Qt::StrongFocus);
    set_auto_redraw(true);
    QImage* img = image();
    img->fill(Qt::black);  // the border
    QPainter p(img);
    // Drawn at (1, 1), the 472-pixel width covers columns 1 to 472 of 474, leaving the black fill
    // as a one-pixel frame.
    p.drawPixmap(1, 1, title_picture());
    p.end();
    refresh();
}

void TitlePicture::mousePressEvent(QMouseEvent* e) {
    e->accept();
    pressed_ = true;
}

// A click is a press and a release of the same button on the picture.
void TitlePicture::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    const bool click = pressed_ && rect().contains(e->position().toPoint());
    // Cleared wherever the release lands, so a press dragged off the picture cannot count towards
    // a later click.
    pressed_ = false;
    if (click && on_close) on_close();
}

void TitlePicture::keyPressEvent(QKeyEvent* e) {
    e->accept();
    if (on_close) on_close();
}

TitleForm::TitleForm() : forms::Form(QStringLiteral("Quorvex 220"), 7110, 5700, forms::Border::fixed_dialog) {
    setWindowIcon(program_icon());
    setFont(forms::make_font(QStringLiteral("MS Sans Serif"), 8.25, true));
    client()->set_back_color(palette().color(QPalette::Base));  // the window colour, as the readouts use
    // The box sizes itself to the 472 x 378 picture plus its border.
    Picture1 = new TitlePicture(client(), 0, 0, forms::twips(472 + 2), forms::twips(378 + 2));
    setFocusProxy(Picture1);

    on_load = [] { title_fit(); };
    on_frame = [] {  // a frame reported after the showing
        title_fit();
        return true;
    };
    Picture1->on_close = [] { title_close(); };
}

void title_form_destroy() {
    delete title_form;
    title_form = nullptr;
}

void title_form_show() {
    if (!title_form) title_form = new TitleForm;
    title_form->show_modal();
}

void title_fit() {
    TitleForm* f = title_form;
    const int w = forms::twips(f->Picture1->width()) + 100;
    const int h = forms::twips(f->Picture1->height()) + 400;
    f->set_outer_width(w);
    f->set_outer_height(h);
    // Reads the outer size back, so it must follow the resizing: a 15360 screen and a 7210 window
    // give 7680 - 3605 = 4075.
    f->set_left(int(layout_screen_width() / 2.0 - f->outer_width() / 2.0));
    f->set_top(int(layout_screen_height() / 2.0 - f->outer_height() / 2.0));
    f->Picture1->setFocus();
}

void title_close() {
    // Leaves title_form set; the next showing reuses the same object.
    if (title_form) title_form->unload();
}

}  // namespace vantelo
