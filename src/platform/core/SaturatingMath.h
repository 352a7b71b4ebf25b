#pragma once
#include <cstdint>

namespace zf {

// Integer arithmetic for values that must never wrap: counters kept across runs, money, scores.

/// a + b, held at the ends of the 32-bit range instead of overflowing.
int32_t saturatingAdd(int32_t a, int32_t b);
/// A number truncated toward zero and held to the 32-bit range; not-a-number gives 0.
int32_t truncatedInt32(double value);

} // namespace zf
