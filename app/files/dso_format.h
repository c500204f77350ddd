// Graph-and-configuration files (".dso"): the aligned and display buffers,
// the card setting and graph area records and the settings, one number a
// line in a fixed order, 22460 lines ended by CR LF, no header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/model.h"

namespace vantelo {

inline constexpr int DSO_LINE_COUNT = 22460;

// The file's whole text for m. Nothing when one of the five doubles is an
// infinity or NaN, which no file could bring back; problem then says which.
std::optional<std::string> dso_text(const SettingsModel& m, std::string* problem = nullptr);

// Writes m to path as save_whole_file does: no half-written file is ever left
// under that name or beside it, a link's target is written. On failure error
// names the file and the reason and false is returned.
bool dso_write_file(const std::string& path, const SettingsModel& m, std::string& error);

// Reads a file's text into m. The whole text is read and checked first; m
// changes only when every line is good, and then takes every stored line
// (the lines the file holds only as a record of the screen's layout are read
// and dropped). Refused, with problem naming the first bad line (its number,
// what it holds and what is wrong) and m left exactly as it was:
//   - fewer than 22460 lines;
//   - an integer line whose number, rounded a half to even, lies outside
//     -32768..32767;
//   - a double line whose number is not finite (it overflows);
//   - mag_start outside 0..9000 while mag_on is 1, which would make the MAG
//     window read past the saved aligned samples.
// Lines may end in CR LF or LF; a last line may lack its line end. Text after
// line 22460 is ignored.
bool dso_parse(std::string_view text, SettingsModel& m, std::string& problem);

// Reads the file at path as dso_parse does. error names the file: it cannot
// be opened or read (missing, no permission), it is not a regular file (a
// folder, a FIFO, a device: refused at once, never waited on), it is too
// large to be a graph file, or the problem of dso_parse.
bool dso_read_file(const std::string& path, SettingsModel& m, std::string& error);

}  // namespace vantelo
