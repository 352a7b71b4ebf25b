#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletObjectKinds.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeRay.h"
#include "platform/physics/SpinLimitedDynamicsWorld.h"

namespace zf {
namespace {

// Longest ray Bullet is asked for; an "infinite" ray stops here.
constexpr float kLongestRay = 100000.0f;
// Bodies with more colliders than this get a bounding tree over them.
constexpr size_t kCompoundTreeChildren = 8;
// Room around boxes for the hits Bullet's casts report up to a centimetre ahead of the surface.
constexpr float kCastSlack = 0.05f;
// Broadphase groups, which tell two kinds of object apart (Bullet's masks filter nothing: every
// query and pair filter here is our own): dynamic bodies, which Bullet moves and whose box lags
// their pose by a step between steps, and everything else, fixed or moved by code, whose box is
// brought up to date with each move. A body changes group only by leaving and re-entering the world.
constexpr int kBoxLags = btBroadphaseProxy::DefaultFilter;
constexpr int kBoxCurrent = btBroadphaseProxy::StaticFilter;
// Contacts closer than this count as touching.
constexpr float kTouchDistance = 0.005f;

bool validLayer(int layer) { return layer >= 0 && layer < 32; }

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

/// Which pairs the simulation looks at: layers that collide, at least one dynamic body, never
/// trigger volumes (they are tested on their own after each step), never two colliders of one body.
class LayerPairFilter final : public btOverlapFilterCallback {
public:
    explicit LayerPairFilter(const PhysicsWorld& physics) : physics_(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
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

private:
    const PhysicsWorld& physics_;
};

/// Early rejection of whole objects that a query cannot report (fixed colliders only: a body's
/// colliders are checked one by one).
bool queryMayReport(const PhysicsWorld& physics, const btBroadphaseProxy* proxy, int32_t mask, QueryTriggers triggers) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o || o->getUserIndex() == 0) return false;
    if (o->getUserIndex() == kColliderObject)
        return physics.acceptsForQuery(static_cast<const Collider*>(o->getUserPointer()), mask, triggers);
    return true;
}

/// A segment from `from` along `d`, set up for Bullet's slab test against boxes.
struct SegmentSlabs {
    SegmentSlabs(const btVector3& start, const btVector3& d) : from(start) {
        for (int i = 0; i < 3; ++i) {
            inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            signs[i] = inverse[i] < 0;
        }
    }
    /// Where the segment enters the box, as a fraction of it (0 from inside), if before `limit`.
    /// Bullet's slab test (btRayAabb2), reading the corners where they lie instead of copying them.
    bool enters(const btVector3& lo, const btVector3& hi, btScalar limit, btScalar& entry) const {
        const btVector3* bounds[2] = {&lo, &hi};
        btScalar tmin = (bounds[signs[0]]->x() - from.x()) * inverse.x();
        btScalar tmax = (bounds[1 - signs[0]]->x() - from.x()) * inverse.x();
        const btScalar tymin = (bounds[signs[1]]->y() - from.y()) * inverse.y();
        const btScalar tymax = (bounds[1 - signs[1]]->y() - from.y()) * inverse.y();
        if (tmin > tymax || tymin > tmax) return false;
        if (tymin > tmin) tmin = tymin;
        if (tymax < tmax) tmax = tymax;
        const btScalar tzmin = (bounds[signs[2]]->z() - from.z()) * inverse.z();
        const btScalar tzmax = (bounds[1 - signs[2]]->z() - from.z()) * inverse.z();
        if (tmin > tzmax || tzmin > tmax) return false;
        if (tzmin > tmin) tmin = tzmin;
        if (tzmax < tmax) tmax = tzmax;
        if (!(tmin < limit && tmax > 0)) return false;
        entry = std::max<btScalar>(tmin, 0);
        return true;
    }
    btVector3 from, inverse;
    unsigned int signs[3];
};

/// Where a segment first enters an object's box (the box of its shape in the object's own axes,
/// grown by pad), as a fraction of the segment; false if it misses. A shape lies inside that box,
/// so nothing on it is met before the entry.
bool segmentEntry(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar pad,
                  btScalar& entry) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape) return false;
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btTransform& t = o.getWorldTransform();
    const btVector3 a = t.invXform(from);
    const btVector3 grow(pad, pad, pad);
    return SegmentSlabs(a, t.invXform(to) - a).enters(lo - grow, hi + grow, 1, entry);
}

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

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const PhysicsWorld& physics, int32_t mask, QueryTriggers triggers)
        : physics_(physics), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryMayReport(physics_, proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::colliderOf(r.m_hitCollisionObject, child, nullptr);
        if (!physics_.acceptsForQuery(c, mask_, triggers_) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal; // world space for sweeps
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    Collider* collider = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};

private:
    const PhysicsWorld& physics_;
    int32_t mask_;
    QueryTriggers triggers_;
};

