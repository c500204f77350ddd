// The settings file "SCOPE.INI": its first line holds the card base address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantelo {

// The settings file's name; it is opened in the working directory.
inline constexpr const char* INI_FILE_NAME = "SCOPE.INI";

enum class IniReadStatus {
    read,          // value holds the first line's number (0 for a line without one)
    missing,       // no such file
    unreadable,    // the name exists but cannot be opened or read (no permission), or it is
                   // not a regular file (a folder, a FIFO, a device, a socket)
    empty_file,    // zero bytes: no first line at all
    out_of_range,  // the first line's number rounds to a value outside -32768..32767
};

struct IniReadResult {
    IniReadStatus status = IniReadStatus::missing;
    int16_t value = 0;    // meaningful only when status is read
    std::string message;  // for every other status: the file and what is wrong
};

// Reads the first line of the file's content (everything up to the first line
// end) by the settings-file rules: blanks and tabs skipped wherever they
// stand, then a sign, digits and an optional point with digits; no number
// reads 0; the value rounded to the nearest integer, a half to even.
// path only names the file in the message.
IniReadResult ini_parse(std::string_view content, const std::string& path);

// Reads the file at path, never waiting on a FIFO or a device (they are
// unreadable). The caller keeps its own value (640) for every status but
// read. A first line longer than 1 MiB is read only that far.
IniReadResult ini_read_file(const std::string& path);

// Writes value as the file's one line: a blank and the number (the minus sign
// in place of the blank when negative) and CR LF, as save_whole_file does
// (a link's target is written, the old file stays whole on failure); on
// failure error names the file and the reason and false is returned.
bool ini_write_file(const std::string& path, int16_t value, std::string& error);

}  // namespace vantelo
