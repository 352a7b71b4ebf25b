/*
 * Every draw comes from engine_, so the same seed repeats a run only if the calls also come in the
 * same order. The shape methods build on the float range.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace zf {

int Random::range(int lo, int hi) {
    // Returns without drawing, so later numbers do not shift.
    if (lo == hi) return lo;
    // The distribution includes both ends, hence hi - 1: range(0, 3) gives 0, 1 or 2.
    if (lo < hi) return std::uniform_int_distribution<int>(lo, hi - 1)(engine_);
    // Reversed bounds: the first bound is still the inclusive one.
    return std::uniform_int_distribution<int>(hi + 1, lo)(engine_);
}

size_t Random::index(size_t count) {
    return count == 0 ? 0 : static_cast<size_t>(range(0, static_cast<int>(count)));
}

float Random::range(float lo, float hi) {
    if (lo == hi) return lo;
    if (lo > hi) std::swap(lo, hi);
    // Draw on a closed interval: 2^24 + 1 evenly spaced steps that include both ends.
    constexpr uint32_t kSteps = 1u << 24;
    const uint32_t k = std::uniform_int_distribution<uint32_t>(0, kSteps)(engine_);
    return lo + (hi - lo) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        // Rejecting the cube's corners keeps the points evenly spread.
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 v = insideUnitSphere();
        const float l = glm::length(v);
        // A vector near zero has no dependable direction, so it is drawn again.
        if (l > 1e-4f) return v / l;
    }
}

} // namespace zf
