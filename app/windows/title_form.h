// The title window: the title picture in a fixed dialog, closed by a click on
// the picture or any key.
#pragma once

#include <functional>

#include <forms/forms.h>

namespace vantelo {

// The picture box of the title window: a persistent image holding the title
// picture inside a one-pixel border. A click (press and release on it) and
// the first key raise on_close.
class TitlePicture : public forms::PictureBox {
public:
    TitlePicture(QWidget* parent, int left, int top, int width, int height);
    std::function<void()> on_close;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool pressed_ = false;
};

class TitleForm : public forms::Form {
public:
    TitleForm();
    TitlePicture* Picture1;
};

// Created at its first showing (title_form_show), deleted by title_form_destroy.
extern TitleForm* title_form;
void title_form_destroy();

// Shows the title window modally (start-up and Help>About).
void title_form_show();
// The title window's Load (sized to its picture, centred on the screen) and close.
void title_fit();
void title_close();

}  // namespace vantelo
