/*
 * Both functions work in a wider type and clamp before narrowing, so the cast always fits.
 */
#include "platform/core/SaturatingMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zf {

namespace {
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
} // namespace

int32_t saturatingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + int64_t{b}, kMin, kMax));
}

int32_t truncatedInt32(double value) {
    // Clamping would let not-a-number through to the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), double{kMin}, double{kMax}));
}

} // namespace zf
