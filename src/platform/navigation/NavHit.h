#pragma once
#include "platform/core/Math.h"

namespace zf {

/// Answer of a navigation mesh query (nearest point, ray along the mesh).
struct NavHit {
    bool hit = false;    ///< a point was found (nearest point) / the ray was blocked (ray)
    Vec3 position{0};    ///< the point on the mesh
    Vec3 normal{0};      ///< ray: the normal of the edge that blocked it
    float distance = 0;  ///< from the query point to position
};

} // namespace zf
