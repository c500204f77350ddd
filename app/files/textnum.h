// Number text shared by the program's two files and its readouts.
//
// Files: one decimal number a line. The reader skips blanks and tabs wherever
// they stand (also between digits), then takes the longest leading run that
// forms a number; a line without one reads as 0. The writer puts one blank
// before a non-negative number and the minus sign in that place otherwise.
//
// Readouts: patterns of "#" and "0" such as "#####0.00", rounded halves away
// from zero, with the locale's decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantelo {

enum class NumberSyntax {
    plain,          // sign, digits, optional "." and digits (the settings file)
    with_exponent,  // the same, then optionally E or e, a sign and digits (graph files)
};

struct ReadNumber {
    double value = 0;    // 0 when no number was found; +-inf when the text overflows
    bool found = false;  // a number stood at the start of the line
};

// Reads the number at the start of one line. The view is the line without its
// line end; reading also stops at CR or LF, so it never runs past the line.
ReadNumber read_number(std::string_view line, NumberSyntax syntax);

// " 640", "-5": the file form of an integer, without line end.
std::string format_int_line(long value);
// Appends the same text to out (the graph-file writer's fast path).
void append_int_line(std::string& out, long value);

// The file form of a double: at most 15 significant digits, "." as point, no 0
// before the point below 1 (" .05", "-.05"), a blank before non-negative values.
// Plain digits while the decimal exponent lies in -7..14; outside it the form
// " 1.5E+20" that read_number reads back. Both zeros are written " 0". Returns
// nothing for infinities and NaN, which have no file form.
std::optional<std::string> format_double_line(double value);

// A readout number by pattern ("#####0", "#####0.0", "##0.00", ...): rounded
// to the pattern's decimals, halves away from zero; the integer part with all
// its digits (at least as many as the pattern has "0"s before the point); no
// grouping; a leading "-" for any value below zero, also one that rounds to
// zero ("-0.0"); the point shown as decimal_separator.
// Infinities and NaN show as "Infinity", "-Infinity" and "NaN".
std::string format_pattern(double value, std::string_view pattern, std::string_view decimal_separator);

// The same with the decimal separator of the C locale the program runs under
// (localeconv()).
std::string format_pattern(double value, std::string_view pattern);

}  // namespace vantelo
