/*
 * Draws the pictures with QPainter into a QImage of fixed size and hands each back as a pixmap or
 * icon. Small helpers that take a painter draw one toolbar picture each; toolbar_picture picks one
 * by number, runs it on a silver ground and then turns that silver into transparency. The helpers
 * sine and screen are shared by the icon and several toolbar pictures. Nothing is cached, so each
 * call paints afresh, and apart from constant tables there is no shared state. Helpers leave their
 * last pen and brush set on the painter, so the next drawing step has to choose its own.
 */
#include "windows/pictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRadialGradient>
#include <QVector>

#include <cmath>

namespace vantelo {

namespace {

// The sixteen colours of the classic palette.
namespace c16 {
const QColor black(0x00, 0x00, 0x00);
const QColor maroon(0x80, 0x00, 0x00);
const QColor green(0x00, 0x80, 0x00);
const QColor olive(0x80, 0x80, 0x00);
const QColor navy(0x00, 0x00, 0x80);
// Doubles as the icon's bezel colour and, by value, the transparent key in toolbar_picture. A
// toolbar picture that painted with it would get holes there.
const QColor silver(0xC0, 0xC0, 0xC0);
const QColor grey(0x80, 0x80, 0x80);
const QColor red(0xFF, 0x00, 0x00);
const QColor lime(0x00, 0xFF, 0x00);
const QColor yellow(0xFF, 0xFF, 0x00);
const QColor blue(0x00, 0x00, 0xFF);
const QColor aqua(0x00, 0xFF, 0xFF);
const QColor white(0xFF, 0xFF, 0xFF);
}  // namespace c16

const double PI = 3.14159265358979323846;

// A one-pixel polyline of a sine wave over x0..x1 around the row mid.
void sine(QPainter& p, int x0, int x1, double mid, double amplitude, double periods, const QColor& colour) {
    QPolygon line;
    for (int x = x0; x <= x1; ++x) {
        double t = double(x - x0) / double(x1 - x0);
        line << QPoint(x, int(std::lround(mid - amplitude * std::sin(2 * PI * periods * t))));
    }
    p.setPen(QPen(colour, 1));
    p.drawPolyline(line);
}

void screen(QPainter& p, const QRect& r) {
    // Without a pen the fill covers exactly the rectangle; an outlined drawRect would reach one
    // pixel further right and down. The painter is left with neither pen nor brush, so callers
    // must set a pen before they draw lines.
    p.setPen(Qt::NoPen);
    p.setBrush(c16::black);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
}

// ---- Program icon ------------------------------------------------------------

QPixmap icon_pixmap(int size) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(c16::silver);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int s = size;
    // Bezel: light top-left, dark bottom-right edges.
    p.setPen(c16::white);
    p.drawLine(0, 0, s - 1, 0);
    p.drawLine(0, 0, 0, s - 1);
    p.setPen(c16::grey);
    p.drawLine(1, s - 1, s - 1, s - 1);
    p.drawLine(s - 1, 1, s - 1, s - 1);
    // At size 32 the inset is 4 and the screen is 24 x 20, leaving rows below it for the knobs. At
    // size 16 the inset is 2 and the screen is 12 x 11.
    const int inset = s / 8;
    QRect scr(inset, inset, s - 2 * inset, s - 2 * inset - (s >= 32 ? 4 : 1));
    p.setPen(c16::grey);
    // The outline is drawn one pixel outside the screen on all four sides. At size 32 it runs from
    // 3 to 28 across and 3 to 24 down, around a screen of 4 to 27 by 4 to 23.
    p.drawRect(scr.adjusted(-1, -1, 0, 0));
    screen(p, scr);
    // Green grid: four columns, three rows.
    p.setPen(c16::green);
    for (int i = 1; i < 4; ++i) {
        // Multiplying before dividing keeps the integer rounding small: at size 32 the columns
        // fall at 10, 16 and 22, and the rows below at 10 and 17.
        int x = scr.left() + scr.width() * i / 4;
        p.drawLine(x, scr.top(), x, scr.bottom());
    }
    for (int i = 1; i < 3; ++i) {
        int y = scr.top() + scr.height() * i / 3;
        p.drawLine(scr.left(), y, scr.right(), y);
    }
    // The smaller icon has too few columns for one and a half periods to read well, so it gets a
    // single one.
    sine(p, scr.left(), scr.right(), scr.center().y(), scr.height() * 0.35, s >= 32 ? 1.5 : 1.0, c16::white);
    if (s >= 32) {
        // Two knobs under the screen.
        p.setPen(c16::black);
        p.setBrush(c16::grey);
        p.drawEllipse(QRect(s - 12, s - 6, 3, 3));
        p.drawEllipse(QRect(s - 7, s - 6, 3, 3));
        p.setPen(c16::lime);
        p.drawPoint(inset + 1, s - 5);
    }
    // The painter has to finish before the image it paints on is converted.
    p.end();
    return QPixmap::fromImage(img);
}

// ---- Toolbar pictures ----------------------------------------------------------

void door(QPainter& p) {
    // Door opening with sky, sun, hill and meadow.
    QRect frame(5, 1, 9, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(c16::aqua);
    p.drawRect(frame.left() + 1, frame.top() + 1, 7, 7);
    p.setBrush(c16::lime);
    p.drawRect(frame.left() + 1, frame.top() + 8, 7, 5);
    p.setBrush(c16::green);
    // The hill's ellipse spans columns 8 to 15, beyond the door frame, so it is clipped at column
    // 11. Clipping must be off again before the outline, whose edges lie outside the clip.
    p.setClipRect(frame.adjusted(1, 1, -2, -2));
    p.drawEllipse(QRect(frame.left() + 3, frame.top() + 6, 8, 5));
    p.setClipping(false);
    p.setBrush(c16::yellow);
    p.drawRect(frame.left() + 2, frame.top() + 2, 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(c16::black);
    // The outline adds a pixel to the right and bottom, so the rectangle is shrunk by one to keep
    // it inside the 9 x 14 frame. It comes after the landscape so that the fills cannot cover it.
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    // The open door leaf, swung towards the viewer on the left hinge.
    QPolygon leaf;
    leaf << QPoint(5, 1) << QPoint(1, 3) << QPoint(1, 15) << QPoint(5, 14);
    p.setPen(c16::black);
    p.setBrush(c16::maroon);
    p.drawPolygon(leaf);
    p.setPen(c16::yellow);
    p.drawPoint(2, 9);
}

void printer(QPainter& p) {
    p.setPen(c16::black);
    p.setBrush(c16::white);
    // The body is painted over the lower edge of this sheet, and the outgoing sheet over the body,
    // so the paper seems to pass through.
    p.drawRect(4, 1, 7, 6);  // paper going in
    p.setBrush(c16::grey);
    p.drawRect(1, 6, 13, 6);  // body
    p.setPen(c16::white);
    p.drawLine(2, 7, 13, 7);
    p.setPen(c16::black);
    p.setBrush(c16::white);
    p.drawRect(3, 11, 9, 3);  // paper coming out
    p.setPen(c16::black);
    p.drawLine(5, 12, 10, 12);
    p.setPen(c16::lime);
    p.drawPoint(12, 9);
}

void folder(QPainter& p) {
    p.setPen(c16::black);
    p.setBrush(c16::olive);
    QPolygon back;
    back << QPoint(0, 5) << QPoint(2, 3) << QPoint(5, 3) << QPoint(6, 5) << QPoint(11, 5) << QPoint(11, 14)
         << QPoint(0, 14);
    p.drawPolygon(back);
    p.setBrush(c16::yellow);
    QPolygon front;
    front << QPoint(2, 8) << QPoint(14, 8) << QPoint(11, 14) << QPoint(0, 14);
    // Painted after the back, so the front flap hides its lower part and looks tilted forwards.
    p.drawPolygon(front);
    // Arrow coming out of the folder, up and to the right.
    p.setPen(QPen(c16::green, 2));
    p.drawLine(8, 6, 12, 2);
    p.setPen(c16::green);
    p.setBrush(c16::green);
    QPolygon head;
    head << QPoint(15, 0) << QPoint(10, 1) << QPoint(14, 5);
    p.drawPolygon(head);
}

void diskette(QPainter& p) {
    QPolygon body;
    body << QPoint(1, 1) << QPoint(13, 1) << QPoint(14, 2) << QPoint(14, 14) << QPoint(1, 14);
    p.setPen(c16::black);
    p.setBrush(c16::navy);
    p.drawPolygon(body);
    p.setBrush(c16::white);
    p.drawRect(3, 1, 9, 6);  // label
    p.setPen(c16::blue);
    p.drawLine(4, 3, 10, 3);
    p.drawLine(4, 5, 10, 5);
    p.setPen(c16::black);
    p.setBrush(c16::grey);
    p.drawRect(4, 9, 7, 5);  // shutter
    p.setBrush(c16::navy);
    p.drawRect(5, 10, 2, 3);
}

void lorry(QPainter& p) {
    p.setPen(c16::black);
    p.setBrush(c16::yellow);
    // With its outline the box fills columns 0 to 9, so the cab can start at column 10 without a
    // gap.
    p.drawRect(0, 3, 9, 8);  // cargo box
    QPolygon cab;
    cab << QPoint(10, 5) << QPoint(13, 5) << QPoint(15, 8) << QPoint(15, 11) << QPoint(10, 11);
    p.drawPolygon(cab);
    p.setBrush(c16::aqua);
    QPolygon window;
    window << QPoint(11, 6) << QPoint(13, 6) << QPoint(14, 8) << QPoint(11, 8);
    p.drawPolygon(window);
    p.setBrush(c16::black);
    p.drawEllipse(QRect(2, 11, 3, 3));
    p.drawEllipse(QRect(11, 11, 3, 3));
    p.setPen(c16::grey);
    p.drawPoint(3, 12);
    p.drawPoint(12, 12);
}

void no_entry(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(c16::red, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(2, 2, 11, 11));
    p.drawLine(4, 4, 11, 11);
}

void magnifier(QPainter& p) {
    p.setPen(QPen(c16::maroon, 3, Qt::SolidLine, Qt::RoundCap));
    // The handle goes first, so the lens drawn next covers its rounded upper end.
    p.drawLine(10, 10, 14, 14);
    p.setPen(QPen(c16::black, 1));
    p.setBrush(c16::aqua);
    p.drawEllipse(QRect(1, 1, 10, 10));
    p.setPen(c16::white);
    p.drawLine(4, 4, 5, 3);
}

void cursor_pair(QPainter& p) {
    screen(p, QRect(0, 1, 16, 14));
    p.setPen(c16::yellow);
    p.drawLine(0, 3, 15, 3);
    p.drawLine(0, 12, 15, 12);
    // With an amplitude of 3.4 around 7.5 the trace stays within rows 4 to 11, one row clear of
    // the lines at 3 and 12.
    sine(p, 0, 15, 7.5, 3.4, 1.0, c16::lime);
}

void grid(QPainter& p) {
    p.setPen(c16::grey);
    // Steps of 5 put lines at 0, 5, 10 and 15, so the outer ones lie exactly on the edges of the
    // 16-pixel picture.
    for (int i = 0; i <= 15; i += 5) {
        p.drawLine(i, 0, i, 15);
        p.drawLine(0, i, 15, i);
    }
    p.setPen(c16::black);
    for (int i = 0; i <= 15; i += 5) p.drawPoint(i, i);
}

void trace_cursor(QPainter& p) {
    screen(p, QRect(0, 1, 16, 14));
    sine(p, 0, 15, 7.5, 4.5, 1.0, c16::lime);
    // The cross sits on the trace's rising point at x = 8.
    p.setPen(c16::yellow);
    p.drawLine(8, 3, 8, 12);
    // The trace is at row 8 in column 8: 7.5 - 4.5 * sin(192 degrees) is about 8.4, which rounds
    // to 8. Changing the amplitude or the period means moving the cross too.
    p.drawLine(4, 8, 12, 8);
}

void sine_and_square(QPainter& p) {
    screen(p, QRect(0, 0, 16, 16));
    // The sine takes rows 2 to 6 and the square wave rows 9 to 13, so the two never touch.
    sine(p, 0, 15, 4, 2.4, 1.0, c16::lime);
    QPolygon square;
    square << QPoint(0, 13) << QPoint(3, 13) << QPoint(3, 9) << QPoint(7, 9) << QPoint(7, 13) << QPoint(11, 13)
           << QPoint(11, 9) << QPoint(15, 9);
    p.setPen(c16::yellow);
    p.drawPolyline(square);
}

void solid_and_dotted(QPainter& p) {
    p.setPen(c16::black);
    p.drawLine(1, 4, 14, 4);
    p.drawLine(1, 5, 14, 5);
    // Gives five dots, at columns 1, 4, 7, 10 and 13, each two rows high to match the thickness of
    // the solid line.
    for (int x = 1; x <= 14; x += 3) {
        p.drawPoint(x, 10);
        p.drawPoint(x, 11);
    }
}

void cursors_off(QPainter& p) {
    p.setPen(QPen(c16::red, 1));
    p.drawLine(0, 5, 4, 9);
    p.drawLine(4, 5, 0, 9);
    // The screen starts at column 6, leaving column 5 empty between it and the red cross.
    screen(p, QRect(6, 1, 10, 14));
    p.setPen(c16::yellow);
    p.drawLine(6, 4, 15, 12);
    p.drawLine(6, 12, 15, 4);
}

void auto_setup(QPainter& p) {
    screen(p, QRect(0, 4, 7, 8));
    sine(p, 0, 6, 7.5, 2.5, 1.0, c16::lime);
    // The letter A, drawn in lines so it looks the same with every font.
    p.setPen(QPen(c16::navy, 2));
    p.drawLine(8, 14, 11, 2);
    p.drawLine(11, 2, 14, 14);
    p.setPen(QPen(c16::navy, 1));
    p.drawLine(9, 10, 13, 10);
}

}  // namespace

QIcon program_icon() {
    // Both sizes go into one icon, so Qt can pick the drawing made for a size instead of scaling
    // the other.
    QIcon icon;
    icon.addPixmap(icon_pixmap(32));
    icon.addPixmap(icon_pixmap(16));
    return icon;
}

QPixmap toolbar_picture(int n) {
    using Draw = void (*)(QPainter&);
    // The order is the picture number less one: 1 gives draws[0], the door, and 14 gives
    // draws[13], auto_setup. The range check below must change along with the length of this
    // table.
    static const Draw draws[] = {door,         printer, folder,          diskette,         lorry,
                                 no_entry,     magnifier, cursor_pair,   grid,             trace_cursor,
                                 sine_and_square, solid_and_dotted,     cursors_off,      auto_setup};
    if (n < 1 || n > 14) return {};
    const QRgb transparent_key = qRgb(0xC0, 0xC0, 0xC0);
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(transparent_key);
    {
        QPainter p(&img);
        // Blended edge pixels would no longer match the key exactly and would stay behind as a
        // pale fringe.
        p.setRenderHint(QPainter::Antialiasing, false);
        draws[n - 1](p);
    }
    // The image list's transparent colour becomes real transparency.
    for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] & 0x00FFFFFF) == (transparent_key & 0x00FFFFFF)) row[x] = 0;
    }
    return QPixmap::fromImage(img);
}

