#include "platform/navigation/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DetourCommon.h"
#include "DetourCrowd.h"
#include "DetourNavMeshQuery.h"

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavPath.h"
#include "platform/navigation/NavigationWorld.h"

namespace zf {

ZF_REGISTER_COMPONENT(NavAgent);

namespace {

/// Closer than this to the end of its path an agent has arrived: the crowd slows agents down
/// toward their goal and would otherwise creep on for a long time. [Unit: m]
constexpr float kArrivalTolerance = 0.05f;
/// The crowd keeps agents off the mesh's edges by about their radius, so an end on an edge
/// (a destination in a wall) cannot be reached: within a radius of it, an agent that has not
/// come closer for this long has arrived. [Unit: s]
constexpr float kStallTime = 0.5f;
/// A destination that moves less than this per call slides the end of the path along the
/// mesh instead of planning a new path (a zombie following the player). [Unit: m]
constexpr float kSlideReach = 1.5f;
/// Below this speed the object keeps its heading. [Unit: m/s]
constexpr float kTurnMinSpeed = 0.1f;
constexpr int kMaxCorners = 256;
constexpr int kMaxSteeringInterval = 8;
/// How near (as a share of its top speed) an agent's velocity must be to the one it was last
/// steered to before it may coast.
constexpr float kSettledVelocity = 0.1f;
/// Without full steering: what the crowd still does for the agent (no velocity sampling; the
/// shortcut search is added on its turns), and every how many crowd steps it looks for a shortcut.
constexpr unsigned char kPlainSteeringFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
constexpr int kPlainShortcutInterval = 4;

float distanceXZ(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }
/// The length of the way from `start` through `count` corners (x, y, z each).
float lengthThrough(const float* start, const float* corners, int count) {
    float sum = dtVdist(start, corners);
    for (int i = 1; i < count; ++i) sum += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
    return sum;
}

/// The turn about the vertical that faces +z toward the level direction (x, 0, z) of length 1, by
/// the half-angle formulas (no trigonometry: a crowd turns every frame).
Quat headingToward(float x, float z) {
    const float c = std::sqrt(std::max(0.0f, 0.5f * (1 + z))), s = std::sqrt(std::max(0.0f, 0.5f * (1 - z)));
    return Quat(c, 0, x < 0 ? -s : s, 0);
}

void stopDead(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
}

} // namespace

void NavAgent::declareFields(FieldVisitor& f) {
    f.field("speed", speed);
    f.field("acceleration", acceleration);
    f.field("angularSpeed", angularSpeed);
    f.field("stoppingDistance", stoppingDistance);
    f.field("radius", radius);
    f.field("height", height);
    f.field("obstacleAvoidance", obstacleAvoidance);
    f.field("updatePosition", updatePosition);
    f.field("updateRotation", updateRotation);
    f.field("steeringInterval", steeringInterval, FieldLimits::between(1, 8));
    f.field("fullSteering", fullSteering);
}

void NavAgent::onEnable() {
    if (!live_.nav) world().system<NavigationWorld>().attach(*this);
}

void NavAgent::onDisable() {
    if (live_.nav) live_.nav->detach(*this);
    live_.mode = Mode::Idle;
}

void NavAgent::fillCrowdParams(dtCrowdAgentParams& p) const {
    std::memset(&p, 0, sizeof p);
    p.radius = std::max(radius, 0.05f);
    p.height = std::max(height, 0.1f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.maxSpeed = live_.stopped ? 0.0f : std::max(speed, 0.0f);
    // Neighbours and walls within a few body widths matter; further ones are left to later frames.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (obstacleAvoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = const_cast<NavAgent*>(this);
}

bool NavAgent::steeredFully() const { return fullSteering || !live_.nav || live_.nav->steersEveryAgentFully(); }

void NavAgent::crowdParams(dtCrowdAgentParams& p) const {
    fillCrowdParams(p);
    if (!live_.nav || !live_.nav->steeringByTurns()) return; // as the fields say, to compare
    // Held still (stopped, or a top speed of 0: a zombie at a barricade), avoidance and
    // separation can only choose the velocity 0: leaving them out changes nothing.
    if (p.maxSpeed <= 0) p.updateFlags &= static_cast<unsigned char>(~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION));
    if (steeredFully()) return;
    // Separation keeps a plainly steered crowd as spread out as an avoiding one: without it,
    // zombies out of view press into a doorway's crowd and beat its planks down faster.
    p.updateFlags = (p.updateFlags & DT_CROWD_SEPARATION) ? kPlainSteeringFlags
                                                           : static_cast<unsigned char>(DT_CROWD_ANTICIPATE_TURNS);
}

// ---- Crowd membership -------------------------------------------------------------------------

void NavAgent::place() {
    NavigationWorld* nav = live_.nav;
    if (!nav || !nav->crowd() || live_.crowdIndex >= 0) return;
    Vec3 onMesh;
    const Vec3 at = transform().position();
    if (!nav->nearestPoly(at, NavigationWorld::kNearExtents, onMesh) &&
        !nav->nearestPoly(at, NavigationWorld::kFarExtents, onMesh)) {
        Log::error("navigation: agent \"" + gameObject().path() + "\" is not near the navigation mesh; it stays put");
        return;
    }
    dtCrowdAgentParams params;
    crowdParams(params);
    const int index = nav->crowd()->addAgent(&onMesh.x, &params);
    if (index < 0) {
        if (!live_.reportedFull)
            Log::error("navigation: the crowd is full (" + std::to_string(nav->crowd()->getAgentCount()) +
                       " agents); agent \"" + gameObject().path() + "\" stays put");
        live_.reportedFull = true;
        return;
    }
    live_.crowdIndex = index;
    rememberApplied();
    live_.writtenVersion = transform().version();
    live_.writtenPosition = at;
    pathChanged();
    // A destination from before a rebuild is planned again on the new mesh.
    if (live_.mode != Mode::Idle) {
        live_.mode = Mode::Idle;
        SetDestination(live_.requested);
    }
}

void NavAgent::unplace() {
    if (live_.crowdIndex >= 0 && live_.nav && live_.nav->crowd()) live_.nav->crowd()->removeAgent(live_.crowdIndex);
    live_.crowdIndex = -1;
}

void NavAgent::applyParams() {
    if (live_.crowdIndex < 0) return;
    dtCrowdAgentParams params;
    crowdParams(params);
    live_.nav->crowd()->updateAgentParameters(live_.crowdIndex, &params);
    rememberApplied();
}

void NavAgent::rememberApplied() {
    live_.appliedSpeed = speed;
    live_.appliedAcceleration = acceleration;
    live_.appliedRadius = radius;
    live_.appliedHeight = height;
    live_.appliedAvoidance = obstacleAvoidance;
    live_.appliedFullSteering = steeredFully();
    live_.appliedTurns = live_.nav && live_.nav->steeringByTurns();
}

bool NavAgent::relocate(const Vec3& position) {
    NavigationWorld& nav = *live_.nav;
    Vec3 onMesh;
    dtPolyRef ref = nav.nearestPoly(position, NavigationWorld::kNearExtents, onMesh);
    if (!ref) ref = nav.nearestPoly(position, NavigationWorld::kFarExtents, onMesh);
    if (!ref) return false;
    // What dtCrowd::addAgent sets up, in place: the agent keeps its crowd slot.
    dtCrowdAgent& ag = *nav.crowd()->getEditableAgent(live_.crowdIndex);
    ag.corridor.reset(ref, &onMesh.x);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    ag.desiredSpeed = 0;
    stopDead(ag);
    dtVset(ag.disp, 0, 0, 0);
    dtVcopy(ag.npos, &onMesh.x);
    ag.state = DT_CROWDAGENT_STATE_WALKING;
    pathChanged();
    if (live_.mode == Mode::Moving) {
        Vec3 end;
        if (const dtPolyRef endRef = nav.nearestPoly(live_.requested, NavigationWorld::kFarExtents, end))
            requestTarget(live_.requested, endRef, end);
        else
            halt();
    } else {
        nav.crowd()->resetMoveTarget(live_.crowdIndex);
    }
    return true;
}

// ---- Frame step -------------------------------------------------------------------------------

void NavAgent::beforeCrowdStep() {
    if (live_.crowdIndex < 0) return;
    if (speed != live_.appliedSpeed || acceleration != live_.appliedAcceleration || radius != live_.appliedRadius ||
        height != live_.appliedHeight || obstacleAvoidance != live_.appliedAvoidance ||
        steeredFully() != live_.appliedFullSteering || live_.nav->steeringByTurns() != live_.appliedTurns)
        applyParams();
    if (updatePosition && movedFromOutside()) relocate(transform().position());
    dtCrowdAgent& ag = *live_.nav->crowd()->getEditableAgent(live_.crowdIndex);
    if (!live_.appliedFullSteering) {
        // Spread over the steps by slot, as the steering turns are.
        const bool shortcutTurn = (live_.nav->crowdSteps() + live_.slot) % kPlainShortcutInterval == 0;
        const unsigned char plain = ag.params.updateFlags & static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
        ag.params.updateFlags = shortcutTurn ? plain | DT_CROWD_OPTIMIZE_VIS : plain;
    }
    if (live_.stopped) stopDead(ag);
}

void NavAgent::afterCrowdStep(float dt) {
    if (live_.crowdIndex < 0) return;
    dtCrowd& crowd = *live_.nav->crowd();
    dtCrowdAgent& ag = *crowd.getEditableAgent(live_.crowdIndex);
    if (live_.mode == Mode::Moving) {
        if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
            halt();
        } else if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
            // A partial path ends at the reachable point nearest to what was asked for.
            live_.destination = Vec3(ag.corridor.getTarget()[0], ag.corridor.getTarget()[1], ag.corridor.getTarget()[2]);
            const float reach = std::max(stoppingDistance, kArrivalTolerance);
            bool arrived = ag.ncorners == 0;
            if (!arrived && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) {
                if (ag.ncorners == 1) {
                    const float d = distanceXZ(ag.npos, ag.cornerVerts);
                    arrived = d <= reach || (d <= ag.params.radius && stalled(d, dt));
                } else if (stoppingDistance > kArrivalTolerance && distanceXZ(ag.npos, &live_.destination.x) <= reach)
                    arrived = corridorDistance() <= reach; // the straight line is a lower bound
            }
            if (arrived) {
                halt();
                live_.mode = Mode::Arrived;
            }
        }
    }
    if (live_.stopped) stopDead(ag);
    if (updatePosition) writeTransform(dt);
}

