// Writing a whole file so that a failure never leaves it half-written.
#pragma once

#include <string>
#include <string_view>

namespace vantelo {

// Writes data to a new file beside path, flushes it to the disk and renames it
// over path. On failure path is left as it was, the new file is removed, and
// error says which file and why ("Cannot write \"dir/x.dso\": No space left on
// device"); returns false.
bool replace_file_contents(const std::string& path, std::string_view data, std::string& error);

}  // namespace vantelo
