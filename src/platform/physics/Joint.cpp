/*
 * Signs a joint on and off with the physics world, which builds and drops its constraint. Disable,
 * destroy and the destructor can each come first: removeJoint clears physics_, so the later ones
 * do nothing.
 */
#include "platform/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/FieldVisitor.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace zf {

Joint::Joint() = default;

// Copies the settings only; the copy starts without a constraint or a place in the physics world.
Joint::Joint(const Joint& other)
    : Component(other), connectedBody(other.connectedBody), anchor(other.anchor), axis(other.axis) {}

Joint::~Joint() {
    if (physics_) physics_->removeJoint(*this);
}

void Joint::declareFields(FieldVisitor& f) {
    f.field("connectedBody", connectedBody);
    f.field("anchor", anchor);
    f.field("axis", axis);
}

void Joint::onEnable() { world().system<PhysicsWorld>().addJoint(*this); }

void Joint::onDisable() {
    if (physics_) physics_->removeJoint(*this);
}

void Joint::onDestroy() {
    if (physics_) physics_->removeJoint(*this);
}

} // namespace zf
