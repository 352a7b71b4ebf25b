/*
 * Filters the hits of a Bullet convex sweep down to the nearest collider the query accepts.
 */
#include "platform/physics/SweepCallback.h"

#include "platform/physics/BulletObjects.h"

namespace zf {

bool SweepCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return queryMayReport(physics_, proxy, mask_, triggers_);
}

btScalar SweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) {
    // Without shape info there is no child, which -1 stands for.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::colliderOf(r.m_hitCollisionObject, child, nullptr);
    if (!physics_.acceptsForQuery(c, mask_, triggers_) || r.m_hitFraction > m_closestHitFraction)
        return m_closestHitFraction;
    // Lowering the fraction makes later, farther hits fail the test above; one at an equal
    // fraction still replaces this hit.
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    point = r.m_hitPointLocal; // world space for sweeps
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
}

} // namespace zf
