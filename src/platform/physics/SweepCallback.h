/*
 * Declares the result holder for one sweep. Afterwards a null collider means that no hit was
 * accepted, and point and normal are still zero. The world is held by reference, so it must
 * outlive the callback.
 */
#pragma once
#include <cstdint>

#include <btBulletCollisionCommon.h>

#include "platform/physics/PhysicsWorld.h"

namespace zf {

class Collider;

/// Keeps the first collider a swept shape meets that the query reports.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const PhysicsWorld& physics, int32_t mask, QueryTriggers triggers)
        : physics_(physics), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override;
    Collider* collider = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};

private:
    const PhysicsWorld& physics_;
    int32_t mask_;
    QueryTriggers triggers_;
};

} // namespace zf
