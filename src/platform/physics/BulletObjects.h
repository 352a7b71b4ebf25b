#pragma once
// How the physics world marks the Bullet objects it makes, and how its parts read them.
#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace zf {

// What a Bullet object's user index says its user pointer holds (0: neither, a query's probe).
inline constexpr int kColliderObject = 1; // a Collider with an object of its own
inline constexpr int kBodyObject = 2;     // a Rigidbody's body

// Broadphase groups, which tell two kinds of object apart (Bullet's masks filter nothing: every
// query and pair filter here is our own): dynamic bodies, which Bullet moves and whose box lags
// their pose by a step between steps, and everything else, fixed or moved by code, whose box is
// brought up to date with each move. A body changes group only by leaving and re-entering the world.
inline constexpr int kBoxLags = btBroadphaseProxy::DefaultFilter;
inline constexpr int kBoxCurrent = btBroadphaseProxy::StaticFilter;

// Contacts closer than this count as touching.
inline constexpr float kTouchDistance = 0.005f;

inline bool validLayer(int layer) { return layer >= 0 && layer < 32; }

/// Early rejection of whole objects that a query cannot report (fixed colliders only: a body's
/// colliders are checked one by one).
inline bool queryMayReport(const PhysicsWorld& physics, const btBroadphaseProxy* proxy, int32_t mask,
                           QueryTriggers triggers) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || o->getUserIndex() == 0) return false;
    if (o->getUserIndex() == kColliderObject)
        return physics.acceptsForQuery(static_cast<const Collider*>(o->getUserPointer()), mask, triggers);
    return true;
}

} // namespace zf