/// Collects the colliders touching a probe object (sphere overlaps and trigger volumes).
class TouchCallback final : public btCollisionWorld::ContactResultCallback {
public:
    TouchCallback(const PhysicsWorld& physics, const btCollisionObject& probe, int32_t mask, QueryTriggers triggers)
        : physics_(physics), probe_(probe), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == &probe_) return false;
        return queryMayReport(physics_, proxy, mask_, triggers_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const bool firstIsProbe = w0->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        const int index = firstIsProbe ? index1 : index0;
        if (cp.getDistance() > kTouchDistance) return 0;
        Collider* c = PhysicsWorld::colliderOf(other->getCollisionObject(), index, other->getCollisionShape());
        if (!physics_.acceptsForQuery(c, mask_, triggers_)) return 0;
        if (seen_.insert(c).second) found.push_back(c);
        return 0;
    }
    std::vector<Collider*> found;

private:
    const PhysicsWorld& physics_;
    const btCollisionObject& probe_;
    int32_t mask_;
    QueryTriggers triggers_;
    std::unordered_set<Collider*> seen_;
};

/// As Bullet's rayTest, but its walk through the broadphase trees goes nearer box first and skips
/// every box the ray enters beyond the nearest hit so far: a ray through a crowd tests the few
/// bodies in front, not all of them. Capsules, spheres and boxes are met exactly, in closed form;
/// other shapes through Bullet.
void castRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb, std::vector<PhysicsWorld::RayStackEntry>& stack) {
    const btVector3 d = to - from;
    // Room for Bullet's casts, which report a hit just ahead of the surface, and more on long rays,
    // whose fractions are coarser: as a fraction of the ray, so that boxes compare with hits.
    const btScalar pad = kCastSlack + d.length() * 1e-6f;
    const btScalar padFraction = pad / std::max<btScalar>(d.length(), 1e-6f);
    const SegmentSlabs segment(from, d);
    // Boxes entered later than this hold nothing nearer than the nearest hit so far.
    auto limit = [&] { return cb.m_closestHitFraction + padFraction; };
    // The walk waits on memory, not arithmetic: what a reached box leads to is fetched ahead.
    // An object whose own box is current is met by that box, tighter than the tree's grown one.
    auto reached = [&](const btDbvtNode* n, btScalar& entry) {
        if (!n) return false;
        if (n->isinternal()) {
            if (!segment.enters(n->volume.Mins(), n->volume.Maxs(), limit(), entry)) return false;
            __builtin_prefetch(n->childs[0]);
            __builtin_prefetch(n->childs[1]);
            return true;
        }
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        const bool current = proxy->m_collisionFilterGroup == kBoxCurrent;
        if (!segment.enters(current ? proxy->m_aabbMin : n->volume.Mins(), current ? proxy->m_aabbMax : n->volume.Maxs(),
                            limit(), entry))
            return false;
        __builtin_prefetch(proxy->m_clientObject);
        return true;
    };
    // Of two boxes the ray reaches, the nearer is walked at once and the farther kept for later
    // (on a tie the second first); returns the one to walk next, or null.
    auto nearerOf = [&](const btDbvtNode* a, const btDbvtNode* b) -> const btDbvtNode* {
        btScalar ea = 0, eb = 0;
        const bool hitA = reached(a, ea), hitB = reached(b, eb);
        if (hitA && hitB) {
            if (ea < eb) {
                stack.push_back({b, eb});
                return a;
            }
            stack.push_back({a, ea});
            return b;
        }
        return hitA ? a : hitB ? b : nullptr;
    };
    // The next kept box that is not beyond the nearest hit found meanwhile.
    auto nextKept = [&]() -> const btDbvtNode* {
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back().node;
            const btScalar entry = stack.back().entry;
            stack.pop_back();
            if (entry < limit()) return node;
        }
        return nullptr;
    };
    btTransform fromFrame(btMatrix3x3::getIdentity(), from), toFrame(btMatrix3x3::getIdentity(), to);
    stack.clear();
    // Down the nearer side until a leaf or a dead end, then on from the nearest box kept.
    for (const btDbvtNode* node = nearerOf(broadphase.m_sets[0].m_root, broadphase.m_sets[1].m_root);
         node || (node = nextKept());) {
        if (node->isinternal()) {
            node = nearerOf(node->childs[0], node->childs[1]);
            continue;
        }
        auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
        node = nullptr;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(proxy)) continue;
        btScalar fraction;
        btVector3 normal;
        int child;
        switch (simpleShapeRay(*o, from, to, fraction, normal, child)) {
        case ShapeRayAnswer::Miss:
            break;
        case ShapeRayAnswer::Hit:
            if (fraction < cb.m_closestHitFraction) {
                btCollisionWorld::LocalShapeInfo part{-1, child};
                btCollisionWorld::LocalRayResult r(o, child >= 0 ? &part : nullptr, normal, fraction);
                cb.addSingleResult(r, true);
            }
            break;
        case ShapeRayAnswer::NotSimple: {
            btScalar boxEntry;
            if (segmentEntry(*o, from, to, pad, boxEntry) && boxEntry < cb.m_closestHitFraction)
                btCollisionWorld::rayTestSingle(fromFrame, toFrame, const_cast<btCollisionObject*>(o),
                                                o->getCollisionShape(), o->getWorldTransform(), cb);
            break;
        }
        }
    }
}

btTransform frameOf(const Collider& c) {
    Vec3 p;
    Quat q;
    c.worldFrame(p, q);
    return toBt(p, q);
}

btTransform poseOf(const GameObject& o) { return toBt(o.transform().position(), o.transform().rotation()); }

bool sameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < 1e-6f;
}

