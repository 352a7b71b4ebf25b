#include "platform/physics/LayerPairFilter.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BulletObjects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace zf {
namespace {

int layerOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == kColliderObject) return static_cast<const Collider*>(o->getUserPointer())->layer();
    if (o->getUserIndex() == kBodyObject)
        return static_cast<const Rigidbody*>(o->getUserPointer())->gameObject().layer;
    return 0;
}

/// The body a Bullet object moves with, if any.
const Rigidbody* bodyOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<const Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject)
        return static_cast<const Collider*>(o->getUserPointer())->attachedRigidbody();
    return nullptr;
}

} // namespace

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // At least one dynamic body, told by the groups without a look at the objects (most
    // candidates in a crowd are zombie and zombie).
    if (p0->m_collisionFilterGroup != kBoxLags && p1->m_collisionFilterGroup != kBoxLags) return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a || !b || a->getUserIndex() == 0 || b->getUserIndex() == 0) return false;
    if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    const Rigidbody* ba = bodyOfObject(a);
    if (ba && ba == bodyOfObject(b)) return false;
    return physics_.layersCollide(layerOfObject(a), layerOfObject(b));
}

} // namespace zf
