// Trigger enter, stay and exit, and collision enter, after each step.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletObjects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TouchCallback.h"

namespace zf {
namespace {

enum class BoxMeeting { Inside, Apart, Unsure };

/// How a world box (lo, hi) lies against an oriented box of half extents half: wholly inside it,
/// farther than the touching distance beyond one of its faces, or neither.
BoxMeeting meetBox(const btVector3& half, const btTransform& pose, const btVector3& lo, const btVector3& hi) {
    const btMatrix3x3& axes = pose.getBasis();
    const btVector3 centre = ((lo + hi) * 0.5f - pose.getOrigin()) * axes; // in the box's own axes
    const btVector3 extent = (hi - lo) * 0.5f;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const btScalar reach = extent.dot(axes.getColumn(i).absolute());
        const btScalar offset = btFabs(centre[i]);
        if (offset - reach > half[i] + kTouchDistance) return BoxMeeting::Apart;
        if (offset + reach >= half[i]) inside = false;
    }
    return inside ? BoxMeeting::Inside : BoxMeeting::Unsure;
}

/// How a shape placed at `at` lies against the box: as its world box says, or inside when the
/// centre of a box, capsule or sphere is in it (a zombie standing in a volume pokes out of its floor).
BoxMeeting meetShape(const btVector3& half, const btTransform& pose, const btCollisionShape& shape, const btTransform& at) {
    btVector3 lo, hi;
    shape.getAabb(at, lo, hi);
    const BoxMeeting meeting = meetBox(half, pose, lo, hi);
    if (meeting != BoxMeeting::Unsure) return meeting;
    const int type = shape.getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return meeting;
    const btVector3 centre = pose.invXform(at.getOrigin());
    for (int i = 0; i < 3; ++i)
        if (!(btFabs(centre[i]) < half[i])) return BoxMeeting::Unsure;
    return BoxMeeting::Inside;
}

/// The objects a contact test of probe would look at, in the broadphase's order.
struct NearObjects final : btBroadphaseAabbCallback {
    NearObjects(const TouchCallback& f, const btCollisionObject& p, std::vector<btCollisionObject*>& o)
        : filter(f), probe(p), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o != &probe && filter.needsCollision(o->getBroadphaseHandle())) out.push_back(o);
        return true;
    }
    const TouchCallback& filter;
    const btCollisionObject& probe;
    std::vector<btCollisionObject*>& out;
};

} // namespace

void PhysicsWorld::findTouching(Collider& t, TouchCallback& touching) {
    btCollisionObject& probe = *t.object_;
    if (probe.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        dynamics_->contactTest(&probe, touching);
        return;
    }
    // Doorway and plank volumes hold crowds: most zombies near one are inside it or clear of it,
    // which their boxes and centres tell without the narrow phase (deep inside is its dearest case).
    const auto& box = *static_cast<const btBoxShape*>(probe.getCollisionShape());
    const btVector3 half = box.getHalfExtentsWithMargin();
    btVector3 lo, hi;
    box.getAabb(probe.getWorldTransform(), lo, hi);
    nearTrigger_.clear();
    NearObjects near(touching, probe, nearTrigger_);
    broadphase_->aabbTest(lo, hi, near);
    const btTransform& pose = probe.getWorldTransform();
    for (btCollisionObject* o : nearTrigger_) {
        const btCollisionShape& shape = *o->getCollisionShape();
        if (!shape.isCompound()) {
            const BoxMeeting meeting = meetShape(half, pose, shape, o->getWorldTransform());
            if (meeting == BoxMeeting::Inside) touching.report(colliderOf(o, -1, &shape));
            if (meeting == BoxMeeting::Unsure) dynamics_->contactPairTest(&probe, o, touching);
            continue;
        }
        btVector3 olo, ohi;
        shape.getAabb(o->getWorldTransform(), olo, ohi);
        if (meetBox(half, pose, olo, ohi) == BoxMeeting::Apart) continue;
        // A body's parts one by one; if any is in doubt, the narrow phase decides for the whole body,
        // so that its parts are still reported in the contact test's order.
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        const int parts = compound.getNumChildShapes();
        std::array<BoxMeeting, 8> meetings{};
        bool decided = !compound.getDynamicAabbTree() && parts <= static_cast<int>(meetings.size());
        for (int i = 0; decided && i < parts; ++i) {
            meetings[static_cast<size_t>(i)] = meetShape(half, pose, *compound.getChildShape(i),
                                                          o->getWorldTransform() * compound.getChildTransform(i));
            decided = meetings[static_cast<size_t>(i)] != BoxMeeting::Unsure;
        }
        if (!decided) {
            dynamics_->contactPairTest(&probe, o, touching);
            continue;
        }
        for (int i = 0; i < parts; ++i)
            if (meetings[static_cast<size_t>(i)] == BoxMeeting::Inside)
                touching.report(colliderOf(o, i, compound.getChildShape(i)));
    }
}

