#pragma once
#include <cstdint>

#include "DetourNavMesh.h"

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct dtCrowdAgentParams;

namespace zf {

class NavigationWorld;

/// An agent that walks its object over the navigation mesh (a zombie). It joins the
/// NavigationWorld's crowd when enabled, on the mesh polygon nearest to its object, and leaves
/// it when disabled. The crowd moves it after the frame steps; with updatePosition the object
/// then follows it (and, with updateRotation, turns toward where it walks). Moving the object
/// from outside (a spawner placing a zombie) moves the agent along.
///
/// Calling SetDestination() every frame with a target that moves is cheap: a small move slides
/// the end of the current path instead of planning a new one.
class NavAgent : public Component {
    ZF_COMPONENT(NavAgent)
public:
    float speed = 3.5f;           ///< Top speed. [Unit: m/s] [Limit: >= 0]
    float acceleration = 8;       ///< [Unit: m/s^2] [Limit: >= 0]
    float angularSpeed = 120;     ///< Turn rate with updateRotation. [Unit: degrees/s]
    float stoppingDistance = 0;   ///< Arrives when the path left is this short. [Unit: m]
    float radius = 0.5f;          ///< [Unit: m] [Limit: > 0]
    float height = 2;             ///< [Unit: m] [Limit: > 0]
    bool obstacleAvoidance = true; ///< Steers around other agents (off: walks its path regardless).
    /// The object's position follows the agent. Without it the agent walks on its own and is
    /// put back at its object by every SetDestination() and Warp().
    bool updatePosition = true;
    bool updateRotation = true;   ///< The object turns toward its movement.
    /// Crowd steps between two full steerings (neighbours, avoidance, corners) of this agent; in
    /// the steps between, it goes on at its last velocity along its path without being steered,
    /// and other agents do not avoid it. 1 steers every step. Set every frame by whoever knows
    /// which agents matter (zombies far from the player and out of view). [Limit: 1..8]
    int steeringInterval = 1;

    void declareFields(FieldVisitor& f) override;
    void onEnable() override;
    void onDisable() override;

    /// Sends the agent to the reachable mesh point nearest to target. False when the agent is
    /// not on a mesh or no mesh point is near target (the current path is kept then).
    bool SetDestination(const Vec3& target);
    /// Clears the path; the agent stays where it is.
    void ResetPath();
    /// A stopped agent keeps its path but does not move.
    bool isStopped() const { return live_.stopped; }
    void setStopped(bool stopped);
    /// Sets speed and applies it to the crowd at once.
    void setSpeed(float metresPerSecond);
    /// Length of the path still to walk, from the agent through its corners to the end;
    /// 0 when it has arrived or has no path.
    float remainingDistance() const;
    /// A destination is set and is being walked to (false once arrived or reset).
    bool hasPath() const { return live_.mode == Mode::Moving; }
    /// The reachable end of the path (the mesh point chosen for the last destination).
    Vec3 destination() const { return live_.destination; }
    Vec3 velocity() const;
    /// Standing on the crowd's mesh (false before a mesh exists, or with the crowd full).
    bool isOnNavMesh() const { return live_.crowdIndex >= 0; }
    /// Puts the agent at the mesh point nearest to position, keeping its destination. False
    /// when no mesh point is near.
    bool Warp(const Vec3& position);

    /// The crowd parameters of these fields (also for bare-crowd comparisons).
    void fillCrowdParams(dtCrowdAgentParams& params) const;

private:
    friend class NavigationWorld;
    enum class Mode : uint8_t { Idle, Moving, Arrived };
    /// The agent's hold on the crowd. Never copied: a copy of a template starts unattached.
    struct Live {
        Live() = default;
        Live(const Live&) {}
        Live& operator=(const Live&) { return *this; }

        NavigationWorld* nav = nullptr;
        int slot = -1;         // index in the NavigationWorld's agent list
        int crowdIndex = -1;   // index in the crowd, -1 while not on a mesh
        bool reportedFull = false;
        Mode mode = Mode::Idle;
        bool stopped = false;
        Vec3 requested{0};     // the last target asked for
        Vec3 destination{0};   // its reachable mesh point
        // Crowd parameters last applied, to notice edits of the public fields.
        float appliedSpeed = -1, appliedAcceleration = -1, appliedRadius = -1, appliedHeight = -1;
        bool appliedAvoidance = true;
        // What this agent last wrote to its transform, to notice moves from outside.
        uint64_t writtenVersion = 0;
        Vec3 writtenPosition{0};
        // Closest the agent came to the end of its path, and for how long it has not come closer.
        float closestToEnd = 1e30f;
        float stalledFor = 0;
        // remainingDistance() is computed once per crowd step and path change.
        mutable float remaining = 0;
        mutable int64_t remainingStep = -1;
        int64_t pathChange = 0;
        mutable int64_t remainingChange = -1;
    };

    void place();                  // joins the crowd at the object's position
    void unplace();                // leaves the crowd (mesh gone or agent disabled)
    void beforeCrowdStep();        // applies field edits and moves from outside
    void afterCrowdStep(float dt); // arrival, the object's position and rotation
    /// Sits out the crowd's step (its turn to be steered has not come): true when it left it.
    bool restFromCrowdStep(int64_t step, float dt);
    void coast(float dt);          // after the crowd's step it sat out: on along its velocity
    void applyParams();
    void rememberApplied();
    bool requestTarget(const Vec3& target, dtPolyRef ref, const Vec3& onMesh);
    bool slideTarget(const Vec3& onMesh);
    bool relocate(const Vec3& position); // puts the crowd agent there, keeping its destination
    void halt();
    /// The object was moved by something else (a spawner, a script) since the agent wrote it.
    bool movedFromOutside();
    void pathChanged();
    bool stalled(float distanceToEnd, float dt);
    void writeTransform(float dt);
    float corridorDistance() const;

    Live live_;
};

} // namespace zf