// Bit for bit, so that a NaN value counts as unchanged instead of being rebuilt every step.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void prefetchVersion(const GameObject& o) {
    // The chain and its stamps open the transform.
    __builtin_prefetch(&o.transform());
}

/// What placing a body in Bullet writes: its pose, its flags and activation, its revision count.
void prefetchForMove(const btRigidBody& body) {
    const char* p = reinterpret_cast<const char*>(&body);
    for (size_t offset : {size_t(0), size_t(64), size_t(128), size_t(192), size_t(320)})
        if (offset < sizeof(btRigidBody)) __builtin_prefetch(p + offset, 1);
}

void prefetchForWrite(const void* p, size_t size) {
    __builtin_prefetch(p, 1);
    __builtin_prefetch(static_cast<const char*>(p) + size - 1, 1);
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

} // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    layerMasks_.fill(0xffffffffu);
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<SpinLimitedDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                           configuration_.get());
    pairFilter_ = std::make_unique<LayerPairFilter>(*this);
    dynamics_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    dynamics_->setGravity(toBt(gravity_));
    // Fixed geometry refreshes its bounds when it moves; Bullet need not redo all of them each step.
    dynamics_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The World removes every object before its systems; whatever is left only loses its link.
    closeHoles();
    for (Joint* j : joints_) {
        dropConstraint(*j);
        j->physics_ = nullptr;
    }
    for (Collider* c : colliders_) {
        removeStandalone(*c);
        c->physics_ = nullptr;
        c->body_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_) dynamics_->removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        b->parked_ = false;
        b->members_.clear();
        b->physics_ = nullptr;
    }
    dynamics_.reset();
}

float PhysicsWorld::stepTime() const { return world_.clock().fixedDeltaTime(); }

// ---- Settings ------------------------------------------------------------------------------

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    dynamics_->setGravity(toBt(g));
    closeHoles();
    for (Rigidbody* b : bodies_) {
        if (!b->useGravity) b->body_->setGravity(btVector3(0, 0, 0));
        b->body_->activate();
    }
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (!validLayer(a) || !validLayer(b)) {
        Log::error("physics layer collision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    if (collide) {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    } else {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    }
    refilterPairs();
}

void PhysicsWorld::resetLayerCollisions() {
    layerMasks_.fill(0xffffffffu);
    refilterPairs();
}

void PhysicsWorld::refilterPairs() {
    // Pairs already found were let through under the old matrix; let the broadphase find them again.
    // Every pair has a dynamic body in it, so going through the bodies is enough.
    btOverlappingPairCache* cache = dynamics_->getPairCache();
    closeHoles();
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        cache->removeOverlappingPairsContainingProxy(b->body_->getBroadphaseHandle(), dispatcher_.get());
        b->body_->activate();
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (!validLayer(a) || !validLayer(b)) return false;
    return (layerMasks_[a] >> b) & 1u;
}

// ---- Membership ----------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.shapeTried_ = false;
    c.seenVersion_ = ~uint64_t(0);
    c.physicsSlot_ = colliders_.size();
    colliders_.push_back(&c);
    dirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.physics_ != this) return;
    fireTriggerExitsOf(c);
    for (auto it = collisionPairs_.begin(); it != collisionPairs_.end();)
        it = (it->first == &c || it->second == &c) ? collisionPairs_.erase(it) : std::next(it);
    removeStandalone(c);
    if (Rigidbody* b = c.body_) {
        auto& m = b->members_;
        m.erase(std::remove(m.begin(), m.end(), &c), m.end());
        c.body_ = nullptr;
        rebuildBody(*b); // the compound must not keep the shape this collider owns
    }
    colliders_[c.physicsSlot_] = nullptr;
    ++holes_;
    c.physics_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    if (b.physics_) return;
    b.physics_ = this;
    b.compoundDirty_ = true;
    b.syncedVersion_ = ~uint64_t(0);
    b.physicsSlot_ = bodies_.size();
    bodies_.push_back(&b);
    ++bodyEpoch_;
    ++stateEpoch_;
    rebuildBody(b); // forces and velocities given on creation act from the first step
    dirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (b.physics_ != this) return;
    while (!b.builtJoints_.empty()) dropConstraint(*b.builtJoints_.back());
    if (b.parked_) writeParkedPose(b);
    if (b.inWorld_ || b.parked_) wakeBodiesNear(*b.body_);
    if (b.inWorld_) {
        dynamics_->removeRigidBody(b.body_.get());
        b.inWorld_ = false;
    }
    b.parked_ = false;
    for (Collider* c : b.members_) c->body_ = nullptr;
    b.members_.clear();
    b.compound_ = std::make_unique<btCompoundShape>();
    b.body_->setCollisionShape(b.compound_.get());
    bodies_[b.physicsSlot_] = nullptr;
    ++holes_;
    ++bodyEpoch_;
    ++stateEpoch_;
    b.physics_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::addJoint(Joint& j) {
    if (j.physics_) return;
    j.physics_ = this;
    j.syncedEpoch_ = 0;
    j.physicsSlot_ = joints_.size();
    joints_.push_back(&j);
    dirty_ = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (j.physics_ != this) return;
    dropConstraint(j);
    joints_[j.physicsSlot_] = nullptr;
    ++holes_;
    j.physics_ = nullptr;
}

// ---- Keeping Bullet in step with the objects -------------------------------------------------

