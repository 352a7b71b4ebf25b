#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace zf {

/// A path over the navigation mesh as the corners an agent walks through, start and end included.
struct NavPath {
    enum class Status {
        Complete, ///< reaches the requested end
        Partial,  ///< ends at the reachable point nearest to the requested end
        Invalid,  ///< start or end is not near the mesh, or there is no mesh
    };
    Status status = Status::Invalid;
    std::vector<Vec3> corners;

    /// Length along the corners.
    float length() const {
        float sum = 0;
        for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
        return sum;
    }
};

} // namespace zf
