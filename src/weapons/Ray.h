#pragma once
#include "platform/core/Math.h"

namespace zf {

/// A half-line for shots and sweeps: where it starts and where it points.
struct Ray {
    /// Where the ray starts. [Unit: m, world]
    Vec3 origin{0, 0, 0};
    /// Where it points (not necessarily of length 1).
    Vec3 direction{0, 0, 1};
};

} // namespace zf
