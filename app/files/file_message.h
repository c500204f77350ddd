// How the file routines name a file in the messages they return.
#pragma once

#include <string>

namespace vantelo {

// The path in double quotes: "/home/user/a.dso".
inline std::string quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace vantelo