bool NavAgent::restFromCrowdStep(int64_t step, float dt) {
    const int interval = std::clamp(steeringInterval, 1, kMaxSteeringInterval);
    if (interval == 1 || live_.crowdIndex < 0 || live_.stopped) return false;
    // Spread over the steps by slot, so that every step steers a share of the resting agents.
    if ((step + live_.slot) % interval == 0) return false;
    dtCrowdAgent& ag = *live_.nav->crowd()->getEditableAgent(live_.crowdIndex);
    // Only an agent walking a planned path, or standing without one, can go on by itself.
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return false;
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID && ag.targetState != DT_CROWDAGENT_TARGET_NONE) return false;
    // Straight on only: one that would reach its next corner (or its goal) before its next
    // steering is steered now, so that it turns there and slows down to arrive.
    // And at the velocity it was last steered to only: one still speeding up, slowing down or
    // turning is steered every step.
    const float settled = kSettledVelocity * ag.params.maxSpeed;
    if (dtVdist2DSqr(ag.vel, ag.nvel) > settled * settled) return false;
    const float pace = std::sqrt(dtVlenSqr(ag.vel));
    if (ag.ncorners > 0) {
        const float reach = pace * dt * static_cast<float>(interval) + ag.params.radius;
        if (distanceXZ(ag.npos, ag.cornerVerts) <= reach) return false;
    }
    ag.active = false;
    return true;
}