bool PhysicsWorld::canTrigger(const Collider& c) const {
    if (c.isMovedByCode()) return true;
    const Rigidbody* b = c.attachedRigidbody();
    return b && b->physics_ == this;
}

void PhysicsWorld::deliver(Collider& receiver, const std::function<void(Component&)>& call) {
    GameObject& own = receiver.gameObject();
    const Rigidbody* body = receiver.attachedRigidbody();
    GameObject* bodyObject = body && &body->gameObject() != &own ? &body->gameObject() : nullptr;
    for (GameObject* o : {&own, bodyObject}) {
        if (!o) continue;
        for (size_t i = 0; i < o->components().size(); ++i) call(*o->components()[i]);
    }
}

void PhysicsWorld::updateTriggers() {
    // Pairs are kept with the trigger first, so its object hears of the meeting first.
    auto unordered = [](const ColliderPair& p) { return p.first < p.second ? p : ColliderPair(p.second, p.first); };
    auto leaving = [](const Collider& c) { return c.gameObject().destroyRequested(); };
    std::vector<ColliderPair> now;
    std::unordered_set<ColliderPair, PairHash> nowSet;
    for (size_t i = 0; i < triggers_.size(); ++i) {
        Collider& t = *triggers_[i];
        if (!t.isTrigger || !t.objectInWorld_ || leaving(t)) continue;
        TouchCallback touching(*this, *t.object_, AllLayers, QueryTriggers::Collide);
        findTouching(t, touching);
        for (Collider* other : touching.found) {
            if (other == &t || leaving(*other) || !layersCollide(t.layer(), other->layer())) continue;
            if (!canTrigger(t) && !canTrigger(*other)) continue;
            const Rigidbody* tb = t.attachedRigidbody();
            if (tb && tb == other->attachedRigidbody()) continue;
            const ColliderPair pair(&t, other);
            if (nowSet.insert(unordered(pair)).second) now.push_back(pair);
        }
    }
    std::unordered_set<ColliderPair, PairHash> before;
    for (const ColliderPair& p : triggerPairs_) before.insert(unordered(p));
    std::vector<ColliderPair> left;
    for (const ColliderPair& p : triggerPairs_)
        if (!nowSet.count(unordered(p))) left.push_back(p);
    triggerPairs_ = now;

    // Callbacks may switch colliders off; those leave the pair list at once and are skipped here.
    auto stillPaired = [this](const ColliderPair& p) {
        return std::find(triggerPairs_.begin(), triggerPairs_.end(), p) != triggerPairs_.end();
    };
    for (const ColliderPair& p : now) {
        if (!stillPaired(p)) continue;
        if (before.count(unordered(p))) {
            deliver(*p.first, [&](Component& c) { c.onTriggerStay(*p.second); });
            if (stillPaired(p)) deliver(*p.second, [&](Component& c) { c.onTriggerStay(*p.first); });
        } else {
            deliver(*p.first, [&](Component& c) { c.onTriggerEnter(*p.second); });
            if (stillPaired(p)) deliver(*p.second, [&](Component& c) { c.onTriggerEnter(*p.first); });
        }
    }
    // Pairs that ended are no longer listed, so a side switched off meanwhile has not had this exit;
    // both sides still exist, as removals only take effect at the end of the frame.
    for (const ColliderPair& p : left) {
        deliver(*p.first, [&](Component& c) { c.onTriggerExit(*p.second); });
        deliver(*p.second, [&](Component& c) { c.onTriggerExit(*p.first); });
    }
}

