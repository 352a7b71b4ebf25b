#pragma once
// A crowd of agents on a bare dtCrowd: the same Detour calls our agents make, nothing of the
// engine. Benchmarks compare the game against it.
#include <vector>

#include "platform/core/Math.h"

class dtCrowd;
class dtCrowdAgent;
struct dtCrowdAgentParams;
class dtNavMesh;
class dtNavMeshQuery;

namespace zf {
class NavigationWorld;
}

namespace zf::bench {

struct BareCrowd {
    /// Agents with a default NavAgent's settings.
    BareCrowd(NavigationWorld& nav, const std::vector<Vec3>& starts);
    /// Agents with the given settings, one per start.
    BareCrowd(NavigationWorld& nav, const std::vector<Vec3>& starts, const std::vector<dtCrowdAgentParams>& settings);
    ~BareCrowd();
    BareCrowd(const BareCrowd&) = delete;
    BareCrowd& operator=(const BareCrowd&) = delete;
    /// New settings for every agent, in the order of the starts.
    void takeSettings(const std::vector<dtCrowdAgentParams>& settings);
    /// Agent i leaves the crowd (its zombie died or left play); its index becomes -1.
    void remove(size_t i);
    /// Agent i joins the crowd again at the mesh point nearest to at (its zombie was spawned).
    void place(size_t i, const Vec3& at, const dtCrowdAgentParams& settings);
    bool present(size_t i) const { return indices[i] >= 0; }
    /// One frame of 1/60 s: every agent heads for target, then the crowd moves.
    void frame(const Vec3& target);
    float remainingOf(const dtCrowdAgent& agent);

    dtNavMesh* mesh;
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<int> indices; // -1 while an agent is out of the crowd
    std::vector<Vec3> positions;
    std::vector<float> remaining;
    /// The target each agent was last sent to (not a number before the first).
    std::vector<Vec3> requested;
};

} // namespace zf::bench