void PhysicsWorld::syncTransforms() { sync(); }

void PhysicsWorld::closeHoles() {
    if (holes_ == 0) return;
    auto close = [](auto& list) {
        size_t kept = 0;
        for (auto* entry : list) {
            if (!entry) continue;
            entry->physicsSlot_ = kept;
            list[kept++] = entry;
        }
        list.resize(kept);
    };
    close(colliders_);
    close(bodies_);
    close(joints_);
    holes_ = 0;
}

void PhysicsWorld::sync() {
    dirty_ = false;
    closeHoles();
    // Colliders, bodies and joints are scattered in memory and most need little work: fetch ahead.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        if (i + 8 < colliders_.size()) __builtin_prefetch(&colliders_[i + 8]->seenVersion_);
        if (i + 4 < colliders_.size()) prefetchVersion(colliders_[i + 4]->gameObject());
        syncCollider(*colliders_[i]);
    }
    bulletBodies_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        const size_t n = bodies_.size();
        if (i + 8 < n) {
            // All a parked body's step reads: its settings, then its poses.
            const Rigidbody* ahead = bodies_[i + 8];
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->syncedVersion_);
            __builtin_prefetch(&ahead->parkedMoveStep_);
        }
        if (i + 4 < n) {
            const Rigidbody* near = bodies_[i + 4];
            const GameObject& o = near->gameObject();
            __builtin_prefetch(&o.layer);
            prefetchVersion(o);
            if (!near->parked_) prefetchForMove(*near->body_);
            else prefetchForWrite(&near->parkedBefore(), sizeof(Rigidbody::Pose)); // the slot a move writes
        }
        syncBody(*bodies_[i]);
        if (!bodies_[i]->parked_) bulletBodies_.push_back(bodies_[i]);
    }
    listedEpoch_ = stateEpoch_;
    for (size_t i = 0; i < joints_.size(); ++i) {
        // Most joints take a few cycles: fetch far enough ahead to cover a trip to memory.
        if (i + 32 < joints_.size()) {
            __builtin_prefetch(&joints_[i + 32]->syncedEpoch_);
            __builtin_prefetch(&joints_[i + 32]->connectedBody);
        }
        // Nothing a joint depends on changed since it was last looked at: the common case, inline.
        const Joint& j = *joints_[i];
        if (j.syncedEpoch_ == stateEpoch_ && j.connectedBody == j.syncedConnected_) continue;
        syncJoint(*joints_[i]);
    }
}

void PhysicsWorld::syncCollider(Collider& c) {
    const uint64_t version = c.transform().version();
    const bool moved = version != c.seenVersion_;
    const int layer = c.layer();
    const Collider::ShapeKey key = c.shapeKey();
    bool shapeChanged = false;
    if (!c.shapeTried_ || !sameBits(key, c.builtKey_) || moved) {
        const Vec3 scale = glm::abs(c.transform().lossyScale());
        if (!c.shapeTried_ || !sameBits(key, c.builtKey_) || !sameBits(scale, c.builtScale_)) {
            std::string problem;
            std::unique_ptr<btCollisionShape> shape = c.buildShape(scale, problem);
            if (!shape)
                Log::error(std::string(c.typeName()) + " on \"" + c.gameObject().path() + "\": " + problem +
                           "; it is left out of the physics world");
            else
                shape->setUserPointer(&c);
            // A body's compound may still point at the old shape: take it out before it goes.
            if (c.body_) {
                Rigidbody* b = c.body_;
                auto& m = b->members_;
                m.erase(std::remove(m.begin(), m.end(), &c), m.end());
                c.body_ = nullptr;
                rebuildBody(*b);
            }
            removeStandalone(c);
            c.shape_ = std::move(shape);
            c.builtKey_ = key;
            c.builtScale_ = scale;
            c.shapeTried_ = true;
            shapeChanged = true;
        }
    }
    c.seenVersion_ = version;

    // The body search walks the hierarchy; redo it only when the hierarchy or the bodies changed.
    // A body on the collider's own object is found first whatever the hierarchy, so it stays the
    // one until a body is made or destroyed (a zombie's capsules move every step).
    if (moved || c.ownerEpoch_ != bodyEpoch_) {
        const bool ownBodyStays = c.ownerEpoch_ == bodyEpoch_ && c.ownerGeneration_ == Rigidbody::generation_ &&
                                  c.nearestBody_ && &c.nearestBody_->gameObject() == &c.gameObject();
        if (!ownBodyStays) {
            c.nearestBody_ = c.attachedRigidbody();
            c.ownerGeneration_ = Rigidbody::generation_;
        }
        c.ownerEpoch_ = bodyEpoch_;
    }
    Rigidbody* owner = nullptr;
    if (c.shape_ && !c.isTrigger && c.canJoinBody() && c.nearestBody_ && c.nearestBody_->physics_ == this)
        owner = c.nearestBody_;

    if (owner != c.body_) {
        if (Rigidbody* old = c.body_) {
            auto& m = old->members_;
            m.erase(std::remove(m.begin(), m.end(), &c), m.end());
            old->compoundDirty_ = true;
        }
        if (owner) owner->members_.push_back(&c);
        if (owner) owner->compoundDirty_ = true;
        c.body_ = owner;
    }

    if (owner || !c.shape_) {
        removeStandalone(c);
        return;
    }
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserPointer(&c);
        c.object_->setUserIndex(kColliderObject);
    }
    const bool regrouped = layer != c.seenLayer_ || c.isTrigger != c.seenTrigger_;
    if (c.objectInWorld_ && !shapeChanged && !moved && !regrouped) return;
    btCollisionObject& o = *c.object_;
    const bool follows = c.isMovedByCode() || c.nearestBody_ != nullptr;
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setWorldTransform(frameOf(c));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    // Pairs were filtered by the old layer and trigger choice: let the broadphase find them again.
    if (c.objectInWorld_ && (shapeChanged || regrouped)) removeStandalone(c);
    if (!c.objectInWorld_) {
        o.setCollisionShape(c.shape_.get());
        // Fixed geometry sleeps, so Bullet does not refresh its bounds every step; moves refresh them.
        o.forceActivationState(follows ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        dynamics_->addCollisionObject(&o, kBoxCurrent, btBroadphaseProxy::AllFilter);
        c.objectInWorld_ = true;
        wakeBodiesNear(o);
    } else {
        dynamics_->updateSingleAabb(&o);
        wakeBodiesNear(o);
    }
    c.seenLayer_ = layer;
    c.seenTrigger_ = c.isTrigger;
}

