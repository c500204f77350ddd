// The printed report and the help file.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vantelo {

// File>Print and the toolbar's "print": holds acquisition ("Hold", Timer1
// off) and prints one page on the default printer: the library's fixed page,
// the program's text lines, the cursor pairs when the cursors are shown, the
// grid with the cross and markers, and the traces. Without a printer it only
// holds acquisition. Acquisition stays on hold afterwards.
//
// The cursor pairs are left out, and the rest printed, when a pixels-per-
// division value is 0 or less or a cursor position does not fit 16 bits.
void print_report();

// The two cursor pairs on the printer context, positions in thousandths of a
// division from the plot's top left corner.
void print_cursor(int32_t dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The grid when it is on, then always the cross with the level and trigger markers.
void print_grid(int32_t dc);
// The shown traces in the printed colours (CH1 black, CH2 magenta, sum blue),
// or the X-Y plot alone.
void print_traces(int32_t dc);

// Help>Quorvex HELP: opens the help file at its contents, owned by the graph
// window. A missing file gives a message box naming every place looked in.
void help_show();

// The help file's name and the places help_show looks for it, in order: the
// working directory, the program's folder, then ../share/vantelo beside it.
inline constexpr const char* HELP_FILE = "SCOPE.HLP";
QStringList help_file_places();

// Test hook: the folder taken for the program's own (instead of that of
// /proc/self/exe); an empty one restores it.
void set_program_folder_for_tests(const QString& folder);

}  // namespace vantelo
