/*
 * Moves an upright capsule through the world by sweeping its shape rather than by simulating it.
 * Move first pushes the capsule out of anything it overlaps, then sweeps it up, across and down,
 * and finally writes the distance covered to the transform and the physics object. The three
 * callbacks feed those steps: one sums overlaps, one finds the nearest blocking surface, one looks
 * at the ground beyond a step's edge. All of them apply the same rule of what is solid. The
 * contact flags last from one Move to the next, because stepping up depends on having stood on
 * ground before; SimpleMove adds gravity on top.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace zf {
namespace {

// Sweeps per slide at most; motion still left after the last one is dropped.
constexpr int kMaxSlides = 4;

/// Whether a collision object holds anything the capsule could stand on or run into. Bullet's test
/// of one that holds nothing (the player's own body capsule, triggers, layers it passes through)
/// is left out rather than made and its results thrown away.
bool holdsSolidFor(const PhysicsWorld& physics, const btCollisionObject* o, const btCollisionObject& self, int layer) {
    // This runs per broadphase candidate, so the cheap refusals come first: itself, query probes
    // with user index 0, and objects without contact response.
    if (!o || o == &self || o->getUserIndex() == 0 || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    auto solid = [&](const Collider* c) {
        return c && !c->isTrigger && physics.acceptsForQuery(c, AllLayers, QueryTriggers::Ignore) &&
               physics.layersCollide(layer, c->layer());
    };
    if (const Collider* c = PhysicsWorld::colliderOf(o, -1, nullptr)) return solid(c); // a collider of its own
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return true; // the results decide
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // A body's compound keeps each child's Collider in the child shape's user pointer; one solid
    // child is enough to let the whole body through, and addSingleResult then sorts out the
    // children one by one.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (solid(static_cast<const Collider*>(compound->getChildShape(i)->getUserPointer()))) return true;
    return false;
}

/// The nearest solid collider that the capsule would run into, ignoring itself, triggers,
/// layers it passes through and surfaces it is already moving away from.
class CapsuleSweep final : public btCollisionWorld::ConvexResultCallback {
public:
    // dir must have unit length, since the test against moving away compares a plain dot product
    // with a fixed threshold.
    CapsuleSweep(const PhysicsWorld& physics, const btCollisionObject& self, int layer, const btVector3& dir)
        : physics_(physics), self_(self), layer_(layer), dir_(dir) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return holdsSolidFor(physics_, o, self_, layer_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex; -1 stands for no
        // child.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::colliderOf(r.m_hitCollisionObject, child, nullptr);
        if (!c || c->isTrigger || !physics_.acceptsForQuery(c, AllLayers, QueryTriggers::Ignore) ||
            !physics_.layersCollide(layer_, c->layer()))
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The normal faces the capsule, so a blocking surface gives a negative dot product: -1
        // head on, about 0 when skimming along a wall. Without this, a capsule resting against a
        // wall could not slide along it.
        if (n.dot(dir_) > -1e-4f) return m_closestHitFraction; // moving along or away from it
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n.normalized();
        // Despite its name, Bullet gives this point in world space for convex sweeps, and Move
        // compares it with world heights.
        point = r.m_hitPointLocal;
        hit = true;
        return r.m_hitFraction;
    }
    bool hit = false;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};

private:
    const PhysicsWorld& physics_;
    const btCollisionObject& self_;
    int layer_;
    btVector3 dir_;
};

/// The surface straight below a point, among the solid colliders the capsule collides with.
class GroundRay final : public btCollisionWorld::ClosestRayResultCallback {
public:
    GroundRay(const PhysicsWorld& physics, const btCollisionObject& self, int layer, const btVector3& from,
              const btVector3& to)
        : ClosestRayResultCallback(from, to), physics_(physics), self_(self), layer_(layer) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return holdsSolidFor(physics_, static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, layer_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::colliderOf(r.m_collisionObject, child, nullptr);
        if (!c || c->isTrigger || !physics_.acceptsForQuery(c, AllLayers, QueryTriggers::Ignore) ||
            !physics_.layersCollide(layer_, c->layer()))
            return m_closestHitFraction;
        // The base class stores the fraction and the world normal, so only colliders that passed
        // the filter can become the closest hit.
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    const PhysicsWorld& physics_;
    const btCollisionObject& self_;
    int layer_;
};

/// How deep the capsule sits in solid colliders, as the push that gets it out.
class CapsuleOverlap final : public btCollisionWorld::ContactResultCallback {
public:
    CapsuleOverlap(const PhysicsWorld& physics, const btCollisionObject& self, int layer)
        : physics_(physics), self_(self), layer_(layer) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return holdsSolidFor(physics_, static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, layer_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet may hand over the pair in either order, so the capsule's side is looked up before
        // the child index and the normal's sign are chosen.
        const bool selfFirst = w0->getCollisionObject() == &self_;
        const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
        Collider* c = PhysicsWorld::colliderOf(other->getCollisionObject(), selfFirst ? i1 : i0,
                                               other->getCollisionShape());
        if (!c || c->isTrigger || !physics_.acceptsForQuery(c, AllLayers, QueryTriggers::Ignore) ||
            !physics_.layersCollide(layer_, c->layer()))
            return 0;
        // Contact distance is negative when the shapes overlap: -0.03 means 0.03 deep. Points that
        // merely come near add no push.
        const float depth = -cp.getDistance();
        if (depth <= 0) return 0;
        // The normal points from the second object toward the first.
        const btVector3 out = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push += out * depth;
        return 0;
    }
    btVector3 push{0, 0, 0};

private:
    const PhysicsWorld& physics_;
    const btCollisionObject& self_;
    int layer_;
};

} // namespace

ZF_REGISTER_COMPONENT(CharacterController);

void CharacterController::declareFields(FieldVisitor& f) {
    Collider::declareFields(f);
    f.field("radius", radius);
    f.field("height", height);
    f.field("stepOffset", stepOffset);
    f.field("slopeLimit", slopeLimit);
    f.field("skinWidth", skinWidth);
}

// Only what buildShape reads belongs here; Move reads stepOffset, slopeLimit and skinWidth afresh
// on each call, so changing them needs no new shape.
Collider::ShapeKey CharacterController::shapeKey() const { return {center.x, center.y, center.z, radius, height}; }

std::unique_ptr<btCollisionShape> CharacterController::buildShape(const Vec3& scale, std::string& problem) const {
    // The capsule stays upright, so x and z scale the radius and y the height.
    const float r = radius * std::max(scale.x, scale.z);
    const float h = height * scale.y;
    if (!(r > 0) || !(h > 0)) {
        problem = "the character capsule radius " + std::to_string(radius) + " and height " + std::to_string(height) +
                  " times the object's scale must be above 0";
        return nullptr;
    }
    return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
}

// Starts from the capsule's centre, not the object's origin, and carries the difference over to
// the object at the end. Flags gather across the sweeps, and velocity comes from the distance
// really covered, not the one asked for.
uint32_t CharacterController::Move(const Vec3& motion) {
    Transform& t = transform();
    const Vec3 startObject = t.position();
    const float dt = world().clock().deltaTime();
    // Has to be read before the flags are cleared, as isGrounded looks at them.
    const bool wasGrounded = isGrounded();
    flags_ = CollisionNone;
    PhysicsWorld* physics = physics_;
    if (physics) physics->syncIfDirty();
    if (!physics || !shape_ || !objectInWorld_) {
        // Not in the physics world (disabled or a bad shape): nothing can stop it.
        t.setPosition(startObject + motion);
        // A frame without time gives zero velocity instead of a division by zero.
        velocity_ = dt > 0 ? motion / dt : Vec3(0, 0, 0);
        return flags_;
    }
    btCollisionWorld& bullet = physics->bullet();
    auto* capsule = static_cast<btConvexShape*>(shape_.get());
    const int layer = gameObject().layer;
    const float skin = std::max(skinWidth, 1e-4f);
    // The slope limit as the least upward part of a ground normal: 45 degrees gives about 0.707,
    // and a surface whose normal has a larger y can be walked on.
    const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));

    Vec3 framePos;
    Quat frameRot;
    worldFrame(framePos, frameRot);
    btVector3 pos = toBt(framePos);

    // Squeezed by something that moved into it: get out first.
    for (int i = 0; i < 3; ++i) {
        // contactTest reads the pose from the object itself, so it must be placed at the current
        // position before each round. Up to three rounds are made, since leaving one collider may
        // push the capsule into another.
        object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        CapsuleOverlap overlap(*physics, *object_, layer);
        bullet.contactTest(object_.get(), overlap);
        if (overlap.push.length2() < 1e-10f) break;
        pos += overlap.push;
    }

    // Sweeps the capsule by `move`, sliding along what it meets; returns where it ends up.
    auto slide = [&](btVector3 from, btVector3 move, bool vertical) {
        // The vertical switch tells up and down moves, which end on a floor or ceiling, from the
        // walk, which may turn along what it meets.
        for (int i = 0; i < kMaxSlides && move.length2() > 1e-12f; ++i) {
            const btScalar len = move.length();
            const btVector3 dir = move / len;
            const btVector3 to = from + move;
            CapsuleSweep sweep(*physics, *object_, layer, dir);
            bullet.convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), sweep);
            if (!sweep.hit) return to;
            // Stops one skin short of the surface: a 1 m move hit at fraction 0.5 with skin 0.02
            // travels 0.48. Never negative, so a capsule already inside the skin is not moved
            // backward.
            const btScalar travel = std::max<btScalar>(0, sweep.m_closestHitFraction * len - skin);
            from += dir * travel;
            btVector3 n = sweep.normal;
            if (n.y() > walkable) flags_ |= CollisionBelow;
            else if (n.y() < -0.5f) flags_ |= CollisionAbove;
            else flags_ |= CollisionSides;
            btVector3 rest = to - from;
            if (vertical && (n.y() > walkable || n.y() < -0.5f)) return from; // landed or hit the ceiling
            if (!vertical && n.y() >= 0 && n.y() <= walkable) {
                // Too steep to walk up: treat it as a wall.
                n.setY(0);
                if (n.length2() < 1e-8f) return from;
                n.normalize();
            }
            // Removes the part of the remaining move that runs into the surface: (0.5, 0, 0.5)
            // against a wall with normal (-1, 0, 0) leaves (0, 0, 0.5).
            move = rest - n * rest.dot(n);
        }
        return from;
    };

    const btVector3 horizontal(motion.x, 0, motion.z);
    // The extra lift is given only when the last Move ended on the ground and there is sideways
    // motion, so a capsule in the air does not climb ledges.
    const bool stepping = wasGrounded && stepOffset > 0 && horizontal.length2() > 1e-12f;
    const float rise = std::max(motion.y, 0.0f) + (stepping ? stepOffset : 0.0f);

    // Up (a jump, and the step height so the walk passes over low steps), then across, then down.
    const uint32_t beforeUp = flags_;
    const btVector3 raised = slide(pos, btVector3(0, rise, 0), true);
    const float risen = raised.y() - pos.y();
    // Of the upward sweep only a ceiling counts; side or floor contacts made while being lifted
    // are dropped.
    flags_ = beforeUp | (flags_ & CollisionAbove);
    pos = raised;
    pos = slide(pos, horizontal, false);
    // Takes back the lift beyond the jump itself, then adds downward motion. With motion.y 0.2 and
    // a 0.3 step, a free rise of 0.5 falls 0.3, keeping 0.2; if a ceiling stops the rise at 0.1,
    // nothing is taken back.
    const float fall = std::max(0.0f, risen - std::max(motion.y, 0.0f)) + std::max(-motion.y, 0.0f);
    if (fall > 0 || rise > 0 || motion.y <= 0) {
        // Looking a little further down than the fall tells whether it stands on the ground.
        const float probe = 2 * skin;
        const btVector3 down(0, -(fall + probe), 0);
        CapsuleSweep sweep(*physics, *object_, layer, btVector3(0, -1, 0));
        bullet.convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), pos),
                               btTransform(btQuaternion::getIdentity(), pos + down), sweep);
        bool onGround = sweep.hit && sweep.normal.y() > walkable;
        auto* upright = static_cast<btCapsuleShape*>(shape_.get());
        // Height of the capsule's lowest point before the move; an edge more than stepOffset plus
        // the skin above it is no step.
        const float startFeet = framePos.y - upright->getHalfHeight() - upright->getRadius();
        if (sweep.hit && !onGround && stepping && sweep.normal.y() > 0 && sweep.point.y() <= startFeet + stepOffset + skin) {
            // Landing on a step's edge gives a tilted normal: look at the surface just past the edge.
            btVector3 outward = sweep.point - pos;
            outward.setY(0);
            if (outward.length2() > 1e-8f) {
                // The ray starts 0.05 past the edge and 0.1 above the contact, and ends 0.1 below
                // it, so it meets the step's top rather than its rim.
                const btVector3 from = sweep.point + outward.normalized() * 0.05f + btVector3(0, 0.1f, 0);
                GroundRay ray(*physics, *object_, layer, from, from - btVector3(0, 0.2f, 0));
                bullet.rayTest(from, from - btVector3(0, 0.2f, 0), ray);
                onGround = ray.hasHit() && ray.m_hitNormalWorld.y() > walkable;
            }
        }
        if (onGround) {
            const btScalar dist = sweep.m_closestHitFraction * (fall + probe);
            // Lowers the capsule to one skin above the ground, but by no more than the fall: the
            // probe only detects ground and never pulls the capsule down to it.
            pos.setY(pos.y() - std::clamp<btScalar>(dist - skin, 0, fall));
            flags_ |= CollisionBelow;
        } else {
            // No walkable ground: fall the whole way, sliding down steep surfaces.
            pos = slide(pos, btVector3(0, -fall, 0), true);
        }
    }

    const Vec3 moved = toVec3(pos) - framePos;
    t.setPosition(startObject + moved);
    // Follows setPosition, so that the object left at the overlap test's pose is placed anew after
    // the move.
    physics->placeStandalone(*this);
    velocity_ = dt > 0 ? moved / dt : Vec3(0, 0, 0);
    return flags_;
}

// Gravity changes the speed before the move uses it: from rest with dt 0.02 and gravity -9.81, the
// speed becomes -0.196 and the capsule drops about 0.004. The y of speed is ignored.
uint32_t CharacterController::SimpleMove(const Vec3& speed) {
    const float dt = world().clock().deltaTime();
    const float g = physics_ ? physics_->gravity().y : -9.81f;
    verticalSpeed += g * dt;
    const uint32_t flags = Move(Vec3(speed.x, 0, speed.z) * dt + kUp * (verticalSpeed * dt));
    // Cleared only while falling, so that falling speed does not pile up on the ground and an
    // upward speed set for a jump survives ground contact.
    if ((flags & CollisionBelow) && verticalSpeed < 0) verticalSpeed = 0;
    if ((flags & CollisionAbove) && verticalSpeed > 0) verticalSpeed = 0;
    return flags;
}

} // namespace zf
