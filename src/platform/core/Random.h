#pragma once
#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace zf {

/// The game's one random source. Integer ranges include the lower and exclude the upper bound
/// (equal bounds give the bound); float ranges may give either bound. Seedable for repeatable runs.
class Random {
public:
    explicit Random(uint32_t seed = 5489u) : engine_(seed) {}
    void seed(uint32_t s) { engine_.seed(s); }

    int range(int minInclusive, int maxExclusive);
    float range(float minInclusive, float maxInclusive);
    /// A position in a list of count entries, drawn like range(0, count); 0 for an empty list.
    size_t index(size_t count);
    /// 0..1, both included.
    float value() { return range(0.0f, 1.0f); }
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    Vec3 onUnitSphere();

private:
    std::mt19937 engine_;
};

} // namespace zf