void PhysicsWorld::placeStandalone(Collider& c) {
    c.seenVersion_ = c.transform().version();
    if (!c.object_ || !c.objectInWorld_) return;
    c.object_->setWorldTransform(frameOf(c));
    dynamics_->updateSingleAabb(c.object_.get());
}

void PhysicsWorld::removeStandalone(Collider& c) {
    if (!c.objectInWorld_) return;
    wakeBodiesNear(*c.object_);
    dynamics_->removeCollisionObject(c.object_.get());
    c.objectInWorld_ = false;
}

void PhysicsWorld::wakeBodiesNear(const btCollisionObject& object) {
    if (!object.getCollisionShape()) return;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 margin(0.1f, 0.1f, 0.1f);
    lo -= margin;
    hi += margin;
    // Only the bodies the broadphase finds near it need the exact test. A sleeping body's broadphase
    // box dates from the step before it fell asleep and may trail by that step's tiny motion: the
    // search reaches a little further.
    struct Waker final : btBroadphaseAabbCallback {
        const PhysicsWorld* physics;
        const btCollisionObject* object;
        btVector3 lo, hi;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!o || o->getUserIndex() != kBodyObject || o == object || o->isActive()) return true;
            auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
            if (b->physics_ != physics || !b->inWorld_) return true;
            btVector3 blo, bhi;
            b->body_->getAabb(blo, bhi);
            if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->body_->activate(true);
            return true;
        }
    } waker;
    waker.physics = this;
    waker.object = &object;
    waker.lo = lo;
    waker.hi = hi;
    const btVector3 slack(1, 1, 1);
    broadphase_->aabbTest(lo - slack, hi + slack, waker);
}

