#pragma once
#include <cstdint>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BulletObjects.h"
#include "platform/physics/PhysicsWorld.h"

namespace zf {

class Collider;

/// Keeps the nearest collider a ray meets that the query reports. Defined here in full so that
/// the ray walk, which calls it for every object it reaches, calls it directly.
class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const PhysicsWorld& physics, int32_t mask, QueryTriggers triggers)
        : physics_(physics), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryMayReport(physics_, proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::colliderOf(r.m_collisionObject, child, nullptr);
        if (!physics_.acceptsForQuery(c, mask_, triggers_) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

private:
    const PhysicsWorld& physics_;
    int32_t mask_;
    QueryTriggers triggers_;
};

} // namespace zf
