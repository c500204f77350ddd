#include "files/rounding.h"

#include <cmath>

namespace vantelo {

double round_half_even(double value) {
    if (!std::isfinite(value)) return value;
    // On the magnitude: floor, the fraction and the step up to the next whole
    // number are all exact, so the rounding mode never enters (and zero never
    // picks up a sign from it).
    const double a = std::fabs(value);
    const double lower = std::floor(a);
    const double rest = a - lower;
    double r = lower;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0)) r = lower + 1;
    return std::copysign(r, value);
}

std::optional<int16_t> round_to_int16(double value) {
    const double r = round_half_even(value);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(r);
}

}  // namespace vantelo