void NavAgent::coast(float dt) {
    NavigationWorld& nav = *live_.nav;
    dtCrowdAgent& ag = *nav.crowd()->getEditableAgent(live_.crowdIndex);
    ag.active = true;
    if (dtVlenSqr(ag.vel) == 0) return;
    float next[3];
    dtVmad(next, ag.npos, ag.vel, dt);
    // As the crowd moves its agents: along the mesh surface, the path following.
    ag.corridor.movePosition(next, nav.query(), nav.filter());
    dtVcopy(ag.npos, ag.corridor.getPos());
}

bool NavAgent::movedFromOutside() {
    const Transform& t = transform();
    if (t.version() == live_.writtenVersion) return false;
    live_.writtenVersion = t.version();
    // Turning the object (a zombie facing the player) is no move.
    const Vec3 p = t.position();
    if (p == live_.writtenPosition) return false;
    live_.writtenPosition = p;
    return true;
}

void NavAgent::pathChanged() {
    ++live_.pathChange;
    live_.closestToEnd = 1e30f;
    live_.stalledFor = 0;
}

bool NavAgent::stalled(float distanceToEnd, float dt) {
    if (distanceToEnd < live_.closestToEnd - 0.01f) {
        live_.closestToEnd = distanceToEnd;
        live_.stalledFor = 0;
        return false;
    }
    live_.stalledFor += dt;
    return live_.stalledFor >= kStallTime;
}

