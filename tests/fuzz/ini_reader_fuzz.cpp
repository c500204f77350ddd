// Fuzz target for the settings-file reader and the number text under it.
//
// The input is read as a settings file; an accepted value must write back to
// a line that reads back the same. The first eight bytes also make a double
// for the number writers: its file form must read back as its 15-digit value,
// and every readout pattern must format it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "files/ini_format.h"
#include "files/textnum.h"

using namespace vantelo;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    IniReadResult r = ini_parse(input, "SCOPE.INI");
    if (r.status == IniReadStatus::read) {
        IniReadResult back = ini_parse(format_int_line(r.value) + "\r\n", "SCOPE.INI");
        require(back.status == IniReadStatus::read && back.value == r.value);
    } else {
        require(!r.message.empty());
    }
    read_number(input, NumberSyntax::with_exponent);

    if (size >= 8) {
        double v;
        std::memcpy(&v, data, sizeof v);
        std::optional<std::string> text = format_double_line(v);
        require(text.has_value() == std::isfinite(v));
        if (text) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.15g", v);
            ReadNumber back = read_number(*text, NumberSyntax::with_exponent);
            require(back.found && back.value == std::strtod(expected, nullptr));
            require(text->size() <= 24);
        }
        for (const char* pattern : {"#####0", "#####0.0", "#####0.00", "#####0.00000", "##0.0", "##0.00"}) {
            std::string shown = format_pattern(v, pattern, ",");
            require(!shown.empty());
            // A sign for every value below zero, also one that rounds to zero.
            if (std::isfinite(v)) require((shown[0] == '-') == (v < 0));
        }
    }
    return 0;
}
