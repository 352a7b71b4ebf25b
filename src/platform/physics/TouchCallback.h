#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/PhysicsWorld.h"

namespace zf {

class Collider;

/// Collects the colliders touching a probe object (sphere overlaps and trigger volumes).
class TouchCallback final : public btCollisionWorld::ContactResultCallback {
public:
    TouchCallback(const PhysicsWorld& physics, const btCollisionObject& probe, int32_t mask, QueryTriggers triggers)
        : physics_(physics), probe_(probe), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override;
    /// Counts a collider as touching (once), as a contact with it would.
    void report(Collider* c);
    std::vector<Collider*> found;

private:
    const PhysicsWorld& physics_;
    const btCollisionObject& probe_;
    int32_t mask_;
    QueryTriggers triggers_;
    std::unordered_set<Collider*> seen_;
};

} // namespace zf
