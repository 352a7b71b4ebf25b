// Ray casts, sphere casts and sphere overlaps, and what they report.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BroadphaseRayWalk.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletObjects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayCallback.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SweepCallback.h"
#include "platform/physics/TouchCallback.h"

namespace zf {
namespace {

// Longest ray Bullet is asked for; an "infinite" ray stops here.
constexpr float kLongestRay = 100000.0f;

} // namespace

// The user index says what the user pointer holds: a Collider for a standalone object, a Rigidbody
// for a body. Within a body, the pointer that syncCollider put on the leaf shape wins, and the
// child index is used only without one. Callers must expect null.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex, const btCollisionShape* leaf) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    if (leaf && leaf->getUserPointer()) return static_cast<Collider*>(leaf->getUserPointer());
    const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
    // updateCollisions passes no leaf, so its contacts are resolved by this index alone; -1 or an
    // index past the last child gives null.
    if (childIndex < 0 || childIndex >= b->compound_->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(b->compound_->getChildShape(childIndex)->getUserPointer());
}

bool PhysicsWorld::acceptsForQuery(const Collider* c, int32_t layerMask, QueryTriggers triggers) const {
    if (!c || c->physics_ != this) return false;
    if (c->isTrigger && triggers == QueryTriggers::Ignore) return false;
    const int layer = c->layer();
    // The layer is checked before it becomes a shift count, since a count below 0 or above 31 is
    // undefined. A mask of 5 accepts layers 0 and 2; for layer 1, 5 >> 1 is 2, whose lowest bit is
    // 0.
    return validLayer(layer) && ((static_cast<uint32_t>(layerMask) >> layer) & 1u);
}

void PhysicsWorld::fillHit(RaycastHit& hit, Collider* c, const Vec3& point, const Vec3& normal, float distance) {
    hit.collider = c;
    hit.rigidbody = c->nearestBody_; // as looked up at the last sync, without a hierarchy walk
    hit.point = point;
    const float len = glm::length(normal);
    // A normal too short to have a direction is reported as zero instead of being divided into
    // huge or NaN values.
    hit.normal = len > 1e-6f ? normal / len : Vec3(0, 0, 0);
    hit.distance = distance;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int32_t layerMask, QueryTriggers triggers) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too; hit is left untouched whenever
    // the result is false.
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    syncIfDirty();
    const Vec3 dir = direction / len;
    // An infinite reach times a zero direction component would be NaN, so the cap comes before the
    // end point is computed.
    const float reach = std::min(maxDistance, kLongestRay);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayCallback cb(*this, layerMask, triggers);
    castRay(*broadphase_, from, to, cb, rayStack_);
    if (!cb.collider) return false;
    // The fraction is of the capped reach, not of maxDistance: on an infinite ray, 0.0002 means 20
    // units.
    const float distance = cb.m_closestHitFraction * reach;
    fillHit(hit, cb.collider, origin + dir * distance, toVec3(cb.normal), distance);
    return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, int32_t layerMask, QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0) || !(radius > 0)) return false;
    syncIfDirty();
    const Vec3 dir = direction / len;
    const float reach = std::min(maxDistance, kLongestRay);
    btSphereShape sphere(radius);
    btTransform from = toBt(origin, Quat(1, 0, 0, 0));
    btTransform to = toBt(origin + dir * reach, Quat(1, 0, 0, 0));
    SweepCallback cb(*this, layerMask, triggers);
    dynamics_->convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return false;
    // The distance is the sphere centre's travel, not the way to the contact point: radius 0.5
    // meeting a wall 10 ahead head-on gives about 9.5.
    fillHit(hit, cb.collider, toVec3(cb.point), toVec3(cb.normal), cb.m_closestHitFraction * reach);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, int32_t layerMask,
                                                   QueryTriggers triggers) {
    if (!(radius >= 0)) return {};
    syncIfDirty();
    // Radius 0 is allowed and tested as a tiny sphere.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(toBt(centre, Quat(1, 0, 0, 0)));
    TouchCallback cb(*this, probe, layerMask, triggers);
    dynamics_->contactTest(&probe, cb);
    // A member of a local is not moved implicitly on return; without std::move the list would be
    // copied.
    return std::move(cb.found);
}

} // namespace zf
