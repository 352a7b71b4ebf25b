/*
 * Turns Bullet's contact points for a probe into a list of colliders, each listed once.
 */
#include "platform/physics/TouchCallback.h"

#include "platform/physics/BulletObjects.h"

namespace zf {

bool TouchCallback::needsCollision(btBroadphaseProxy* proxy) const {
    if (proxy->m_clientObject == &probe_) return false;
    return queryMayReport(physics_, proxy, mask_, triggers_);
}

btScalar TouchCallback::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                        const btCollisionObjectWrapper* w1, int, int index1) {
    // Bullet may pass the probe on either side; the other side's object and child index name the
    // collider.
    const bool firstIsProbe = w0->getCollisionObject() == &probe_;
    const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
    const int index = firstIsProbe ? index1 : index0;
    // A positive distance is a gap, so near misses are dropped here.
    if (cp.getDistance() > kTouchDistance) return 0;
    report(PhysicsWorld::colliderOf(other->getCollisionObject(), index, other->getCollisionShape()));
    return 0;
}

void TouchCallback::report(Collider* c) {
    if (!physics_.acceptsForQuery(c, mask_, triggers_)) return;
    // The set rejects repeats, while found keeps the order of first contact.
    if (seen_.insert(c).second) found.push_back(c);
}

} // namespace zf
