// The program's own pictures, drawn in code.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace vantelo {

// The program icon, 32 x 32 and 16 x 16 in 16 colours: an oscilloscope screen
// in a grey bezel, a green grid on black and a white sine trace.
QIcon program_icon();

// Picture n (1..14) of the graph window's toolbar, 16 x 16, drawn on the
// light grey 0x00C0C0C0 that is then made transparent:
//  1 an open door onto a landscape, 2 a printer, 3 an open folder with an
//  arrow, 4 a diskette, 5 a yellow lorry, 6 a circle with a diagonal bar,
//  7 a magnifying glass, 8 a sine trace between two yellow horizontal lines,
//  9 a grey grid, 10 a sine trace with a yellow cross on it, 11 a sine trace
//  above a square wave, 12 a solid line above a dotted line, 13 a small cross
//  beside two crossing yellow lines, 14 a small trace beside a letter A.
// A null pixmap for any other n.
QPixmap toolbar_picture(int n);

// The title window's picture: 472 x 378, 24-bit colour, the product's name
// on title artwork.
QPixmap title_picture();

// The picture of the address dialog's Cancel button, 32 x 32.
QPixmap cancel_picture();

}  // namespace vantelo
