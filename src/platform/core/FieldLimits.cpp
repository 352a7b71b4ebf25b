/*
 * Checks a number against a field's limits, moving it to the nearest one if the field clamps, and
 * words the message for a value outside.
 */
#include "platform/core/FieldLimits.h"

#include <cmath>
#include <sstream>

namespace zf {
namespace {
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
} // namespace

FieldLimits::Verdict FieldLimits::judge(double& value) const {
    // NaN fails both comparisons below and would otherwise be clamped to max.
    if (std::isnan(value)) return Verdict::Refused;
    if (value >= min && value <= max) return Verdict::Inside;
    if (!clamps) return Verdict::Refused;
    // With limits 0 to 1, -2 becomes 0 and 3 becomes 1.
    value = value < min ? min : max;
    return Verdict::Clamped;
}

std::string FieldLimits::outside(double value) const {
    // With one infinite side, only the finite limit is named.
    const bool bounded = std::isfinite(min) && std::isfinite(max);
    const std::string range = bounded ? "from " + number(min) + " to " + number(max)
                              : std::isfinite(min) ? "at least " + number(min)
                                                   : "at most " + number(max);
    std::string text = number(value) + " is outside the allowed values (" + range + ")";
    if (clamps) text += "; " + number(value < min ? min : max) + " is used";
    return text;
}

} // namespace zf
