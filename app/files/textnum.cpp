#include "files/textnum.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace vantelo {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The "C" locale for strtod_l, so that the user's locale (which may use ","
// as its point) never changes how a file reads.
locale_t c_locale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The 15 significant digits of |value| (not zero, finite) and the decimal
// exponent of the first: |value| ~ d.dddddddddddddd x 10^exponent.
struct Digits15 {
    char digits[16];  // 15 digits and a terminating 0
    int exponent;
};

Digits15 digits15(double magnitude) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    // buf holds "d.dddddddddddddde+XX".
    Digits15 d{};
    d.digits[0] = buf[0];
    for (int i = 0; i < 14; ++i) d.digits[i + 1] = buf[2 + i];
    d.digits[15] = '\0';
    const char* e = buf + 17;  // after the "e"
    int exp = 0;
    std::from_chars(*e == '+' ? e + 1 : e, res.ptr, exp);
    d.exponent = exp;
    return d;
}

}  // namespace

ReadNumber read_number(std::string_view line, NumberSyntax syntax) {
    std::string text;  // the number without its blanks, for the conversion
    size_t i = 0;
    const size_t n = line.size();
    auto skip_blanks = [&] {
        while (i < n && is_blank(line[i])) ++i;
    };

    skip_blanks();
    if (i < n && (line[i] == '+' || line[i] == '-')) {
        text += line[i];
        ++i;
    }
    size_t mantissa_digits = 0;
    uint64_t whole = 0;  // the integer's value while it has at most 18 digits
    skip_blanks();
    while (i < n && is_digit(line[i])) {
        text += line[i];
        if (mantissa_digits < 18) whole = whole * 10 + static_cast<uint64_t>(line[i] - '0');
        ++mantissa_digits;
        ++i;
        skip_blanks();
    }
    const size_t whole_digits = mantissa_digits;
    // A point counts only when digits follow it; "5." is the number 5.
    if (i < n && line[i] == '.') {
        size_t j = i + 1;
        std::string fraction;
        while (j < n && (is_digit(line[j]) || is_blank(line[j]))) {
            if (is_digit(line[j])) fraction += line[j];
            ++j;
        }
        if (!fraction.empty()) {
            text += '.';
            text += fraction;
            mantissa_digits += fraction.size();
            i = j;
        }
    }
    if (mantissa_digits == 0) return {};

    // An exponent counts only when complete: "1E" and "1E-" are the number 1.
    if (syntax == NumberSyntax::with_exponent && i < n && (line[i] == 'E' || line[i] == 'e')) {
        size_t j = i + 1;
        std::string exponent = "e";
        while (j < n && is_blank(line[j])) ++j;
        if (j < n && (line[j] == '+' || line[j] == '-')) {
            exponent += line[j];
            ++j;
        }
        bool any = false;
        while (j < n && (is_digit(line[j]) || is_blank(line[j]))) {
            if (is_digit(line[j])) {
                exponent += line[j];
                any = true;
            }
            ++j;
        }
        if (any) text += exponent;
    }

    // Plain integers, nearly every line of a graph file, need no conversion.
    if (mantissa_digits == whole_digits && whole_digits <= 18 && text.find('e') == std::string::npos) {
        double v = static_cast<double>(whole);
        return {text[0] == '-' ? -v : v, true};
    }

    // strtod_l gives +-HUGE_VAL on overflow and the nearest tiny value or 0 on
    // underflow, which is what the callers' checks expect.
    double value = strtod_l(text.c_str(), nullptr, c_locale());
    return {value, true};
}

void append_int_line(std::string& out, long value) {
    char buf[24];
    char* p = buf;
    if (value >= 0) *p++ = ' ';
    auto res = std::to_chars(p, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

std::string format_int_line(long value) {
    std::string s;
    append_int_line(s, value);
    return s;
}

std::optional<std::string> format_double_line(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return std::string(" 0");

    Digits15 d = digits15(std::fabs(value));
    std::string digits(d.digits);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int e = d.exponent;

    std::string out = value < 0 ? "-" : " ";
    if (e >= -7 && e <= 14) {
        if (e >= 0) {
            // e + 1 digits before the point.
            const size_t whole = static_cast<size_t>(e) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out.append(digits, 0, whole);
                out += '.';
                out.append(digits, whole, std::string::npos);
            }
        } else {
            out += '.';
            out.append(static_cast<size_t>(-e - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += e < 0 ? "E-" : "E+";
        out += std::to_string(e < 0 ? -e : e);
    }
    return out;
}

std::string format_pattern(double value, std::string_view pattern, std::string_view decimal_separator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    // The pattern: "0"s before the point are digits always shown; after the
    // point, every "#" or "0" is a decimal, "0"s up to the last one are kept.
    size_t point = pattern.find('.');
    std::string_view whole_part = pattern.substr(0, point);
    std::string_view fraction_part = point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
    size_t int_min = 0;
    for (char c : whole_part) int_min += c == '0';
    if (int_min == 0) int_min = 1;
    size_t frac_max = 0, frac_min = 0;
    for (char c : fraction_part) {
        if (c == '0' || c == '#') ++frac_max;
        if (c == '0') frac_min = frac_max;
    }

    // n: |value| x 10^frac_max, rounded half away from zero, as decimal digits.
    // The value is first taken to 15 significant digits, so that arithmetic
    // noise such as 1.2349999999999999 for 1.235 rounds as the user expects.
    std::string n;
    const double magnitude = std::fabs(value);
    if (magnitude != 0) {
        Digits15 d = digits15(magnitude);
        // Digits of n: those of d up to the last decimal shown.
        const long keep = static_cast<long>(d.exponent) + 1 + static_cast<long>(frac_max);
        bool round_up = false;
        if (keep <= 0) {
            round_up = keep == 0 && d.digits[0] >= '5';
        } else if (keep >= 15) {
            n.assign(d.digits, 15);
            n.append(static_cast<size_t>(keep - 15), '0');
        } else {
            n.assign(d.digits, static_cast<size_t>(keep));
            round_up = d.digits[keep] >= '5';
        }
        if (round_up) {
            long k = static_cast<long>(n.size()) - 1;
            while (k >= 0 && n[k] == '9') n[k--] = '0';
            if (k >= 0)
                ++n[k];
            else
                n.insert(n.begin(), '1');
        }
    }
    size_t first = n.find_first_not_of('0');
    n.erase(0, first == std::string::npos ? n.size() : first);
    // The sign is the value's, taken before rounding: -0.04 shows as "-0.0".
    const bool negative = value < 0;
    if (n.size() < frac_max + int_min) n.insert(0, frac_max + int_min - n.size(), '0');

    std::string out = negative ? "-" : "";
    out.append(n, 0, n.size() - frac_max);
    std::string fraction = n.substr(n.size() - frac_max);
    while (fraction.size() > frac_min && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) {
        out += decimal_separator;
        out += fraction;
    }
    return out;
}

std::string format_pattern(double value, std::string_view pattern) {
    const char* sep = std::localeconv()->decimal_point;
    return format_pattern(value, pattern, sep && *sep ? sep : ".");
}

}  // namespace vantelo