void NavAgent::writeTransform(float dt) {
    const dtCrowdAgent& ag = *live_.nav->crowd()->getAgent(live_.crowdIndex);
    const Vec3 position(ag.npos[0], ag.npos[1], ag.npos[2]);
    const float flatSpeed = std::hypot(ag.vel[0], ag.vel[2]);
    const bool turning = updateRotation && flatSpeed > kTurnMinSpeed;
    if (!turning && position == live_.writtenPosition) return; // idle: leave the transform's version alone
    Transform& t = transform();
    if (turning) {
        const Quat current = t.rotation();
        const Quat wanted = headingToward(ag.vel[0] / flatSpeed, ag.vel[2] / flatSpeed);
        // Within a frame's turn the heading is taken as it is; beyond it, turned toward.
        const float maxTurn = std::max(angularSpeed, 0.0f) * dt;
        const float cosine = std::min(1.0f, std::abs(glm::dot(current, wanted)));
        const bool within = maxTurn >= 360 || cosine >= std::cos(glm::radians(maxTurn) * 0.5f);
        const Quat next = within ? wanted
                                 : glm::slerp(current, wanted, maxTurn / glm::degrees(2.0f * std::acos(cosine)));
        t.setPositionAndRotation(position, next);
    } else {
        t.setPosition(position);
    }
    live_.writtenPosition = position;
    live_.writtenVersion = t.version();
}

// ---- Paths ------------------------------------------------------------------------------------

bool NavAgent::requestTarget(const Vec3& target, dtPolyRef ref, const Vec3& onMesh) {
    if (!live_.nav->crowd()->requestMoveTarget(live_.crowdIndex, ref, &onMesh.x)) return false;
    live_.requested = target;
    live_.destination = onMesh;
    live_.mode = Mode::Moving;
    pathChanged();
    return true;
}

bool NavAgent::slideTarget(const Vec3& onMesh) {
    dtCrowdAgent& ag = *live_.nav->crowd()->getEditableAgent(live_.crowdIndex);
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.partial || ag.corridor.getPathCount() == 0) return false;
    if (distanceXZ(ag.corridor.getTarget(), &onMesh.x) > kSlideReach) return false;
    if (!ag.corridor.moveTargetPosition(&onMesh.x, live_.nav->query(), live_.nav->filter())) return false;
    // Blocked by a wall on the way: the caller plans a new path instead.
    if (distanceXZ(ag.corridor.getTarget(), &onMesh.x) > kArrivalTolerance) return false;
    ag.targetRef = ag.corridor.getLastPoly();
    dtVcopy(ag.targetPos, ag.corridor.getTarget());
    return true;
}

bool NavAgent::SetDestination(const Vec3& target) {
    NavigationWorld* nav = live_.nav;
    if (!nav || live_.crowdIndex < 0) return false;
    // The agent walks from where its object is, when the object does not follow it.
    if (!updatePosition || movedFromOutside()) relocate(transform().position());
    if (live_.mode != Mode::Idle && target == live_.requested) return true;

    Vec3 onMesh;
    dtPolyRef ref = nav->nearestPoly(target, NavigationWorld::kNearExtents, onMesh);
    if (!ref) ref = nav->nearestPoly(target, NavigationWorld::kFarExtents, onMesh);
    if (!ref) return false;
    if (live_.mode == Mode::Moving && slideTarget(onMesh)) {
        live_.requested = target;
        live_.destination = onMesh;
        pathChanged();
        return true;
    }
    return requestTarget(target, ref, onMesh);
}

void NavAgent::halt() {
    if (live_.crowdIndex >= 0) {
        dtCrowd& crowd = *live_.nav->crowd();
        crowd.resetMoveTarget(live_.crowdIndex);
        stopDead(*crowd.getEditableAgent(live_.crowdIndex));
    }
    live_.mode = Mode::Idle;
    pathChanged();
}

void NavAgent::ResetPath() { halt(); }

void NavAgent::setStopped(bool stopped) {
    if (stopped == live_.stopped) return;
    live_.stopped = stopped;
    applyParams();
    if (stopped && live_.crowdIndex >= 0) stopDead(*live_.nav->crowd()->getEditableAgent(live_.crowdIndex));
}

