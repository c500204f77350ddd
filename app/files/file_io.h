// Opening the program's files for reading without ever blocking, and writing
// them whole so that a failure or a kill never leaves a half-written file.
#pragma once

#include <string>
#include <string_view>

namespace vantelo {

// Opens path for reading and keeps it only when it is a regular file. The
// open itself never waits (a FIFO without a writer, a device), and what was
// opened is checked, not the name beforehand. Returns the descriptor, with
// blocking reads from there on, or -1 with err set to the failure's errno (0
// when what was opened is not a regular file) and reason to its text ("No
// such file or directory", "not a regular file").
int open_regular_file(const std::string& path, int& err, std::string& reason);

// Makes data the whole content of path, through Qt's QSaveFile: the new
// content goes to an unnamed file in the target's folder, is synced to the
// disk and then takes the target's place in one step. A symbolic link is
// followed and kept, the old file's permissions stay. A name that stands for
// something other than a regular file (a FIFO, a device, a folder, also
// through a link) is refused as "not a regular file". On failure the old file
// is as it was, nothing is left beside it, reason says why and false is
// returned.
//
// Where a new file would not be the old one to its users (another owner or
// group, a second hard link) or cannot be made (a folder the user may not
// write), the old file is emptied and written in place instead; a failure
// there leaves it cut short at the failed write.
bool save_whole_file(const std::string& path, std::string_view data, std::string& reason);

}  // namespace vantelo
