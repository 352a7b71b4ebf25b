#pragma once
// A crowd of agents on a bare dtCrowd: the same Detour calls our agents make, nothing of the
// engine. Benchmarks compare the game against it.
#include <vector>

#include "platform/core/Math.h"

class dtCrowd;
class dtCrowdAgent;
class dtNavMesh;
class dtNavMeshQuery;

namespace zf {
class NavigationWorld;
}

namespace zf::bench {

struct BareCrowd {
    BareCrowd(NavigationWorld& nav, const std::vector<Vec3>& starts);
    ~BareCrowd();
    BareCrowd(const BareCrowd&) = delete;
    BareCrowd& operator=(const BareCrowd&) = delete;
    /// One frame of 1/60 s: every agent heads for target, then the crowd moves.
    void frame(const Vec3& target);
    float remainingOf(const dtCrowdAgent& agent);

    dtNavMesh* mesh;
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<int> indices;
    std::vector<Vec3> positions;
    std::vector<float> remaining;
};

} // namespace zf::bench
