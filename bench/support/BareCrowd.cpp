/*
 * Runs agents straight on a dtCrowd over the NavigationWorld's mesh, which has to outlive this
 * object, while the crowd and the query are its own. The vectors run in parallel: place i stands
 * for the same agent in each, and an index of -1 makes the per-agent loops pass it over. A frame
 * first gives the agents their target and measures the way left, then updates the crowd and copies
 * the new positions out, so the remaining distances date from before that move.
 */
#include "support/BareCrowd.h"

#include <cmath>
#include <limits>

#include "DetourCommon.h"
#include "DetourCrowd.h"
#include "DetourNavMeshQuery.h"

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"

namespace zf::bench {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSlideReach = 1.5f; // as NavAgent: small target moves slide the path's end

std::vector<dtCrowdAgentParams> defaultSettings(size_t count) {
    dtCrowdAgentParams params;
    NavAgent defaults;
    defaults.fillCrowdParams(params);
    return std::vector<dtCrowdAgentParams>(count, params);
}
} // namespace

BareCrowd::BareCrowd(NavigationWorld& nav, const std::vector<Vec3>& starts)
    : BareCrowd(nav, starts, defaultSettings(starts.size())) {}

BareCrowd::BareCrowd(NavigationWorld& nav, const std::vector<Vec3>& starts,
                     const std::vector<dtCrowdAgentParams>& settings)
    : mesh(nav.navMesh()) {
    crowd = dtAllocCrowd();
    // The extra place keeps the count above zero when there are no starts. configureCrowd has to
    // follow, as init puts in Detour's own avoidance defaults.
    crowd->init(static_cast<int>(starts.size()) + 1, 1.0f, mesh);
    NavigationWorld::configureCrowd(*crowd);
    query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    const float ext[3] = {1, 2, 1};
    for (size_t i = 0; i < starts.size(); ++i) {
        const Vec3& p = starts[i];
        dtCrowdAgentParams params = settings[i];
        // Settings copied from elsewhere may carry a pointer to their owner; no agent here has
        // one, so it is cleared.
        params.userData = nullptr;
        float onMesh[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(&p.x, ext, crowd->getFilter(0), &ref, onMesh);
        indices.push_back(crowd->addAgent(onMesh, &params));
        positions.emplace_back(p);
        remaining.push_back(0);
        requested.emplace_back(std::numeric_limits<float>::quiet_NaN()); // equal to no target
    }
}

void BareCrowd::takeSettings(const std::vector<dtCrowdAgentParams>& settings) {
    for (size_t i = 0; i < indices.size() && i < settings.size(); ++i) {
        if (indices[i] < 0) continue;
        dtCrowdAgentParams params = settings[i];
        params.userData = nullptr;
        crowd->updateAgentParameters(indices[i], &params);
    }
}

void BareCrowd::remove(size_t i) {
    if (indices[i] < 0) return;
    crowd->removeAgent(indices[i]);
    // dtCrowd gives a freed slot to a later agent, so a kept index could come to mean a different
    // one.
    indices[i] = -1;
}

void BareCrowd::place(size_t i, const Vec3& at, const dtCrowdAgentParams& settings) {
    remove(i);
    const float ext[3] = {1, 2, 1};
    float onMesh[3];
    dtPolyRef ref = 0;
    query->findNearestPoly(&at.x, ext, crowd->getFilter(0), &ref, onMesh);
    // With no mesh near the point the agent stays out of the crowd: remove has already run, and
    // its last position is left as it was.
    if (!ref) return;
    dtCrowdAgentParams params = settings;
    params.userData = nullptr;
    indices[i] = crowd->addAgent(onMesh, &params);
    positions[i] = Vec3(onMesh[0], onMesh[1], onMesh[2]);
    remaining[i] = 0;
    // The new agent has no path yet, so the next frame must ask for one even if the target has not
    // moved.
    requested[i] = Vec3(std::numeric_limits<float>::quiet_NaN());
}

BareCrowd::~BareCrowd() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}

void BareCrowd::frame(const Vec3& target) {
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float ext[3] = {1, 2, 1};
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0) continue;
        dtCrowdAgent& ag = *crowd->getEditableAgent(indices[i]);
        // As NavAgent: a target already asked for is not looked up again.
        if (requested[i] == target) {
            remaining[i] = remainingOf(ag);
            continue;
        }
        float onMesh[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(&target.x, ext, filter, &ref, onMesh);
        // With no mesh near the target the agent keeps its former path, and requested stays
        // unchanged so that the next frame looks again.
        if (!ref) continue;
        const float* end = ag.corridor.getTarget();
        // end points into the corridor, so the last test sees the target after moveTargetPosition
        // has moved it. With the path ending at x = 10, a target at 10.5 is within 1.5 and can
        // slide; one at 12 asks for a new path. So does a slide that stops more than 0.05 short,
        // for example at a wall.
        const bool slid = ag.targetState == DT_CROWDAGENT_TARGET_VALID && !ag.partial &&
                          std::hypot(end[0] - onMesh[0], end[2] - onMesh[2]) <= kSlideReach &&
                          ag.corridor.moveTargetPosition(onMesh, query, filter) &&
                          std::hypot(end[0] - onMesh[0], end[2] - onMesh[2]) <= 0.05f;
        if (slid) {
            // The slide did not go through requestMoveTarget, so the agent's own record of its
            // target is brought in line with the corridor.
            ag.targetRef = ag.corridor.getLastPoly();
            dtVcopy(ag.targetPos, ag.corridor.getTarget());
        } else if (!crowd->requestMoveTarget(indices[i], ref, onMesh)) {
            continue;
        }
        requested[i] = target;
        remaining[i] = remainingOf(ag);
    }
    crowd->update(kFrame, nullptr);
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0) continue;
        const float* p = crowd->getAgent(indices[i])->npos;
        positions[i] = Vec3(p[0], p[1], p[2]);
    }
}

// Zero also stands for a path that is still being worked out. When the crowd's own corners reach
// the end of the path, adding them up is enough: from (0,0,0) by (3,0,0) to (3,0,4) gives 3 + 4 =
// 7.
float BareCrowd::remainingOf(const dtCrowdAgent& ag) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return 0;
    if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) {
        float sum = dtVdist(ag.npos, ag.cornerVerts);
        for (int k = 1; k < ag.ncorners; ++k) sum += dtVdist(&ag.cornerVerts[(k - 1) * 3], &ag.cornerVerts[k * 3]);
        return sum;
    }
    // The crowd holds only the next few corners. When the end is not among them the whole corridor
    // is straightened here, up to 256 corners.
    float corners[256 * 3];
    int n = 0;
    query->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(), ag.corridor.getPathCount(),
                            corners, nullptr, nullptr, &n, 256);
    float sum = n ? dtVdist(ag.npos, corners) : 0;
    for (int k = 1; k < n; ++k) sum += dtVdist(&corners[(k - 1) * 3], &corners[k * 3]);
    return sum;
}

} // namespace zf::bench
