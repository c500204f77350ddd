// Saving and loading graph-and-configuration files through the graph
// window's file dialog.
#pragma once

namespace vantelo {

// Save dialog, then the whole state written to the chosen file. Acquisition
// keeps running. A file that cannot be written is reported in a message box
// naming it and the reason; the file under that name is then left as it was,
// the cursors stay and status panel 1 gets back its earlier text.
void dso_save();

// Open dialog, then the file read into the settings and buffers, the controls
// and the card set from it, the graph redrawn; acquisition stays on hold. A
// file that cannot be read or is not a good graph file is refused with a
// message box naming it and its first bad line: the settings, the buffers and
// the screen stay as they were, and acquisition, Label1(1) and status panel 1
// go back to their state before the load.
//
// While one save or load runs (it yields to the message loop), a second one
// started from a control is ignored.
void dso_load();

}  // namespace vantelo
