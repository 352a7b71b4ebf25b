// Keeping Bullet in step with the objects: colliders, bodies and joints before each step and
// query, parked bodies, and the bodies woken when what they rest on changes.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletObjects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace zf {
namespace {

// Bodies with more colliders than this get a bounding tree over them.
constexpr size_t kCompoundTreeChildren = 8;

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

/// The collider's surface values as a contact may use them: a value out of its limits becomes the
/// nearest sound one (the default for a negative or NaN friction), with an error line when asked.
std::array<float, 3> surfaceOf(const Collider& c, bool reportBadValues) {
    std::array<float, 3> s{c.friction, c.rollingFriction, c.restitution};
    std::string bad;
    if (!(s[0] >= 0)) {
        s[0] = Collider::kDefaultFriction;
        bad += " friction must be 0 or more, using " + std::to_string(s[0]) + ";";
    }
    if (!(s[1] >= 0)) {
        s[1] = 0;
        bad += " rollingFriction must be 0 or more, using 0;";
    }
    if (!(s[2] >= 0 && s[2] <= 1)) {
        s[2] = s[2] > 1 ? 1.0f : 0.0f;
        bad += " restitution must be from 0 to 1, using " + std::to_string(static_cast<int>(s[2])) + ";";
    }
    if (reportBadValues && !bad.empty()) {
        bad.pop_back();
        Log::error(std::string(c.typeName()) + " on \"" + c.gameObject().path() + "\":" + bad);
    }
    return s;
}

void applySurface(const std::array<float, 3>& s, btCollisionObject& o) {
    o.setFriction(s[0]);
    o.setRollingFriction(s[1]);
    o.setRestitution(s[2]);
}

} // namespace

void PhysicsWorld::sync() {
    dirty_ = false;
    posesTaken_ = 0;
    closeHoles();
    // Colliders, bodies and joints are scattered in memory and most need little work: fetch ahead.
    triggers_.clear();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        if (i + 8 < colliders_.size()) __builtin_prefetch(&colliders_[i + 8]->seenVersion_);
        if (i + 4 < colliders_.size()) prefetchVersion(colliders_[i + 4]->gameObject());
        Collider& c = *colliders_[i];
        syncCollider(c);
        if (c.isTrigger && c.objectInWorld_) triggers_.push_back(&c);
    }
    bulletBodies_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        const size_t n = bodies_.size();
        if (i + 8 < n) {
            // All a parked body's step reads: its settings.
            const Rigidbody* ahead = bodies_[i + 8];
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->syncedVersion_);
        }
        if (i + 4 < n) {
            const Rigidbody* near = bodies_[i + 4];
            const GameObject& o = near->gameObject();
            __builtin_prefetch(&o.layer);
            if (!near->parked_) {
                prefetchVersion(o);
                prefetchForMove(*near->body_);
            }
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
        if (j.connectedBody != j.syncedConnected_ || j.syncedEpoch_ == 0) {
            syncJoint(*joints_[i]);
            continue;
        }
        if (j.syncedEpoch_ == stateEpoch_) continue;
        // Something changed, most likely elsewhere: only a change to one of its own bodies counts.
        // The bodies it looked at still exist while no body was made or destroyed.
        if (j.ownGeneration_ == Rigidbody::generation_ && (!j.ownBody_ || j.ownBody_->stateStamp_ <= j.syncedEpoch_) &&
            (!j.connectedBody || j.connectedBody->stateStamp_ <= j.syncedEpoch_))
            continue;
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
    const std::array<float, 3> surface{c.friction, c.rollingFriction, c.restitution};
    const bool resurfaced = !sameBits(surface, c.builtSurface_);
    if (resurfaced) {
        c.builtSurface_ = surface;
        surfaceOf(c, true); // reported once per change
    }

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

    // A body takes its surface when it is rebuilt.
    if (owner && resurfaced) owner->compoundDirty_ = true;
    if (owner || !c.shape_) {
        removeStandalone(c);
        return;
    }
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserPointer(&c);
        c.object_->setUserIndex(kColliderObject);
        applySurface(surfaceOf(c, false), *c.object_);
    } else if (resurfaced) {
        applySurface(surfaceOf(c, false), *c.object_);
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
    ++posesTaken_;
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
    // A parked body touches nothing, and its pose is taken when it leaves the park: a thousand
    // animated bones cost no pose a step. What lets it go limp gives it its velocity.
    if (b.parked_) return;
    const uint64_t version = b.transform().version();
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
        ++posesTaken_;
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
    b.stateStamp_ = ++stateEpoch_;
    btRigidBody& body = *b.body_;
    if (b.inWorld_) {
        dynamics_->removeRigidBody(&body);
        b.inWorld_ = false;
    }
    b.parked_ = false; // a bone going limp keeps the velocity it was given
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
    // The surface of the collider on the body's own object, else of its first one.
    const Collider* surface = b.members_.empty() ? nullptr : b.members_.front();
    for (const Collider* c : b.members_)
        if (&c->gameObject() == &b.gameObject()) {
            surface = c;
            break;
        }
    if (surface) applySurface(surfaceOf(*surface, false), body);
    else applySurface({Collider::kDefaultFriction, 0, 0}, body);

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
    b.stateStamp_ = ++stateEpoch_;
    body.activate(true);
}

void PhysicsWorld::unpark(Rigidbody& b) {
    if (!b.parked_) return;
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
    b.stateStamp_ = ++stateEpoch_;
    // Out of Bullet its moves are not followed: it has no velocity until it is given one.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::writeParkedPose(Rigidbody& b) {
    // Where its object is now: a parked body keeps no record of how it got there.
    const btTransform pose = poseOf(b.gameObject());
    b.body_->setWorldTransform(pose);
    b.body_->setInterpolationWorldTransform(pose);
    b.syncedVersion_ = b.transform().version();
}

} // namespace zf