void PhysicsWorld::fireTriggerExitsOf(Collider& gone) {
    std::vector<ColliderPair> ending;
    for (const ColliderPair& p : triggerPairs_)
        if (p.first == &gone || p.second == &gone) ending.push_back(p);
    if (ending.empty()) return;
    triggerPairs_.erase(std::remove_if(triggerPairs_.begin(), triggerPairs_.end(),
                                       [&](const ColliderPair& p) { return p.first == &gone || p.second == &gone; }),
                        triggerPairs_.end());
    for (const ColliderPair& p : ending) {
        deliver(*p.first, [&](Component& c) { c.onTriggerExit(*p.second); });
        deliver(*p.second, [&](Component& c) { c.onTriggerExit(*p.first); });
    }
}

void PhysicsWorld::updateCollisions() {
    struct Meeting {
        ColliderPair pair;
        Collision forFirst, forSecond;
    };
    std::vector<Meeting> meetings;
    std::unordered_set<ColliderPair, PairHash> now;
    std::unordered_map<ColliderPair, size_t, PairHash> meetingIndex;
    auto velocityOf = [](const Rigidbody* b) {
        return b && b->inWorld_ && !b->isKinematic ? b->velocityBeforeStep_ : Vec3(0, 0, 0);
    };
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* a = colliderOf(m->getBody0(), pt.m_index0, nullptr);
            Collider* b = colliderOf(m->getBody1(), pt.m_index1, nullptr);
            if (!a || !b || a == b || a->physics_ != this || b->physics_ != this || a->isTrigger || b->isTrigger)
                continue;
            if (a->gameObject().destroyRequested() || b->gameObject().destroyRequested()) continue;
            const bool swap = b < a;
            const ColliderPair key = swap ? ColliderPair(b, a) : ColliderPair(a, b);
            now.insert(key);
            if (collisionPairs_.count(key)) continue; // met before this step
            // Bullet's normal points from body 1 toward body 0.
            const Vec3 p = toVec3((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            const Vec3 nB = toVec3(pt.m_normalWorldOnB);
            const Vec3 towardFirst = swap ? -nB : nB;
            auto [found, added] = meetingIndex.emplace(key, meetings.size());
            if (added) {
                Rigidbody* rbFirst = key.first->attachedRigidbody();
                Rigidbody* rbSecond = key.second->attachedRigidbody();
                if (rbFirst && rbFirst->physics_ != this) rbFirst = nullptr;
                if (rbSecond && rbSecond->physics_ != this) rbSecond = nullptr;
                Meeting mt;
                mt.pair = key;
                mt.forFirst.collider = key.second;
                mt.forFirst.rigidbody = rbSecond;
                mt.forFirst.relativeVelocity = velocityOf(rbFirst) - velocityOf(rbSecond);
                mt.forSecond.collider = key.first;
                mt.forSecond.rigidbody = rbFirst;
                mt.forSecond.relativeVelocity = -mt.forFirst.relativeVelocity;
                meetings.push_back(std::move(mt));
            }
            Meeting& mt = meetings[found->second];
            mt.forFirst.contacts.push_back({p, towardFirst});
            mt.forSecond.contacts.push_back({p, -towardFirst});
        }
    }
    collisionPairs_ = std::move(now);
    for (Meeting& mt : meetings) {
        if (!collisionPairs_.count(mt.pair)) continue; // one side switched off by an earlier callback
        deliver(*mt.pair.first, [&](Component& c) { c.onCollisionEnter(mt.forFirst); });
        if (collisionPairs_.count(mt.pair)) deliver(*mt.pair.second, [&](Component& c) { c.onCollisionEnter(mt.forSecond); });
    }
}

} // namespace zf
