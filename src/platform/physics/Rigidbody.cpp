/*
 * Wraps one Bullet body and moves forces, velocities and poses between it and the object's
 * transform. Velocities live in the Bullet body, while the pose is read from and written to the
 * transform, so pose setters do not touch Bullet and only lookAlongVelocity writes both. Enabling
 * hands the body to the physics world; disabling, destroying or destructing takes it out again.
 * Pushes and velocity changes are ignored while isKinematic is set, and otherwise wake the body.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/FieldVisitor.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletObjects.h"
#include "platform/physics/PhysicsWorld.h"

namespace zf {

ZF_REGISTER_COMPONENT(Rigidbody);

Rigidbody::Rigidbody() : compound_(std::make_unique<btCompoundShape>()) {
    ++generation_;
    // No motion state is passed, so Bullet never moves the object by itself. The nonzero mass
    // makes the body start out dynamic, around a compound that is still empty.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound_.get(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(kBodyObject);
}

// Copies the settings only. The copy gets its own Bullet body and compound, starts at rest and
// belongs to no physics world yet.
Rigidbody::Rigidbody(const Rigidbody& other) : Rigidbody() {
    setEnabled(other.enabled());
    mass = other.mass;
    drag = other.drag;
    angularDrag = other.angularDrag;
    maxAngularVelocity = other.maxAngularVelocity;
    useGravity = other.useGravity;
    isKinematic = other.isKinematic;
}

Rigidbody::~Rigidbody() {
    ++generation_;
    // Must happen here, before the members are destroyed: Bullet holds raw pointers to the body
    // and its compound.
    if (physics_) physics_->removeBody(*this);
}

void Rigidbody::declareFields(FieldVisitor& f) {
    f.field("mass", mass);
    f.field("drag", drag);
    f.field("angularDrag", angularDrag);
    f.field("maxAngularVelocity", maxAngularVelocity);
    f.field("useGravity", useGravity);
    f.field("isKinematic", isKinematic);
}

void Rigidbody::onEnable() { world().system<PhysicsWorld>().addBody(*this); }

void Rigidbody::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

void Rigidbody::onDestroy() {
    if (physics_) physics_->removeBody(*this);
}

bool Rigidbody::isInPhysicsWorld() const { return physics_ && (inWorld_ || parked_); }

Vec3 Rigidbody::velocity() const { return toVec3(body_->getLinearVelocity()); }

void Rigidbody::setVelocity(const Vec3& v) {
    if (isKinematic) return;
    body_->setLinearVelocity(toBt(v));
    body_->activate();
}

Vec3 Rigidbody::angularVelocity() const { return toVec3(body_->getAngularVelocity()); }

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (isKinematic) return;
    body_->setAngularVelocity(toBt(w));
    body_->activate();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    // Zero, negative or NaN mass counts as 1, which keeps the division for Impulse finite. An
    // impulse of 10 on a mass of 2 adds 5 to the velocity.
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(toBt(force)); break;
    // Bullet divides forces by mass, so multiplying first cancels it out.
    case ForceMode::Acceleration: body_->applyCentralForce(toBt(force * m)); break;
    // Instant changes go straight to the velocity, so they hold even before the body's mass is set up.
    case ForceMode::Impulse: body_->setLinearVelocity(body_->getLinearVelocity() + toBt(force / m)); break;
    case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + toBt(force)); break;
    }
    body_->activate();
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) { applyTorque(torque, mode); }

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) { applyTorque(rotation() * torque, mode); }

void Rigidbody::applyTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic) return;
    const btVector3 t = toBt(torque);
    switch (mode) {
    case ForceMode::Force: body_->applyTorque(t); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration: {
        // Turned into a velocity change at once, which avoids the inertia tensor: 10 rad/s² over a
        // 0.02 s step adds 0.2 rad/s.
        const float dt = physics_ ? physics_->stepTime() : 0.02f;
        body_->setAngularVelocity(body_->getAngularVelocity() + t * dt);
        break;
    }
    case ForceMode::VelocityChange: body_->setAngularVelocity(body_->getAngularVelocity() + t); break;
    }
    body_->activate();
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const Vec3 at = position();
    const float distance = glm::length(at - centre);
    float scale = 1;
    if (radius > 0) {
        if (distance > radius) return;
        // With radius 10, a body 4 away gets 0.6 of the force. The falloff uses the real centre;
        // only the direction uses the lowered one.
        scale = 1 - distance / radius;
    }
    const Vec3 from = centre - kUp * upwardsModifier;
    Vec3 dir = at - from;
    const float len = glm::length(dir);
    // A body right at the lowered centre has no direction to normalize, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : kUp;
    AddForce(dir * (force * scale), mode);
}

// The object holds the pose: dynamic bodies write theirs back after every step, and a pose set by
// code since then is the one the next step starts from.
Vec3 Rigidbody::position() const { return transform().position(); }

Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setPosition(const Vec3& p) { transform().setPosition(p); }

void Rigidbody::setRotation(const Quat& q) { transform().setRotation(q); }

void Rigidbody::MovePosition(const Vec3& p) { transform().setPosition(p); }

void Rigidbody::MoveRotation(const Quat& q) { transform().setRotation(q); }

void Rigidbody::lookAlongVelocity() {
    const Vec3 v = velocity();
    if (glm::length(v) < 1e-5f) return;
    const Quat q = lookRotation(v);
    transform().setRotation(q);
    if (inWorld_) {
        btTransform t = body_->getWorldTransform();
        t.setRotation(toBt(q));
        body_->setWorldTransform(t);
        body_->setInterpolationWorldTransform(t);
        // Body and transform now agree, so the recorded version keeps this turn from counting as a
        // pose set by code.
        syncedVersion_ = transform().version();
    }
}

bool Rigidbody::isSleeping() const { return inWorld_ && body_->getActivationState() == ISLAND_SLEEPING; }

// Forced, because Bullet otherwise skips activation of static and kinematic objects.
void Rigidbody::WakeUp() { body_->activate(true); }

void Rigidbody::Sleep() {
    if (isKinematic) return;
    // Velocities are cleared first, or the body would move on with its old speed once woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

} // namespace zf