QPixmap title_picture() {
    const int w = 472, h = 378;
    QImage img(w, h, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x10, 0x18, 0x40));
    sky.setColorAt(1, QColor(0x02, 0x04, 0x10));
    // A new QImage starts with undefined pixels, so this fill has to cover the whole picture
    // before anything else is drawn.
    p.fillRect(img.rect(), sky);

    // A scope screen with its grid and two traces.
    QRectF scr(56, 36, 360, 200);
    p.setPen(QPen(QColor(0x90, 0x98, 0xA8), 6));
    p.setBrush(QColor(0x04, 0x14, 0x08));
    p.drawRoundedRect(scr, 10, 10);
    p.setPen(QPen(QColor(0x10, 0x60, 0x28), 1));
    for (int i = 1; i < 10; ++i) {
        double x = scr.left() + scr.width() * i / 10;
        // The frame's pen is 6 wide and reaches 3 pixels inwards, so stopping the grid 4 pixels
        // short keeps it off the frame.
        p.drawLine(QPointF(x, scr.top() + 4), QPointF(x, scr.bottom() - 4));
    }
    for (int i = 1; i < 8; ++i) {
        double y = scr.top() + scr.height() * i / 8;
        p.drawLine(QPointF(scr.left() + 4, y), QPointF(scr.right() - 4, y));
    }
    QPainterPath wave1, wave2;
    for (int i = 0; i <= 340; ++i) {
        double x = scr.left() + 10 + i;
        double t = i / 340.0;
        // The decay shrinks the swing from 42 pixels at the left towards about 19 at the right
        // end, since exp(-0.8) is about 0.45.
        double y1 = scr.top() + 70 - 42 * std::sin(2 * PI * 2.5 * t) * std::exp(-0.8 * t);
        // Each sixth of the width holds one level, starting low at scr.top() + 172. At i = 56, t *
        // 6 is 0.99 and the level is low; at i = 57 it is 1.01 and the trace jumps up 44 pixels.
        double y2 = scr.top() + 150 + ((static_cast<int>(t * 6) % 2) ? -22 : 22);
        if (i == 0) {
            wave1.moveTo(x, y1);
            wave2.moveTo(x, y2);
        } else {
            wave1.lineTo(x, y1);
            wave2.lineTo(x, y2);
        }
    }
    // drawPath also fills, even an open path, so the screen's brush must be dropped or it would
    // paint over the grid.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xFF, 0xF0, 0x40), 2.5));
    p.drawPath(wave1);
    p.setPen(QPen(QColor(0xFF, 0x40, 0xFF), 2.5));
    p.drawPath(wave2);

    // The name.
    QFont name("Liberation Sans");
    name.setStyleHint(QFont::SansSerif);
    name.setBold(true);
    name.setPixelSize(54);
    p.setFont(name);
    QRectF name_box(0, 250, w, 70);
    p.setPen(QColor(0x00, 0x00, 0x00));
    // The black copy, shifted by 3 pixels, is drawn first so that it shows only as a shadow behind
    // the light text.
    p.drawText(name_box.translated(3, 3), Qt::AlignHCenter | Qt::AlignVCenter, "Quorvex 220");
    p.setPen(QColor(0xF0, 0xF4, 0xFF));
    p.drawText(name_box, Qt::AlignHCenter | Qt::AlignVCenter, "Quorvex 220");

    QFont sub("Liberation Sans");
    sub.setStyleHint(QFont::SansSerif);
    sub.setPixelSize(17);
    p.setFont(sub);
    p.setPen(QColor(0x90, 0xC8, 0xFF));
    p.drawText(QRectF(0, 322, w, 30), Qt::AlignHCenter | Qt::AlignVCenter, "Two-channel 8-bit oscilloscope");
    p.end();
    return QPixmap::fromImage(img);
}

QPixmap cancel_picture() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The gradient's centre lies up and left of the ball's own centre at (16, 16), which makes the
    // highlight. The far lower-right edge is about 20 from it, beyond the radius of 18, and takes
    // the plain dark end colour.
    QRadialGradient ball(12, 11, 18);
    ball.setColorAt(0, QColor(0xFF, 0x70, 0x60));
    ball.setColorAt(1, QColor(0xB0, 0x00, 0x00));
    p.setPen(QPen(QColor(0x60, 0x00, 0x00), 1));
    p.setBrush(ball);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
    p.end();
    return QPixmap::fromImage(img);
}

}  // namespace vantelo