void PhysicsWorld::syncBody(Rigidbody& b) {
    const bool settingsChanged = b.isKinematic != b.builtKinematic_ || !sameBits(b.mass, b.builtMass_);
    if (b.compoundDirty_ || settingsChanged || b.gameObject().layer != b.builtLayer_) {
        rebuildBody(b);
        return;
    }
    btRigidBody& body = *b.body_;
    if (!sameBits(b.drag, b.builtDrag_) || !sameBits(b.angularDrag, b.builtAngularDrag_)) {
        body.setDamping(1 - std::exp(-std::max(0.0f, b.drag)), 1 - std::exp(-std::max(0.0f, b.angularDrag)));
        b.builtDrag_ = b.drag;
        b.builtAngularDrag_ = b.angularDrag;
    }
    if (b.useGravity != b.builtGravity_) {
        body.setFlags(b.useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(b.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
        b.builtGravity_ = b.useGravity;
        body.activate();
    }
    const uint64_t version = b.transform().version();
    if (b.parked_) {
        // As Bullet does for kinematic bodies: the pose at the last step is where the move starts.
        if (version != b.syncedVersion_) {
            if (b.parkedMoveStep_ != steps_) {
                // The pose now becomes the one of the last step, that one the one before.
                b.parkedNow_ = (b.parkedNow_ + 1) % 3;
                b.parkedEarlierMove_ = b.parkedMoveStep_;
            }
            Rigidbody::Pose& at = b.parkedAt();
            at.position = b.transform().position();
            at.rotation = b.transform().rotation();
            b.parkedMoveStep_ = steps_;
            b.syncedVersion_ = version;
        }
        return;
    }
    // Child colliders on other objects may have moved relative to the body.
    btTransform bodyPose, toBody;
    bool posed = false;
    for (int i = 0; b.foreignMembers_ > 0 && i < b.compound_->getNumChildShapes(); ++i) {
        auto* c = static_cast<Collider*>(b.compound_->getChildShape(i)->getUserPointer());
        if (&c->gameObject() == &b.gameObject()) continue;
        if (!posed) {
            bodyPose = poseOf(b.gameObject());
            toBody = bodyPose.inverse();
            posed = true;
        }
        const btTransform local = toBody * frameOf(*c);
        if (!sameTransform(local, b.compound_->getChildTransform(i))) {
            b.compound_->updateChildTransform(i, local, true);
            body.activate();
        }
    }
    if (version != b.syncedVersion_) {
        if (!posed) bodyPose = poseOf(b.gameObject());
        body.setWorldTransform(bodyPose);
        // Kinematic bodies keep the last pose as the start of their move, so Bullet gives them the
        // velocity that pushes what they run into; a dynamic body moved by code is teleported.
        if (!b.isKinematic) body.setInterpolationWorldTransform(bodyPose);
        body.activate();
        // Bullet refreshes the boxes of active bodies when it steps; queries before that need it now.
        if (!stepping_) dynamics_->updateSingleAabb(&body);
        b.syncedVersion_ = version;
    }
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
    ++stateEpoch_;
    btRigidBody& body = *b.body_;
    if (b.inWorld_) {
        dynamics_->removeRigidBody(&body);
        b.inWorld_ = false;
    }
    if (b.parked_) {
        // A bone going limp keeps the velocity it was moved with, as it would have in Bullet.
        Vec3 linear, angular;
        parkedVelocity(b, linear, angular);
        body.setLinearVelocity(toBt(linear));
        body.setAngularVelocity(toBt(angular));
        b.parked_ = false;
    }
    const btTransform pose = poseOf(b.gameObject());
    const btTransform toBody = pose.inverse();
    // A tree over a handful of children costs more than it saves: each ray or sweep through it
    // allocates a traversal stack, where a plain loop over the children allocates nothing.
    b.compound_ = std::make_unique<btCompoundShape>(b.members_.size() > kCompoundTreeChildren);
    b.foreignMembers_ = 0;
    for (Collider* c : b.members_) {
        b.compound_->addChildShape(toBody * frameOf(*c), c->shape_.get());
        if (&c->gameObject() != &b.gameObject()) ++b.foreignMembers_;
    }
    body.setCollisionShape(b.compound_.get());

    const float mass = b.mass > 0 ? b.mass : 1.0f;
    if (!(b.mass > 0) && !sameBits(b.mass, b.builtMass_))
        Log::error("Rigidbody on \"" + b.gameObject().path() + "\": mass must be above 0; using 1");
    if (!(b.maxAngularVelocity >= 0) && !sameBits(b.maxAngularVelocity, b.builtMaxAngularVelocity_))
        Log::error("Rigidbody on \"" + b.gameObject().path() + "\": maxAngularVelocity must be 0 or more; using " +
                   std::to_string(static_cast<int>(Rigidbody::kDefaultMaxAngularVelocity)));
    b.builtMaxAngularVelocity_ = b.maxAngularVelocity;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.isKinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        if (b.compound_->getNumChildShapes() > 0) b.compound_->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(1, 1, 1) * (mass * 0.1f);
        body.setMassProps(mass, inertia);
        body.forceActivationState(ACTIVE_TAG);
    }
    body.setDamping(1 - std::exp(-std::max(0.0f, b.drag)), 1 - std::exp(-std::max(0.0f, b.angularDrag)));
    body.setFlags(b.useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.updateInertiaTensor();
    b.builtMass_ = b.mass;
    b.builtKinematic_ = b.isKinematic;
    b.builtDrag_ = b.drag;
    b.builtAngularDrag_ = b.angularDrag;
    b.builtGravity_ = b.useGravity;
    b.builtLayer_ = b.gameObject().layer;
    b.compoundDirty_ = false;
    b.syncedVersion_ = b.transform().version();

    if (b.isKinematic && b.compound_->getNumChildShapes() == 0 && b.bulletJoints_ == 0) {
        b.parked_ = true;
        b.parkedMoveStep_ = b.parkedEarlierMove_ = -2;
        const Rigidbody::Pose now{b.transform().position(), b.transform().rotation()};
        b.parkedBefore() = b.parkedFrom() = b.parkedAt() = now;
        return;
    }
    addToBullet(b);
}

void PhysicsWorld::addToBullet(Rigidbody& b) {
    btRigidBody& body = *b.body_;
    dynamics_->addRigidBody(&body, body.isStaticOrKinematicObject() ? kBoxCurrent : kBoxLags, btBroadphaseProxy::AllFilter);
    // addRigidBody hands out the world gravity; a body without gravity keeps none.
    if (!b.useGravity) body.setGravity(btVector3(0, 0, 0));
    b.inWorld_ = true;
    b.parked_ = false;
    ++stateEpoch_;
    body.activate(true);
}

void PhysicsWorld::unpark(Rigidbody& b) {
    if (!b.parked_) return;
    btRigidBody& body = *b.body_;
    Vec3 linear, angular;
    parkedVelocity(b, linear, angular);
    body.setLinearVelocity(toBt(linear));
    body.setAngularVelocity(toBt(angular));
    writeParkedPose(b);
    addToBullet(b);
}

void PhysicsWorld::parkIfIdle(Rigidbody& b) {
    if (!b.inWorld_ || !b.builtKinematic_ || b.compoundDirty_ || b.bulletJoints_ > 0 ||
        b.compound_->getNumChildShapes() > 0)
        return;
    btRigidBody& body = *b.body_;
    dynamics_->removeRigidBody(&body);
    b.inWorld_ = false;
    b.parked_ = true;
    ++stateEpoch_;
    // Bullet keeps the pose of the last step as the start of the move; it differs if moved since.
    const btTransform& from = body.getInterpolationWorldTransform();
    const btTransform& at = body.getWorldTransform();
    b.parkedBefore() = b.parkedFrom() = Rigidbody::Pose{toVec3(from.getOrigin()), toQuat(from.getRotation())};
    b.parkedEarlierMove_ = -2;
    b.parkedAt() = Rigidbody::Pose{toVec3(at.getOrigin()), toQuat(at.getRotation())};
    const bool moved = from.getOrigin() != at.getOrigin() || !(from.getBasis() == at.getBasis());
    b.parkedMoveStep_ = moved ? steps_ : -2;
}

void PhysicsWorld::writeParkedPose(Rigidbody& b) {
    // Bullet starts a kinematic move from the pose of the last step.
    const bool moving = b.parkedMoveStep_ == steps_;
    b.body_->setWorldTransform(toBt(b.parkedAt().position, b.parkedAt().rotation));
    b.body_->setInterpolationWorldTransform(moving ? toBt(b.parkedFrom().position, b.parkedFrom().rotation)
                                                   : b.body_->getWorldTransform());
}

void PhysicsWorld::parkedVelocity(const Rigidbody& b, Vec3& linear, Vec3& angular) const {
    linear = angular = Vec3(0, 0, 0);
    // Bullet gives a kinematic body the velocity of the move it made in the last step, if any.
    btTransform from, to;
    if (b.parkedMoveStep_ == steps_ - 1) {
        from = toBt(b.parkedFrom().position, b.parkedFrom().rotation);
        to = toBt(b.parkedAt().position, b.parkedAt().rotation);
    } else if (b.parkedMoveStep_ == steps_ && b.parkedEarlierMove_ == steps_ - 1) {
        from = toBt(b.parkedBefore().position, b.parkedBefore().rotation); // moved again since
        to = toBt(b.parkedFrom().position, b.parkedFrom().rotation);
    } else {
        return;
    }
    btVector3 lin, ang;
    btTransformUtil::calculateVelocity(from, to, stepTime(), lin, ang);
    linear = toVec3(lin);
    angular = toVec3(ang);
}

void PhysicsWorld::syncJoint(Joint& j) {
    j.syncedConnected_ = j.connectedBody;
    j.syncedEpoch_ = stateEpoch_;
    // The object's body changes only when bodies join or leave.
    if (j.ownEpoch_ != bodyEpoch_) {
        j.ownBody_ = j.gameObject().getComponent<Rigidbody>();
        j.ownEpoch_ = bodyEpoch_;
    }
    Rigidbody* own = j.ownBody_;
    Rigidbody* other = j.connectedBody;
    auto built = [this](const Rigidbody* b) { return b->physics_ == this && (b->inWorld_ || b->parked_); };
    const bool ownReady = own && built(own);
    // A joint whose connected body was removed stays off rather than pinning the bone to the world.
    const bool otherReady = other ? built(other) && other != own : !j.hadConnectedBody_;
    const bool wanted = ownReady && otherReady;
    if (j.constraint_ && (!wanted || j.builtOwn_ != own || j.builtOther_ != other)) dropConstraint(j);
    if (!wanted) return;
    if (!j.constraint_) {
        // The frames come from the bodies' poses in Bullet.
        if (own->parked_) writeParkedPose(*own);
        if (other && other->parked_) writeParkedPose(*other);
        buildJoint(j, *own, other);
    }
    if (!j.constraint_) {
        j.syncedEpoch_ = 0; // try again next time
        return;
    }

    // Between two kinematic bodies (or a kinematic one and the world) a constraint does nothing:
    // it stays out of Bullet until a side goes dynamic, keeping the frames it was made with.
    const bool acts = !own->builtKinematic_ || (other && !other->builtKinematic_);
    if (acts == j.inBullet_) return;
    if (acts) {
        unpark(*own);
        if (other) unpark(*other);
        dynamics_->addConstraint(j.constraint_.get(), true); // linked bones pass through each other
        j.inBullet_ = true;
        ++own->bulletJoints_;
        if (other) ++other->bulletJoints_;
        own->body_->activate(true);
    } else {
        takeOutOfBullet(j);
        parkIfIdle(*own);
        if (other) parkIfIdle(*other);
    }
}

void PhysicsWorld::buildJoint(Joint& j, Rigidbody& ownBody, Rigidbody* other) {
    Rigidbody* own = &ownBody;
    const btTransform ownPose = own->body_->getWorldTransform();
    const Transform& t = j.transform();
    const btVector3 pivotWorld = toBt(t.transformPoint(j.anchor));
    Vec3 axis = t.rotation() * j.axis;
    if (glm::length(axis) < 1e-6f) axis = t.rotation() * kRight;
    const btVector3 axisWorld = toBt(glm::normalize(axis));
    btVector3 y, z;
    btPlaneSpace1(axisWorld, y, z);
    btMatrix3x3 basisWorld(axisWorld.x(), y.x(), z.x(), axisWorld.y(), y.y(), z.y(), axisWorld.z(), y.z(), z.z());
    const btTransform frameWorld(basisWorld, pivotWorld);
    const btTransform frameInOwn = ownPose.inverse() * frameWorld;
    const btTransform frameInOther = other ? other->body_->getWorldTransform().inverse() * frameWorld : frameWorld;
    j.constraint_ = j.buildConstraint(*own->body_, other ? other->body_.get() : nullptr, frameInOwn, frameInOther);
    if (!j.constraint_) return;
    j.builtOwn_ = own;
    j.builtOther_ = other;
    j.hadConnectedBody_ = other != nullptr;
    own->builtJoints_.push_back(&j);
    if (other) other->builtJoints_.push_back(&j);
}

void PhysicsWorld::takeOutOfBullet(Joint& j) {
    if (!j.inBullet_) return;
    if (dynamics_) dynamics_->removeConstraint(j.constraint_.get());
    j.inBullet_ = false;
    if (j.builtOwn_) --j.builtOwn_->bulletJoints_;
    if (j.builtOther_) --j.builtOther_->bulletJoints_;
}

void PhysicsWorld::dropConstraint(Joint& j) {
    if (!j.constraint_) return;
    takeOutOfBullet(j);
    for (Rigidbody* b : {j.builtOwn_, j.builtOther_})
        if (b) b->builtJoints_.erase(std::remove(b->builtJoints_.begin(), b->builtJoints_.end(), &j), b->builtJoints_.end());
    j.constraint_.reset();
    j.builtOwn_ = j.builtOther_ = nullptr;
}

// ---- The step ------------------------------------------------------------------------------

void PhysicsWorld::fixedStep() {
    stepping_ = true;
    sync();
    stepping_ = false;
    for (Rigidbody* b : unparkedBodies()) b->velocityBeforeStep_ = toVec3(b->body_->getLinearVelocity());
    dynamics_->stepSimulation(stepTime(), 0); // one step of exactly the fixed length
    ++steps_;
    writeBack();
    // Triggers attached to bodies follow the bodies' new poses before they are tested.
    closeHoles();
    for (Collider* c : colliders_)
        if (c->isTrigger && c->objectInWorld_ && c->transform().version() != c->seenVersion_) placeStandalone(*c);
    updateTriggers();
    updateCollisions();
}

const std::vector<Rigidbody*>& PhysicsWorld::unparkedBodies() {
    if (listedEpoch_ != stateEpoch_) {
        closeHoles();
        bulletBodies_.clear();
        for (Rigidbody* b : bodies_)
            if (!b->parked_) bulletBodies_.push_back(b);
        listedEpoch_ = stateEpoch_;
    }
    return bulletBodies_;
}

void PhysicsWorld::writeBack() {
    std::vector<std::pair<int, Rigidbody*>> moving;
    for (Rigidbody* b : unparkedBodies())
        if (b->inWorld_ && !b->isKinematic && b->body_->isActive()) moving.emplace_back(depthOf(b->transform()), b);
    // Parents first, so a child body's pose is not shifted again by its parent's write.
    std::stable_sort(moving.begin(), moving.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [depth, b] : moving) {
        const btTransform& t = b->body_->getWorldTransform();
        b->transform().setPositionAndRotation(toVec3(t.getOrigin()), toQuat(t.getRotation()));
        b->syncedVersion_ = b->transform().version();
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
    closeHoles();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& t = *colliders_[i];
        if (!t.isTrigger || !t.objectInWorld_ || leaving(t)) continue;
        TouchCallback touching(*this, *t.object_, AllLayers, QueryTriggers::Collide);
        dynamics_->contactTest(t.object_.get(), touching);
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

// ---- Queries ---------------------------------------------------------------------------------

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex, const btCollisionShape* leaf) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    if (leaf && leaf->getUserPointer()) return static_cast<Collider*>(leaf->getUserPointer());
    const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
    if (childIndex < 0 || childIndex >= b->compound_->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(b->compound_->getChildShape(childIndex)->getUserPointer());
}

bool PhysicsWorld::acceptsForQuery(const Collider* c, int32_t layerMask, QueryTriggers triggers) const {
    if (!c || c->physics_ != this) return false;
    if (c->isTrigger && triggers == QueryTriggers::Ignore) return false;
    const int layer = c->layer();
    return validLayer(layer) && ((static_cast<uint32_t>(layerMask) >> layer) & 1u);
}

void PhysicsWorld::fillHit(RaycastHit& hit, Collider* c, const Vec3& point, const Vec3& normal, float distance) {
    hit.collider = c;
    hit.rigidbody = c->nearestBody_; // as looked up at the last sync, without a hierarchy walk
    hit.point = point;
    const float len = glm::length(normal);
    hit.normal = len > 1e-6f ? normal / len : Vec3(0, 0, 0);
    hit.distance = distance;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           int32_t layerMask, QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    syncIfDirty();
    const Vec3 dir = direction / len;
    const float reach = std::min(maxDistance, kLongestRay);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayCallback cb(*this, layerMask, triggers);
    castRay(*broadphase_, from, to, cb, rayStack_);
    if (!cb.collider) return false;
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
    fillHit(hit, cb.collider, toVec3(cb.point), toVec3(cb.normal), cb.m_closestHitFraction * reach);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, int32_t layerMask,
                                                   QueryTriggers triggers) {
    if (!(radius >= 0)) return {};
    syncIfDirty();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(toBt(centre, Quat(1, 0, 0, 0)));
    TouchCallback cb(*this, probe, layerMask, triggers);
    dynamics_->contactTest(&probe, cb);
    return std::move(cb.found);
}

} // namespace zf
