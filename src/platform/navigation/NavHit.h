#pragma once
#include "platform/core/Math.h"

namespace zf {

/// Answer of a nearest-point query on the navigation mesh.
struct NavHit {
    bool hit = false;    ///< a point was found
    Vec3 position{0};    ///< the point on the mesh
    Vec3 normal{0};      ///< up: the mesh is walked on from above
    float distance = 0;  ///< from the query point to position [Unit: m]
};

} // namespace zf
