/*
 * Runs tables of cases through the two saturating helpers: a 32-bit sum stops at the ends of the
 * range instead of wrapping, and a double turned into an int32_t loses its fraction, is held to
 * that range, and gives 0 for NaN.
 */
#include "platform/core/SaturatingMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zf {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(SaturatingMathTest, AddStopsAtTheEndsOfTheRange) {
    struct Case { int32_t a, b, sum; };
    for (const Case c : {Case{2, 3, 5}, {-7, 4, -3}, {kMax, 1, kMax}, {kMax, kMax, kMax}, {kMax - 1, 1, kMax},
                         {kMin, -1, kMin}, {kMin, kMin, kMin}, {kMin, kMax, -1}, {kMax, -5, kMax - 5}}) {
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
}

TEST(SaturatingMathTest, TruncationIsHeldToTheRange) {
    struct Case { double value; int32_t result; };
    // 2147483647.9 and -2147483648.5 truncate to the ends themselves, while 3e9, the infinities
    // and NaN have no int32_t value, so a plain cast of them would be undefined.
    for (const Case c : {Case{12.9, 12}, {-3.7, -3}, {0.99, 0}, {2147483647.9, kMax}, {3e9, kMax}, {-3e9, kMin},
                         {-2147483648.5, kMin}, {INFINITY, kMax}, {-INFINITY, kMin}, {NAN, 0}}) {
        EXPECT_EQ(truncatedInt32(c.value), c.result) << c.value;
    }
}

} // namespace
} // namespace zf
