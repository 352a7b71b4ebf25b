#pragma once
#include <limits>
#include <string>

namespace zf {

/// The values a designer may give a number field, declared with the field. A file value outside
/// them is refused at load (the field keeps what it had), or, for a field that clamps, brought to
/// the nearest limit with a warning.
struct FieldLimits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool clamps = false;

    static constexpr FieldLimits atLeast(double lowest) { return {lowest, std::numeric_limits<double>::infinity(), false}; }
    static constexpr FieldLimits between(double lowest, double highest) { return {lowest, highest, false}; }
    /// The same limits, with an outside value brought inside instead of refused.
    constexpr FieldLimits clamped() const { return {min, max, true}; }

    enum class Verdict { Inside, Clamped, Refused };
    /// Judges a value read from a file; a Clamped value has been moved to the nearest limit.
    Verdict judge(double& value) const;
    /// What is wrong with a value outside, for the loader's line: "-2 is outside the allowed
    /// values (at least 0)", and for a field that clamps, which value is used instead.
    std::string outside(double value) const;
};

} // namespace zf