void NavAgent::setSpeed(float metresPerSecond) {
    speed = metresPerSecond;
    applyParams();
}

bool NavAgent::Warp(const Vec3& position) {
    if (!live_.nav || live_.crowdIndex < 0 || !relocate(position)) return false;
    if (updatePosition) {
        const dtCrowdAgent& ag = *live_.nav->crowd()->getAgent(live_.crowdIndex);
        transform().setPosition(Vec3(ag.npos[0], ag.npos[1], ag.npos[2]));
        live_.writtenPosition = transform().position();
        live_.writtenVersion = transform().version();
    }
    return true;
}

Vec3 NavAgent::velocity() const {
    if (live_.crowdIndex < 0) return Vec3(0);
    const float* v = live_.nav->crowd()->getAgent(live_.crowdIndex)->vel;
    return Vec3(v[0], v[1], v[2]);
}

float NavAgent::remainingDistance() const {
    if (live_.crowdIndex < 0 || live_.mode != Mode::Moving) return 0;
    const int64_t step = live_.nav->crowdSteps();
    if (live_.remainingStep == step && live_.remainingChange == live_.pathChange) return live_.remaining;
    const dtCrowdAgent& ag = *live_.nav->crowd()->getAgent(live_.crowdIndex);
    float d = 0;
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        d = corridorDistance();
    } else {
        // Not planned by the crowd yet (it plans in its next step): plan it here once.
        NavPath path;
        const Vec3 from(ag.npos[0], ag.npos[1], ag.npos[2]);
        d = live_.nav->CalculatePath(from, live_.requested, path) ? path.length() : glm::distance(from, live_.destination);
    }
    live_.remaining = d;
    live_.remainingStep = step;
    live_.remainingChange = live_.pathChange;
    return d;
}

float NavAgent::corridorDistance() const {
    const dtCrowdAgent& ag = *live_.nav->crowd()->getAgent(live_.crowdIndex);
    // The crowd's step has just found the next few corners; when they reach the end, they are the
    // path, else the start of it.
    if (ag.ncorners > 0) {
        const float sum = lengthThrough(ag.npos, ag.cornerVerts, ag.ncorners);
        if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) return sum;
        if (const float beyond = lengthBeyondCorners(); beyond >= 0) return sum + beyond;
    }
    float corners[kMaxCorners * 3];
    int count = 0;
    if (dtStatusFailed(live_.nav->query()->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                                            ag.corridor.getPathCount(), corners, nullptr, nullptr,
                                                            &count, kMaxCorners)) ||
        count == 0)
        return distanceXZ(ag.npos, ag.corridor.getTarget());
    return lengthThrough(ag.npos, corners, count);
}

float NavAgent::lengthBeyondCorners() const {
    const dtCrowdAgent& ag = *live_.nav->crowd()->getAgent(live_.crowdIndex);
    const int last = ag.ncorners - 1;
    const dtPolyRef* path = ag.corridor.getPath();
    const int count = ag.corridor.getPathCount();
    // The rest of the path is pulled from the last corner on, through the polygons from the one
    // entered there: the corners the whole path would have from that corner on.
    const dtPolyRef* from = std::find(path, path + count, ag.cornerPolys[last]);
    if (from == path + count) return -1;
    const Vec3 corner(ag.cornerVerts[last * 3], ag.cornerVerts[last * 3 + 1], ag.cornerVerts[last * 3 + 2]);
    const Vec3 end(ag.corridor.getTarget()[0], ag.corridor.getTarget()[1], ag.corridor.getTarget()[2]);
    const size_t polys = static_cast<size_t>(path + count - from);
    if (live_.beyondLength >= 0 && corner == live_.beyondFrom && end == live_.beyondTo &&
        live_.beyondPolys.size() == polys && std::equal(from, path + count, live_.beyondPolys.begin()))
        return live_.beyondLength;

    float corners[kMaxCorners * 3];
    int found = 0;
    if (dtStatusFailed(live_.nav->query()->findStraightPath(&corner.x, &end.x, from, static_cast<int>(polys), corners,
                                                            nullptr, nullptr, &found, kMaxCorners)) ||
        found == 0)
        return -1;
    const float sum = lengthThrough(&corner.x, corners, found);
    live_.beyondLength = sum;
    live_.beyondFrom = corner;
    live_.beyondTo = end;
    live_.beyondPolys.assign(from, path + count);
    return sum;
}

} // namespace zf
