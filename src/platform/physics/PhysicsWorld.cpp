// The world's settings, membership and step. Keeping Bullet in step with the objects is in
// PhysicsWorldSync.cpp, joints in PhysicsWorldJoints.cpp, trigger and collision callbacks in
// PhysicsWorldContacts.cpp, queries in PhysicsWorldQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletObjects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/LayerPairFilter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpinLimitedDynamicsWorld.h"

namespace zf {
namespace {

// Counts the parents above t: 0 for a root, 2 for a child of a child. writeBack sorts by it.
int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

} // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    layerMasks_.fill(0xffffffffu);
    // The dispatcher and the dynamics world keep raw pointers to objects made before them, so the
    // order matters and the dynamics world must be the first to go.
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
        // A joint's destructor calls removeJoint while physics_ is set, so the link is cut in case
        // the joint outlives this world.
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
    // Members are destroyed in reverse order, which would free pairFilter_ ahead of the dynamics
    // world that uses it. Resetting here puts the dynamics world first.
    dynamics_.reset();
}

float PhysicsWorld::stepTime() const { return world_.clock().fixedDeltaTime(); }

// ---- Settings ------------------------------------------------------------------------------

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    dynamics_->setGravity(toBt(g));
    closeHoles();
    for (Rigidbody* b : bodies_) {
        // Bullet's world passes its gravity on to its bodies, so those that opt out are set back
        // to zero.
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
    // Both entries change together, so layersCollide gives the same answer for either order.
    // Turning off 3 and 5 clears bit 5 of entry 3 and bit 3 of entry 5.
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
        // A body asleep on something it now passes through would otherwise hang in place.
        b->body_->activate();
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // Checked first because a layer outside 0 to 31 would index past the array or shift too far.
    // Such a layer collides with nothing.
    if (!validLayer(a) || !validLayer(b)) return false;
    return (layerMasks_[a] >> b) & 1u;
}

// ---- Membership ----------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.shapeTried_ = false;
    // A value no real transform version is expected to reach, so the next sync takes the pose
    // anew.
    c.seenVersion_ = ~uint64_t(0);
    // The slot lets removeCollider find the entry without a search; closeHoles updates it when
    // entries move.
    c.physicsSlot_ = colliders_.size();
    colliders_.push_back(&c);
    dirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.physics_ != this) return;
    // Goes first, while the collider is still linked to its body, whose object can also receive
    // the exit calls.
    fireTriggerExitsOf(c);
    // Dropped without a callback: a pair left behind would keep a pointer to a collider that may
    // soon be freed.
    for (auto it = collisionPairs_.begin(); it != collisionPairs_.end();)
        it = (it->first == &c || it->second == &c) ? collisionPairs_.erase(it) : std::next(it);
    removeStandalone(c);
    if (Rigidbody* b = c.body_) {
        auto& m = b->members_;
        m.erase(std::remove(m.begin(), m.end(), &c), m.end());
        c.body_ = nullptr;
        rebuildBody(*b); // the compound must not keep the shape this collider owns
    }
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), &c), triggers_.end());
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
    b.stateStamp_ = ++stateEpoch_;
    rebuildBody(b); // forces and velocities given on creation act from the first step
    dirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (b.physics_ != this) return;
    while (!b.builtJoints_.empty()) dropConstraint(*b.builtJoints_.back());
    if (b.parked_) writeParkedPose(b);
    // Done before the body leaves: neighbours asleep against it must wake, or they would stay put
    // as if it still held them.
    if (b.inWorld_ || b.parked_) wakeBodiesNear(*b.body_);
    if (b.inWorld_) {
        dynamics_->removeRigidBody(b.body_.get());
        b.inWorld_ = false;
    }
    b.parked_ = false;
    for (Collider* c : b.members_) c->body_ = nullptr;
    b.members_.clear();
    // A new empty compound lets go of the shapes the member colliders own. The assignment frees
    // the old compound, so the Bullet body must be pointed at the new one right after.
    b.compound_ = std::make_unique<btCompoundShape>();
    b.body_->setCollisionShape(b.compound_.get());
    bodies_[b.physicsSlot_] = nullptr;
    ++holes_;
    ++bodyEpoch_;
    b.stateStamp_ = ++stateEpoch_;
    b.physics_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::addJoint(Joint& j) {
    if (j.physics_) return;
    j.physics_ = this;
    // Both epochs start at 1 and only grow, so 0 marks the joint as not yet synced.
    j.syncedEpoch_ = 0;
    j.physicsSlot_ = joints_.size();
    joints_.push_back(&j);
    dirty_ = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (j.physics_ != this) return;
    dropConstraint(j);
    // An empty place keeps the other joints' slots valid until closeHoles renumbers them.
    joints_[j.physicsSlot_] = nullptr;
    ++holes_;
    j.physics_ = nullptr;
}

void PhysicsWorld::syncTransforms() { sync(); }

// Packs each list in place and renumbers the slots: A, empty, B becomes A at 0 and B at 1. Loops
// that use entries without a null test need this to run first.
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

// ---- The step ------------------------------------------------------------------------------

void PhysicsWorld::fixedStep() {
    stepping_ = true;
    sync();
    stepping_ = false;
    // Taken before the step, because afterwards the solver has already changed the velocities of
    // bodies that hit something.
    for (Rigidbody* b : unparkedBodies()) b->velocityBeforeStep_ = toVec3(b->body_->getLinearVelocity());
    dynamics_->stepSimulation(stepTime(), 0); // one step of exactly the fixed length
    ++steps_;
    writeBack();
    // Triggers attached to bodies follow the bodies' new poses before they are tested.
    for (Collider* c : triggers_)
        if (c->isTrigger && c->objectInWorld_ && c->transform().version() != c->seenVersion_) placeStandalone(*c);
    // Both checks come after writeBack, so callbacks find the objects at their new poses.
    updateTriggers();
    updateCollisions();
}

const std::vector<Rigidbody*>& PhysicsWorld::unparkedBodies() {
    // listedEpoch_ starts at 0 and stateEpoch_ at 1, so the first call fills the list.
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
    // Kinematic bodies follow their objects and a sleeping body has not moved, so neither has a
    // pose to write.
    for (Rigidbody* b : unparkedBodies())
        if (b->inWorld_ && !b->isKinematic && b->body_->isActive()) moving.emplace_back(depthOf(b->transform()), b);
    // Parents first, so a child body's pose is not shifted again by its parent's write.
    std::stable_sort(moving.begin(), moving.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [depth, b] : moving) {
        const btTransform& t = b->body_->getWorldTransform();
        b->transform().setPositionAndRotation(toVec3(t.getOrigin()), toQuat(t.getRotation()));
        // Records the version this write produced, so the next sync does not mistake Bullet's own
        // result for a move made by code.
        b->syncedVersion_ = b->transform().version();
    }
}

} // namespace zf
