// The program's conversions to whole numbers: to the nearest, a half to the
// even neighbour. Exact arithmetic only, so the result is the same whatever
// floating-point rounding mode is in force.
#pragma once

#include <cstdint>
#include <optional>

namespace vantelo {

// Nearest whole number, a half to the even neighbour, with the sign of the
// value (-0.4 gives -0). NaN and infinities come back as they are.
double round_half_even(double value);

// round_half_even, then the signed 16-bit range check: nothing when the result
// lies outside -32768..32767 (or is not a number), so callers decide.
std::optional<int16_t> round_to_int16(double value);

}  // namespace vantelo
